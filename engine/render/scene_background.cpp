/*
 * Decides each frame whether the sprite layer must be drawn and scaled again or the last laid
 * picture can be copied back. DrawSpriteLayer has to run first: it compares the frame with the
 * record in g_kept and leaves the answer in g_layerUnchanged, which both laying functions read.
 * LaySpriteLayer renews the kept picture after a full lay, while LaySpriteLayerInside only copies
 * from it. On a match the draw calls still run with pixels suppressed, so later drawing meets the
 * same device states.
 */
#include "engine/render/scene_background.h"

#include <cstdint>

#include "engine/graphics/device_holder.h"
#include "engine/graphics/render_states.h"
#include "engine/graphics/render_texture.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/target_quads.h"
#include "engine/render/frame_scene.h"
#include "engine/scene/sprites.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// What the kept picture was laid from, and the versions that tell whether the
// layer and the picture were written by anything since.
struct KeptBackground {
  RenderTexture picture;
  bool valid = false;
  uint64_t fingerprint = 0;
  uint32_t clearColour = 0;
  uint64_t layerSerial = 0, layerVersion = 0;
  uint64_t targetSerial = 0;
  uint64_t pictureVersion = 0;
};

KeptBackground g_kept;
// This frame's layered sprites are those the kept picture was laid from.
bool g_layerUnchanged = false;

// Runs draw with the device's states changed as it changes them but no pixel written.
template <typename Draw>
void StatesOnly(gfx::Device* device, Draw draw) {
  device->SuppressPixels(true);
  draw();
  device->SuppressPixels(false);
}

// Remakes the kept texture only when size or format differs from the target, so the copy is one to
// one and point filtering loses nothing.
bool KeepPicture(gfx::Surface* target) {
  const gfx::SurfaceDesc& d = target->Desc();
  gfx::Surface* kept = g_kept.picture.surface;
  if (!kept || kept->Desc().width != d.width || kept->Desc().height != d.height || kept->Desc().format != d.format) {
    g_kept.picture.Release();
    if (!g_kept.picture.Create(d.width, d.height, d.format)) return false;
  }
  return gfx::Succeeded(CD3DDeviceHolder::StretchRect(target, nullptr, g_kept.picture.surface, nullptr,
                                                      gfx::filter::kPoint));
}

}  // namespace

int DrawSpriteLayer(gfx::Device* device, bool selectT0) {
  if (selectT0) MainEffect::SetTechnique(kTechT0);
  const uint64_t fingerprint = LayeredSpritesFingerprint();
  const int n = GetSpriteListCount();
  gfx::Surface* layer = GetSpriteLayerSurface();
  // Cleared before the early return, so a frame without sprites cannot pass on the previous
  // frame's answer.
  g_layerUnchanged = false;
  if (n <= 0 || !layer) return 0;
  g_layerUnchanged = g_kept.valid && g_kept.fingerprint == fingerprint && g_kept.clearColour == GetClearColor() &&
                     g_kept.layerSerial == layer->Serial() && g_kept.layerVersion == layer->ContentVersion();
  const auto draw = [&] {
    device->SetRenderTarget(0, layer);
    device->SetDepthStencilSurface(nullptr);
    SetViewportFromSurface(layer);
    device->Clear(0, nullptr, gfx::clear::kTarget, GetClearColor(), 1.0f, 0);
    SetPointFilter();
    SetTextureClamp();
    SetTextureOnly();
    SetDefaultRaster();
    DisableDepth();
    FrameScene::ApplyLight0();
    return DrawSpriteBatch();
  };
  if (!g_layerUnchanged) {
    const int drawn = draw();
    // The record now describes the new layer but no picture of it exists yet. It stays invalid
    // until LaySpriteLayer keeps one, so a second call before that draws in full again.
    g_kept.valid = false;
    g_kept.fingerprint = fingerprint;
    g_kept.clearColour = GetClearColor();
    g_kept.layerSerial = layer->Serial();
    g_kept.layerVersion = layer->ContentVersion();
    return drawn;
  }
  int drawn = 0;
  StatesOnly(device, [&] { drawn = draw(); });
  return drawn;
}

void LaySpriteLayer(gfx::Device* device, gfx::Surface* target) {
  const auto lay = [&] { DrawTextureToTarget(target, GetSpriteLayerTexture(), kWhite, 0, 0); };
  gfx::Surface* kept = g_kept.picture.surface;
  // The copy is the last condition on purpose: if it fails, control falls through to the full lay
  // below.
  if (g_layerUnchanged && g_kept.valid && kept && g_kept.targetSerial == target->Serial() &&
      g_kept.pictureVersion == kept->ContentVersion() &&
      gfx::Succeeded(CD3DDeviceHolder::StretchRect(kept, nullptr, target, nullptr, gfx::filter::kPoint))) {
    StatesOnly(device, lay);
    return;
  }
  lay();
  g_kept.valid = KeepPicture(target);
  g_kept.targetSerial = target->Serial();
  // Read after the copy into the picture, so that only later writes make the versions differ.
  if (g_kept.valid) g_kept.pictureVersion = g_kept.picture.surface->ContentVersion();
}

bool LaySpriteLayerInside(gfx::Device* device, gfx::Surface* target, const gfx::Rect& rect) {
  gfx::Surface* kept = g_kept.picture.surface;
  if (!g_layerUnchanged || !g_kept.valid || !kept || g_kept.targetSerial != target->Serial() ||
      g_kept.pictureVersion != kept->ContentVersion())
    return false;
  // An empty rectangle skips the copy but still counts as success, and the states are set all the
  // same.
  if (rect.right > rect.left && rect.bottom > rect.top &&
      !gfx::Succeeded(CD3DDeviceHolder::StretchRect(kept, &rect, target, &rect, gfx::filter::kPoint)))
    return false;
  StatesOnly(device, [&] { DrawTextureToTarget(target, GetSpriteLayerTexture(), kWhite, 0, 0); });
  return true;
}

void ReleaseSceneBackground() {
  g_kept.picture.Release();
  g_kept = KeptBackground{};
  g_layerUnchanged = false;
}

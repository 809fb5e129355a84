/*
 * Draws one character alone into render slot 2 and hands the back buffer out as a picture of
 * thumbnail size. Beginning the view picks the character and registers the callback, and the
 * character's instances must be switched to this view before the slot is rendered. The callback
 * borrows the scene's camera and lights and puts both back after drawing. Copying reads whatever
 * the back buffer holds, so it belongs after a render.
 */
#include "korvel/preview/character_thumbnail_view.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/render_states.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/screen_targets.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/instance_draw.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/shadow_view_settings.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/view/camera.h"
#include "engine/view/lights.h"
#include "engine/view/mirror_flag.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/preview_host.h"
#include "korvel/preview/view_lights.h"
#include "korvel/scene/scene_slot_map.h"
#include "platform/gfx/device.h"
#include "platform/gfx/present_target.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/surface_io.h"
#include "platform/gfx/swap_chain.h"
#include "platform/os/crit_sec.h"

namespace korvel {
namespace {

// Render slot 2's window: the picture is read from the back buffer, so a
// presented frame goes nowhere.
class ThumbnailWindow final : public gfx::PresentTarget {
 public:
  void ShowFrame(const gfx::Image&) override {}
  uint32_t ClientWidth() const override { return kCharacterThumbnailWidth; }
  uint32_t ClientHeight() const override { return kCharacterThumbnailHeight; }
};

// A static object, so the address given to the render slot stays valid between calls.
ThumbnailWindow& Window() {
  static ThumbnailWindow window;
  return window;
}

// The render callback takes no arguments, so the character and viewport chosen at the beginning of
// the view reach it through these two variables.
int g_character = 0;
gfx::Viewport g_viewport{0, 0, kCharacterThumbnailWidth, kCharacterThumbnailHeight, 0.0f, 1.0f};

int FirstInstance(int character) { return CharacterBodySlot(character); }
// Covers the character's whole slot block, loaded or not. Characters 0 and 1 end where the next
// begins; for character 2, 2 + 1 is not below 3, so the tab preview's first slot is the end.
int EndInstance(int character) { return character + 1 < 3 ? CharacterBodySlot(character + 1) : kTabPreviewFirstSlot; }

// The picture's own lights in place of the scene's 0 and 1, put back by the destructor.
class ThumbnailLights {
 public:
  ThumbnailLights() {
    const gfx::Light lights[2] = {SmallViewLight(1, 1, 2), SmallViewLight(-1, 1, 2)};
    for (int n = 0; n < 2; ++n) {
      // Saved before it is overwritten. Here and in the destructor ApplyLight follows each record
      // change, so the new values take effect.
      GetLightRecord(n, &m_saved[n]);
      SetLightRecord(n, &lights[n]);
      ApplyLight(n);
    }
  }
  ~ThumbnailLights() {
    for (int n = 0; n < 2; ++n) {
      SetLightRecord(n, &m_saved[n]);
      ApplyLight(n);
    }
  }
  ThumbnailLights(const ThumbnailLights&) = delete;
  ThumbnailLights& operator=(const ThumbnailLights&) = delete;

 private:
  gfx::Light m_saved[2];
};

// The scene's render states as the preview expects them after the picture.
void RestoreSceneStates(gfx::Device* d) {
  d->SetRenderState(gfx::rs::kAlphaBlendEnable, 0);
  d->SetRenderState(gfx::rs::kSrcBlend, gfx::blend::kOne);
  d->SetRenderState(gfx::rs::kDestBlend, gfx::blend::kZero);
  d->SetRenderState(gfx::rs::kZEnable, 0);
  d->SetTextureStageState(1, gfx::tss::kColorOp, gfx::top::kDisable);
  d->SetTextureStageState(1, gfx::tss::kAlphaOp, gfx::top::kDisable);
  // Mirroring reverses the winding of triangles, so the culled side has to follow the mirror flag.
  d->SetRenderState(gfx::rs::kCullMode, GetMirrorFlag() ? gfx::cull::kCw : gfx::cull::kCcw);
}

// The character's instances drawn twice in view 2: the depth pass, then the colour.
void DrawCharacter(int character) {
  ShadowViewSettings& shading = GetShadowViewSettings();
  const float wadj = shading.objectWadj, simasima = shading.objectSimasima;
  const bool depthMake = GetDepthMakeFlag();
  shading.objectWadj = 180.0f;
  shading.objectSimasima = 0.2f;
  MainEffect::SetFloat(kFxWADJ, shading.objectWadj);
  MainEffect::SetFloat(kFxSIMASIMA, shading.objectSimasima);
  MainEffect::SetTechnique(kTechT0);
  for (int i = 0; i < 6; ++i) {
    // Counts on the six flag ids, and likewise the six shadow map ids, being consecutive.
    // Self-shadowing is off for the picture, and a plain pixel texture replaces the scene's shadow
    // maps.
    MainEffect::SetInt(kFxSelfShadowFLG0 + i, 0);
    MainEffect::SetTexture(kFxShadowMap1 + i, GetPixelTexture());
  }
  const int first = FirstInstance(character), end = EndInstance(character);
  SetDepthMake(true);
  DrawMeshInstances(kCharacterThumbnailSlot, first, end, 0, 0, 0, 0, 0, 0, 1.0f);
  SetDepthMake(false);
  DrawMeshInstances(kCharacterThumbnailSlot, first, end, 0, 0, 0, 1, 0, 0, 1.0f);
  SetDepthMake(depthMake);
  shading.objectWadj = wadj;
  shading.objectSimasima = simasima;
}

// Render slot 2's callback: the character alone at the origin, seen from the front.
void RenderCharacterThumbnailCallback() {
  gfx::Device* d = GetD3DDevice();
  gfx::SwapChain* chain = GetViewSwapChain(kCharacterThumbnailSlot);
  if (!d || !chain) return;
  PreviewHost& host = GetPreviewHost();
  // The same lock order as loading and unloading a character; the reverse order could leave two
  // threads waiting for each other.
  CCritSecLock frame(host.FrameLock());
  CCritSecLock scene(host.SceneLock());
  const int character = g_character;
  // The render clears the preview camera's flag before it draws, so the
  // picture always takes its own camera; the preview's camera comes back
  // after it, or the preview frames drawn next (and the last one left on
  // screen while a dialog is open) would show the scene through the close-up.
  CameraState previewCamera{};
  GetCameraState(&previewCamera);
  SetCameraF(0, 10, 30, 0, 10, 10, 0, 1, 0, 40);
  d3dx::Vector3 position{};
  GetCharacterPosition(&position, character);
  // Goes straight to the instance and past the position table, which keeps the character's place
  // while the picture is drawn.
  SetInstanceOffsetClearPosition(FirstInstance(character), 0, 0, 0);
  {
    // The inner block ends the lights' life before the scene states return, also when no back
    // buffer could be had.
    ThumbnailLights lights;
    gfx::Surface* back = nullptr;
    if (!gfx::Failed(chain->GetBackBuffer(0, &back)) && back) {
      d->SetRenderTarget(0, back);
      d->SetViewport(&g_viewport);
      d->SetDepthStencilSurface(GetScreenTargets().lpRenderZ);
      d->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, 0xFF000000u, 1.0f, 0);
      EnableDepth();
      ApplyLight0();
      back->Release();
      d->BeginScene();
      // Without a body mesh the frame has still been cleared, so the picture is plain black rather
      // than the character drawn before.
      if (GetSkinMeshSlot(FirstInstance(character))) DrawCharacter(character);
      d->EndScene();
    }
  }
  RestoreSceneStates(d);
  SetCharacterPosition(character, position.x, 0, position.z);
  SetCameraD(previewCamera);
}

}  // namespace

void PrepareCharacterThumbnailSlot() {
  SetViewSize(kCharacterThumbnailSlot, kCharacterThumbnailWidth, kCharacterThumbnailHeight);
}

bool BeginCharacterThumbnailView(int character) {
  if (character < 0 || character >= 3) return false;
  g_character = character;
  SetViewRenderCallback(kCharacterThumbnailSlot, &Window(), RenderCharacterThumbnailCallback);
  gfx::SwapChain* chain = GetViewSwapChain(kCharacterThumbnailSlot);
  gfx::Surface* back = nullptr;
  // The callback is already registered when this fails, so EndCharacterThumbnailView is needed
  // after a false result here too.
  if (!chain || gfx::Failed(chain->GetBackBuffer(0, &back)) || !back) return false;
  g_viewport = gfx::Viewport{0, 0, back->Width(), back->Height(), 0.0f, 1.0f};
  back->Release();
  return true;
}

void EndCharacterThumbnailView() { SetViewRenderCallback(kCharacterThumbnailSlot, nullptr, nullptr); }

void ShowCharacterInThumbnailView(int character, bool on) {
  if (character < 0 || character >= 3) return;
  // Empty slots in the block are passed over. Switching off moves the instances to view 0,
  // whichever view they had earlier.
  for (int slot = FirstInstance(character); slot < EndInstance(character); ++slot)
    if (GetMeshInstance(slot)) SetInstanceView(slot, on ? kCharacterThumbnailSlot : 0);
}

bool CopyCharacterThumbnail(gfx::Image* out) {
  gfx::SwapChain* chain = GetViewSwapChain(kCharacterThumbnailSlot);
  gfx::Surface* back = nullptr;
  if (!out || !chain || gfx::Failed(chain->GetBackBuffer(0, &back)) || !back) return false;
  gfx::Image picture;
  picture.width = back->Width();
  picture.height = back->Height();
  // Scaling reads four bytes for each pixel, so a shorter buffer counts as a failed read. The
  // output image is left alone on failure.
  const bool read = !picture.Empty() && gfx::ReadSurfacePixels(*back, picture.bgra) &&
                    picture.bgra.size() >= size_t(picture.width) * picture.height * 4;
  back->Release();
  if (!read) return false;
  *out = ScaleImageArea(picture, kCharacterThumbnailWidth, kCharacterThumbnailHeight);
  return true;
}

gfx::Image ScaleImageArea(const gfx::Image& source, uint32_t width, uint32_t height) {
  gfx::Image out(width, height);
  if (source.Empty() || out.Empty()) return out;
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t y0 = uint32_t(uint64_t(y) * source.height / height);
    // Each output row averages source rows y0 up to but not including y1: 5 rows scaled to 2 give
    // 0..1 and 2..4. When enlarging, the bounds can coincide, and max keeps one row so the count n
    // is never zero. The product is formed in 64 bits to avoid overflow.
    const uint32_t y1 = std::max(y0 + 1, uint32_t(uint64_t(y + 1) * source.height / height));
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t x0 = uint32_t(uint64_t(x) * source.width / width);
      const uint32_t x1 = std::max(x0 + 1, uint32_t(uint64_t(x + 1) * source.width / width));
      uint64_t sum[4] = {0, 0, 0, 0};
      for (uint32_t sy = y0; sy < y1; ++sy)
        for (uint32_t sx = x0; sx < x1; ++sx) {
          const gfx::Color32 c = source.Pixel(sx, sy);
          for (int k = 0; k < 4; ++k) sum[k] += (c >> (8 * k)) & 0xFF;
        }
      const uint64_t n = uint64_t(y1 - y0) * (x1 - x0);
      gfx::Color32 c = 0;
      // Adding n / 2 rounds to nearest: 10 and 11 sum to 21, and (21 + 1) / 2 gives 11. The result
      // cannot pass 255, so no channel spills into the next.
      for (int k = 0; k < 4; ++k) c |= gfx::Color32((sum[k] + n / 2) / n) << (8 * k);
      out.SetPixel(x, y, c);
    }
  }
  return out;
}

}  // namespace korvel

// The passes over the draw table and the character fade layers.
//
// [SECTION] Shadow parameters
// [SECTION] Stage pass
// [SECTION] Draw-table pass
// [SECTION] Character layers
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "engine/graphics/device_holder.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/frame_scene.h"
#include "engine/render/frame_steps.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/render_states.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/target_quads.h"
#include "platform/gfx/device.h"

namespace {

using H = CD3DDeviceHolder;

// Characters with layer targets of their own: layer k of character c is
// m_pTexCharactor[c + kLayerCharacters * k].
constexpr int kLayerCharacters = 3;
// The frame a character's distance from the eye is measured to.
constexpr const char* kCentreOfGravityFrame = "DanceBiped_COG";

// Each character is handed to the GPU as soon as it is drawn: a software
// rasteriser fills its pixels on its own threads while this thread goes on
// with the next character's vertices, instead of starting only when the
// frame's picture is first read.
bool g_characterHandOver = true;

void HandOverToRasteriser() {
  if (!g_characterHandOver) return;
  if (gfx::Device* device = H::GetDevice()) device->Flush();
}

void SetShadow(int flagIndex, int mapIndex, bool on, gfx::Texture* map) {
  MainEffect::SetInt(flagIndex, on ? 1 : 0);
  MainEffect::SetTexture(mapIndex, on && map ? map : GetPixelTexture());
}

void Draw(int view, int slot, int end, uint8_t advance, uint8_t passA, uint8_t passB) {
  MeshDrawFlags flags;
  flags.advance = advance;
  flags.passA = passA;
  flags.passB = passB;
  FrameScene::Draw(view, slot, FindGroupEnd(slot, end), flags);
}

bool HasLayer(int character) {
  return character >= 0 && character < kCharacterLayerRows &&
         (GetCharacterFlagA(character, 0) || GetCharacterFlagA(character, 1));
}

RenderTexture& LayerTarget(int character, int k) {
  return GetEffectBuffers().m_pTexCharactor[character + kLayerCharacters * k];
}

}  // namespace

// [SECTION] Shadow parameters

void SetDrawShadowFor(int slot, bool shadowOn) {
  gfx::Texture* map = FrameScene::CharMap(slot).texture;
  SetShadow(kFxSelfShadowFLG1, kFxShadowMap1, shadowOn && map, map);
}

// [SECTION] Stage pass

void DrawStageWithShadows(int view, int first, int end, uint8_t advance, uint8_t passA, uint8_t passB,
                          const int32_t* table) {
  (void)first;
  const int stage = table[kDrawStageEntry];
  if (stage < 0) return;
  const int e = FindGroupEnd(stage, end);
  gfx::Texture* pixel = GetPixelTexture();
  gfx::Texture* stageMap = pixel;
  gfx::Texture* receiver = pixel;
  bool stageMapFlag = false;
  if (CurrentFrameSettings().shadow) {
    if (gfx::Texture* map = FrameScene::CharMap(stage).texture) {
      stageMap = map;
      if (gfx::Texture* drop = FrameScene::DropShadow(stage).texture) receiver = drop;
      stageMapFlag = true;
    }
  }
  FrameScene::SetAlternativePassFlag(stage, true);

  const bool useStageMap = IsStageCharMapEnabled();
  MainEffect::SetInt(kFxSelfShadowFLG1, 1);
  MainEffect::SetInt(kFxSelfShadowFLG2, 0);
  MainEffect::SetInt(kFxSelfShadowFLG3, 0);
  MainEffect::SetInt(kFxSelfShadowFLG4, useStageMap && stageMapFlag ? 1 : 0);
  MainEffect::SetInt(kFxSelfShadowFLG5, 1);
  MainEffect::SetTexture(kFxShadowMap1, receiver);
  MainEffect::SetTexture(kFxShadowMap2, pixel);
  MainEffect::SetTexture(kFxShadowMap3, pixel);
  MainEffect::SetTexture(kFxShadowMap4, useStageMap ? stageMap : pixel);
  MainEffect::SetTexture(kFxShadowMap5, pixel);
  MainEffect::SetTexture(kFxShadowMap6, pixel);

  const SavedLights saved{FrameScene::GetLight(0), FrameScene::GetLight(1)};
  FrameScene::ApplyInstanceLighting(stage);
  SteepenStageLights();
  MeshDrawFlags flags;
  flags.advance = advance;
  flags.passA = passA;
  flags.passB = passB;
  FrameScene::Draw(view, stage, e, flags);
  RestoreLights(saved);
  HandOverToRasteriser();
}

void SetCharacterHandOver(bool on) { g_characterHandOver = on; }
bool CharacterHandOver() { return g_characterHandOver; }

// [SECTION] Draw-table pass

namespace {

// The present character entries, nearest the eye first while some character
// fades through a layer (its translucent picture must go over what is behind
// it), else in entry order.
int CharacterOrder(const int32_t* table, std::array<int, kDrawCharacterCount>& order) {
  int n = 0;
  for (int i = 0; i < kDrawCharacterCount; ++i)
    if (table[kDrawCharacterFirst + i] >= 0) order[n++] = table[kDrawCharacterFirst + i];
  if (!GetFadeLayerFlag()) return n;
  const d3dx::Vector3 eye = FrameScene::EyePosition();
  std::array<float, kDrawCharacterCount> distance{};
  for (int i = 0; i < n; ++i) {
    const d3dx::Vector3 p = FrameScene::FrameWorldPosition(order[i], kCentreOfGravityFrame);
    const d3dx::Vector3 d{p.x - eye.x, p.y - eye.y, p.z - eye.z};
    distance[i] = d3dx::Vec3Length(&d);
  }
  std::array<int, kDrawCharacterCount> index{};
  for (int i = 0; i < n; ++i) index[i] = i;
  std::sort(index.begin(), index.begin() + n, [&](int a, int b) { return distance[a] < distance[b]; });
  std::array<int, kDrawCharacterCount> sorted{};
  for (int i = 0; i < n; ++i) sorted[i] = order[index[i]];
  order = sorted;
  return n;
}

// A character that fades: each of its layers gets its own picture, drawn at
// the layer's override pose when it has one; the frame's target is put back.
void DrawCharacterLayers(int view, int slot, int end, int c, uint8_t advance, uint8_t passA, uint8_t passB) {
  gfx::Device* device = H::GetDevice();
  if (!device) return;
  gfx::Ref<gfx::Surface> remembered;
  device->GetRenderTarget(0, remembered.Out());
  for (int k = 1; k >= 0; --k) {
    if (!GetCharacterFlagA(c, k)) continue;
    RenderTexture& layer = LayerTarget(c, k);
    if (!layer.surface) continue;
    const SavedPose saved = SaveInstancePose(slot);
    if (GetCharacterFlagB(c, k)) ApplyPoseOverride(slot, c);
    device->SetRenderTarget(0, layer.surface);
    if (!passB) device->Clear(0, nullptr, gfx::clear::kTarget, 0x00000000u, 1.0f, 0);
    Draw(view, slot, end, advance, passA, passB);
    SetFadeLayerFlag(true);
    RestoreInstancePose(slot, saved);
  }
  if (remembered) device->SetRenderTarget(0, remembered.Get());
}

}  // namespace

bool BoundDrawTablePass(int view, int first, int end, const int32_t* table, PosedBound* bound) {
  // The stage pass draws shadow quads of its own and a character fading
  // through layers draws into other targets: only plain model draws are bounded.
  if (table[kDrawStageEntry] >= 0) return false;
  std::array<int, kDrawCharacterCount> order{};
  const int n = CharacterOrder(table, order);
  for (int i = 0; i < n; ++i) {
    const int c = FrameScene::Character(order[i]);
    if (c >= 0 && c < kLayerCharacters && HasLayer(c)) return false;
  }
  std::vector<std::pair<int, uint8_t>> poseOnly;
  for (int s = first; s < end; ++s) {
    if (!FrameScene::Exists(s)) continue;
    poseOnly.emplace_back(s, FrameScene::IsPoseOnly(s));
    FrameScene::SetPoseOnly(s, 1);
  }
  {
    const PosedBoundCollection collection(bound);
    for (int i = 0; i < n; ++i) Draw(view, order[i], end, 0, 0, 0);
    for (int first : {kDrawKind3First, kDrawCameraModelFirst, kDrawEffectFirst}) {
      const int count = first == kDrawKind3First ? kDrawKind3Count
                        : first == kDrawCameraModelFirst ? kDrawCameraModelCount
                                                         : kDrawEffectCount;
      for (int i = 0; i < count; ++i)
        if (table[first + i] >= 0) Draw(view, table[first + i], end, 0, 0, 0);
    }
  }
  for (const auto& [s, flag] : poseOnly) FrameScene::SetPoseOnly(s, flag);
  return true;
}

void RenderDrawTablePass(int view, int first, int end, uint8_t advance, uint8_t passA, uint8_t passB,
                         const int32_t* table) {
  // Every draw of the pass is a model inside the character technique. The
  // pass ends by clearing the shaders (so does the drop-shadow step), which
  // leaves no technique selected for whatever draws next: the pass selects
  // its own, rather than each caller after each pass.
  MainEffect::SetTechnique(kTechT0);
  const bool shadow = CurrentFrameSettings().shadow;
  gfx::Texture* pixel = GetPixelTexture();
  for (int i : {kFxSelfShadowFLG1, kFxSelfShadowFLG2, kFxSelfShadowFLG3}) MainEffect::SetInt(i, 0);
  for (int i : {kFxShadowMap1, kFxShadowMap2, kFxShadowMap3}) MainEffect::SetTexture(i, pixel);

  if (IsStageFirst()) {
    if (passB) H::SetRenderState(gfx::rs::kZWriteEnable, 0);
    DrawStageWithShadows(view, first, end, advance, passA, passB, table);
    if (passB) H::SetRenderState(gfx::rs::kZWriteEnable, 1);
  }

  // The stage's own character map lets the stage shade the characters; it
  // holds a picture only while shadows are on (it is drawn with them).
  MainEffect::SetInt(kFxSelfShadowFLG5, 0);
  const int stage = table[kDrawStageEntry];
  gfx::Texture* stageMap = stage >= 0 ? FrameScene::CharMap(stage).texture : nullptr;
  SetShadow(kFxSelfShadowFLG4, kFxShadowMap4, shadow && stageMap && IsStageCharMapEnabled(), stageMap);

  std::array<int, kDrawCharacterCount> order{};
  const int n = CharacterOrder(table, order);
  for (int i = 0; i < n; ++i) {
    const int s = order[i];
    const int c = FrameScene::Character(s);
    SetDrawShadowFor(s, shadow);
    if (c >= 0 && c < kLayerCharacters && HasLayer(c)) DrawCharacterLayers(view, s, end, c, advance, passA, passB);
    else Draw(view, s, end, advance, passA, passB);
    HandOverToRasteriser();
  }

  for (int i = 0; i < kDrawKind3Count; ++i) {
    const int s = table[kDrawKind3First + i];
    if (s < 0) continue;
    SetDrawShadowFor(s, shadow);
    Draw(view, s, end, advance, passA, passB);
  }

  for (int i = 0; i < kDrawCameraModelCount; ++i) {
    const int s = table[kDrawCameraModelFirst + i];
    if (s < 0) continue;
    SetShadow(kFxSelfShadowFLG1, kFxShadowMap1, false, nullptr);
    Draw(view, s, end, advance, passA, passB);
  }

  if (passB) H::SetRenderState(gfx::rs::kZWriteEnable, 0);
  if (!IsStageFirst()) DrawStageWithShadows(view, first, end, advance, passA, passB, table);
  for (int i : {kFxSelfShadowFLG2, kFxSelfShadowFLG3, kFxSelfShadowFLG4, kFxSelfShadowFLG5}) MainEffect::SetInt(i, 0);

  for (int i = 0; i < kDrawEffectCount; ++i) {
    const int s = table[kDrawEffectFirst + i];
    if (s < 0) continue;
    SetDrawShadowFor(s, shadow);
    Draw(view, s, end, advance, passA, passB);
  }
  ClearShaders();
}

// [SECTION] Character layers

void UpdateCharacterFadeFlag(const int32_t* table) {
  bool any = false;
  for (int i = 0; i < kDrawCharacterCount && !any; ++i) {
    const int s = table[kDrawCharacterFirst + i];
    if (s >= 0) any = HasLayer(FrameScene::Character(s));
  }
  SetFadeLayerFlag(any);
}

void DrawCharacterFadeLayer(const int32_t* table) {
  gfx::Device* device = H::GetDevice();
  if (!GetFadeLayerFlag() || !device) return;

  uint32_t fvf = 0;
  H::GetFVF(&fvf);
  constexpr uint32_t kStageStates[] = {gfx::tss::kColorOp, gfx::tss::kColorArg1, gfx::tss::kColorArg2,
                                       gfx::tss::kAlphaOp, gfx::tss::kAlphaArg1, gfx::tss::kAlphaArg2};
  constexpr uint32_t kRenderStates[] = {gfx::rs::kAlphaBlendEnable, gfx::rs::kSrcBlend, gfx::rs::kDestBlend};
  uint32_t stage[std::size(kStageStates)] = {}, render[std::size(kRenderStates)] = {};
  for (size_t i = 0; i < std::size(kStageStates); ++i) H::GetTextureStageState(0, kStageStates[i], &stage[i]);
  for (size_t i = 0; i < std::size(kRenderStates); ++i) H::GetRenderState(kRenderStates[i], &render[i]);
  const int technique = MainEffect::GetTechnique();

  H::SetFVF(gfx::fvf::kXyzRhw | gfx::fvf::kDiffuse | gfx::fvf::kTex1);
  EnableAlphaBlend(1);
  SetTextureModulate(1);
  ClearShaders();

  // Choice: the quad covers the current target, so that the layers land in
  // place whether the target is the scene at render or native size or the
  // quarter-size HDR scene.
  uint32_t tw = 0, th = 0;
  CurrentTargetSize(&tw, &th);
  const float w = static_cast<float>(tw), h = static_cast<float>(th);
  struct V {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
  };
  EffectBufferSet& b = GetEffectBuffers();
  auto drawLayer = [&](RenderTexture& layer, float level) {
    gfx::Texture* texture = layer.texture;
    if (!texture && layer.surface && b.FadeLayerTexture.surface) {
      H::StretchRect(layer.surface, nullptr, b.FadeLayerTexture.surface, nullptr, gfx::filter::kPoint);
      texture = b.FadeLayerTexture.texture;
    }
    if (!texture) return;
    const uint32_t colour = ((static_cast<uint32_t>(static_cast<int>(level * 255.0f)) & 0xFFu) << 24) | 0x00FFFFFFu;
    const V quad[4] = {{-0.5f, -0.5f, 0.5f, 1, colour, 0, 0},
                       {w - 0.5f, -0.5f, 0.5f, 1, colour, 1, 0},
                       {-0.5f, h - 0.5f, 0.5f, 1, colour, 0, 1},
                       {w - 0.5f, h - 0.5f, 0.5f, 1, colour, 1, 1}};
    H::SetTexture(0, texture);
    device->DrawPrimitiveUP(gfx::prim::kTriangleStrip, 2, quad, sizeof(V));
  };
  for (int i = 0; i < kDrawCharacterCount; ++i) {
    const int s = table[kDrawCharacterFirst + i];
    if (s < 0) continue;
    const int c = FrameScene::Character(s);
    if (c < 0 || c >= kLayerCharacters) continue;
    if (GetCharacterFlagA(c, 1)) drawLayer(LayerTarget(c, 1), GetFadeLevel(c, 1));
    if (GetCharacterFlagA(c, 0)) drawLayer(LayerTarget(c, 0), GetFadeLevel(c, 0));
  }

  MainEffect::SetTechnique(technique);
  for (size_t i = 0; i < std::size(kStageStates); ++i) H::SetTextureStageState(0, kStageStates[i], stage[i]);
  for (size_t i = 0; i < std::size(kRenderStates); ++i) H::SetRenderState(kRenderStates[i], render[i]);
  H::SetFVF(fvf);
}

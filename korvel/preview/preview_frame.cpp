// [SECTION] Contents: scene textures and module state; slot callbacks;
// placements, draw groups and the mouth morph; the screen-quad passes (stage
// screen, copy and cross-fade); one frame; transitions; the frame hook.
#include "korvel/preview/preview_frame.h"

#include <cstring>

#include "engine/graphics/device.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/render_states.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/screen_targets.h"
#include "engine/graphics/texture_table.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/model/parts/morph_table.h"
#include "engine/model/parts/vertex_morph.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/sprite_overlay.h"
#include "engine/scene/debug_text.h"
#include "korvel/preview/camera_set.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/fixed_camera.h"
#include "korvel/preview/preview_host.h"
#include "korvel/preview/stage_screen.h"
#include "korvel/preview/stage_screen_source.h"
#include "korvel/scene/morph_blend.h"
#include "korvel/scene/render_state.h"
#include "korvel/scene/scene_frame.h"
#include "korvel/scene/scene_limits.h"
#include "korvel/scene/scene_slot_map.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/swap_chain.h"
#include "platform/os/crit_sec.h"

namespace korvel {

namespace {

// [SECTION] Scene textures and module state

// One screen-quad vertex: pre-transformed position, colour, one texture pair.
struct QuadVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(QuadVertex) == 28);
constexpr uint32_t kQuadFvf = 0x144;  // XYZRHW | DIFFUSE | TEX1
constexpr uint32_t kQuadBytes = 4 * sizeof(QuadVertex);
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// The stage screen's region of its 1024 x 1024 texture.
constexpr float kScreenLeft = 0, kScreenRight = 342, kScreenTop = 744, kScreenBottom = 1024;
constexpr char kScreenTextureName[] = "Screen";

// Instance flag a character's mouth morph clears while the frame renders it.
constexpr int kMorphStepFlagBit = 6;
constexpr int kMouthCategory = 6;
constexpr int kMouthTargetOffset = 250;
constexpr int kClosedMouthTarget = 255;

// Draw groups (instance kinds) and orders of the preview scene.
constexpr int kCharacterGroup = 0, kTimelineEffectGroup = 1, kStageGroup = 2, kCameraModelGroup = 4,
              kStageEffectGroup = 5;
constexpr int kStageEffectFirst = 167, kStageEffectLast = 170;

int g_slot = 0;
gfx::Surface* g_backBuffer = nullptr;
gfx::VertexBuffer* g_quadBuffer = nullptr;
QuadVertex g_quad[4] = {};
ScreenTransition g_transition;

SceneTexture Target(int index) {
  RenderTexture& t = GetScreenTargets().targets[index];
  return {t.texture, t.surface};
}

gfx::Device* Device() { return GetD3DDevice(); }

void ReleaseSurface(gfx::Surface*& s) {
  if (s) s->Release();
  s = nullptr;
}

// [SECTION] The quad

void FillQuad(float left, float top, float right, float bottom, const float uv[4][2], uint32_t colour) {
  const float xy[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
  for (int i = 0; i < 4; ++i) g_quad[i] = {xy[i][0], xy[i][1], 0.5f, 1.0f, colour, uv[i][0], uv[i][1]};
}

void FillFullQuad(uint32_t colour) {
  static constexpr float kUv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  FillQuad(0, 0, static_cast<float>(GetRenderWidth()), static_cast<float>(GetRenderHeight()), kUv, colour);
}

// The quad into the buffer; a failed lock keeps what the buffer held.
void UploadQuad() {
  void* data = nullptr;
  if (gfx::Failed(g_quadBuffer->Lock(0, kQuadBytes, &data, 0)) || !data) return;
  std::memcpy(data, g_quad, kQuadBytes);
  g_quadBuffer->Unlock();
}

void DrawQuad() {
  gfx::Device* d = Device();
  d->SetStreamSource(0, g_quadBuffer, 0, sizeof(QuadVertex));
  d->DrawPrimitive(gfx::prim::kTriangleStrip, 0, 2);
}

// The state every screen-quad pass starts from: fixed-function, opaque,
// point filtered, no depth, stage 1 off, counter-clockwise culling (the
// engine keeps no left-handed switch, so the screen quads never flip).
void BeginQuadPass() {
  gfx::Device* d = Device();
  ClearShaders();
  d->SetFVF(kQuadFvf);
  DisableAlphaBlend();
  SetTextureOnly();
  SetPointFilter();
  DisableDepth();
  d->SetTextureStageState(1, gfx::tss::kColorOp, gfx::top::kDisable);
  d->SetTextureStageState(1, gfx::tss::kAlphaOp, gfx::top::kDisable);
  d->SetRenderState(gfx::rs::kCullMode, gfx::cull::kCcw);
}

// [SECTION] Placements, draw groups and the mouth morph

void ApplyQueuedPlacements() {
  for (int c = 0; c < kSceneCharacterCount; ++c) {
    if (!IsCharacterPlacementPending(c)) continue;
    const int body = CharacterBodySlot(c);
    float offset[3] = {0, 0, 0}, rotation[3] = {0, 0, 0};
    GetInstanceOffset(body, offset);
    GetInstanceRotation(body, rotation);
    float placed[3] = {offset[0], offset[1], offset[2]};
    float yaw = rotation[1];
    const CharacterPlacement queued = GetCharacterPlacement(c);
    TakeCharacterPlacement(c, placed, &yaw);
    SetCharacterOffset(c, placed[0], placed[1], placed[2]);
    if (queued.yaw != kPlacementKeep) SetInstanceRotation(body, rotation[0], yaw, rotation[2]);
    if (IsInstanceFramePinned(body)) {
      float pin[3];
      GetInstanceFramePin(pin, body);
      for (int a = 0; a < 3; ++a) pin[a] += placed[a] - offset[a];  // kept axes move by 0
      MoveInstanceFramePin(body, pin);
    }
  }
}

void OrderDrawGroups() {
  for (int c = 0; c < kSceneCharacterCount; ++c) {
    SetInstanceKind(CharacterBodySlot(c), kCharacterGroup);
    SetInstanceOwnerIndex(CharacterBodySlot(c), c);
  }
  SetInstanceKind(kStageSlot, kStageGroup);
  SetInstanceOwnerIndex(kStageSlot, 0);
  SetInstanceKind(kStageCameraSlot, kCameraModelGroup);
  SetInstanceOwnerIndex(kStageCameraSlot, 0);
  for (int s = kStageEffectFirst; s <= kStageEffectLast; ++s) {
    SetInstanceKind(s, kStageEffectGroup);
    SetInstanceOwnerIndex(s, s - kStageEffectFirst);
  }
  int order = 0;
  for (int s = kTimelineEffectFirstSlot; s <= kTimelineEffectLastSlot; ++s) {
    if (!GetMeshInstance(s)) continue;
    SetInstanceKind(s, kTimelineEffectGroup);
    SetInstanceOwnerIndex(s, order++);
  }
}

void SetCharacterFlagBit(int c, bool on) {
  for (int s = CharacterBodySlot(c); s < GetCharacterEndSlot(c); ++s) {
    if (on) SetInstanceFlag(s, kMorphStepFlagBit);
    else ClearInstanceFlag(s, kMorphStepFlagBit);
  }
}

// The mouth of every character whose lip blend is active: its flag bit
// (the mouth's expression cross-fade) cleared for the frame and, with a
// lip clip's blend, the mouth part's lip-sync target of the clip's shape
// (targets 250..255) blended from the closed mouth by the blend's amount.
// Returns the marks.
uint32_t RunMouthMorphStep() {
  uint32_t marked = 0;
  for (int c = 0; c < kSceneCharacterCount; ++c) {
    const int32_t active = IsCharacterMorphBlendActive(c);
    if (!active) continue;
    marked |= 1u << c;
    SetCharacterFlagBit(c, false);
    if (active != 1) continue;
    MorphTable* table = GetCharacterMorphTable(c);
    const int start = MorphRangeStart(kMouthCategory);
    const int32_t shape = GetCharacterMorphBlendBlock(c).shape;
    if (!table || start < 0 || shape < 0 || shape + kMouthTargetOffset > kClosedMouthTarget) continue;
    PartRecord* closed = table->Slot(start + kClosedMouthTarget);
    PartRecord* open = table->Slot(start + shape + kMouthTargetOffset);
    ApplyVertexMorph(closed, closed, open, static_cast<float>(GetCharacterMorphBlendAmount(c)),
                     CharacterBodySlot(c));
  }
  return marked;
}

// [SECTION] The screen-quad passes

// The picture or video of the stage screen into the screen region of the
// stage-screen texture, mirrored left to right; a video, whose rows come
// bottom-up, also top to bottom. The stage shows it in place of its "Screen"
// texture from the next frame on.
void DrawStageScreen(gfx::Texture* source, bool movie) {
  gfx::Device* d = Device();
  RenderTexture& screen = GetStageScreenTexture();
  gfx::Surface* kept = nullptr;
  d->GetRenderTarget(0, &kept);
  BeginQuadPass();
  static constexpr float kImageUv[4][2] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
  static constexpr float kMovieUv[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
  FillQuad(kScreenLeft, kScreenTop, kScreenRight, kScreenBottom, movie ? kMovieUv : kImageUv, kOpaqueWhite);
  UploadQuad();
  // The render-size depth surface is smaller than the 1024 x 1024 target and
  // cannot be bound with it; the pass tests no depth, so it runs without one.
  gfx::Surface* keptDepth = nullptr;
  d->GetDepthStencilSurface(&keptDepth);
  d->SetRenderTarget(0, screen.surface);
  d->SetDepthStencilSurface(nullptr);
  d->Clear(0, nullptr, gfx::clear::kTarget, 0, 1.0f, 0);
  d->SetTexture(0, source);
  DrawQuad();
  d->SetTexture(0, nullptr);
  SetInstanceTextureOverride(kStageSlot, screen.texture, kScreenTextureName);
  d->SetRenderTarget(0, kept);
  d->SetDepthStencilSurface(keptDepth);
  if (kept) kept->Release();
  if (keptDepth) keptDepth->Release();
}

// Only with projection on, on stage 0, with a picture or video to show.
void DrawStageScreenIfProjected(PreviewHost& host) {
  const StageScreenSource& screen = GetStageScreenSource();
  gfx::Texture* picture = screen.imageSlot >= 0 ? GetTexture(screen.imageSlot) : screen.movieTexture;
  const bool hasSource = screen.imageSlot >= 0 || screen.movieTexture;
  if (host.ScreenProjection() == 1 && host.StageNumber() == 0 && hasSource && GetStageScreenTexture().surface)
    DrawStageScreen(picture, screen.imageSlot < 0);
}

double FrameTime() {
  const double fixed = GetFixedTimeStep();
  return fixed != 0.0 ? fixed : GetViewFrameTime(0);
}

// One cross-fade frame's worth of time: the delay runs out first.
void AdvanceTransition() {
  if (!GetPlaybackRender()) return;
  const double dt = FrameTime();
  if (g_transition.delay > 0) {
    g_transition.delay -= dt;
    if (g_transition.delay < 0) g_transition.delay = 0;
  } else {
    g_transition.remaining -= dt;
  }
}

uint32_t CrossFadeAlpha() {
  const double ratio = g_transition.duration > 0 ? g_transition.remaining / g_transition.duration : 0.0;
  double alpha = g_transition.direction == 0 ? 255.0 - ratio * 255.0 : ratio * 255.0;
  if (alpha > 255.0) alpha = 255.0;
  if (alpha < 0.0) alpha = 0.0;
  return static_cast<uint32_t>(alpha);
}

void CopyToBackBuffer() {
  gfx::Device* d = Device();
  BeginQuadPass();
  FillFullQuad(kOpaqueWhite);
  UploadQuad();
  d->SetRenderTarget(0, g_backBuffer);
  const SceneTexture preview = PreviewSceneTexture(), transition = TransitionSceneTexture();
  switch (g_transition.state) {
    case 1:
      // The old picture, still in the preview texture; this frame went to the other.
      d->SetTexture(0, preview.texture);
      DrawQuad();
      g_transition.state = 2;
      break;
    case 2: {
      const bool newFadesIn = g_transition.direction == 0;
      d->SetTexture(0, newFadesIn ? preview.texture : transition.texture);
      DrawQuad();
      AdvanceTransition();
      FillFullQuad(CrossFadeAlpha() << 24 | 0xFFFFFFu);
      UploadQuad();
      d->SetTexture(0, newFadesIn ? transition.texture : preview.texture);
      d->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kModulate);
      d->SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kTexture);
      d->SetTextureStageState(0, gfx::tss::kColorArg2, gfx::ta::kDiffuse);
      d->SetTextureStageState(0, gfx::tss::kAlphaOp, gfx::top::kModulate);
      d->SetTextureStageState(0, gfx::tss::kAlphaArg1, gfx::ta::kTexture);
      d->SetTextureStageState(0, gfx::tss::kAlphaArg2, gfx::ta::kDiffuse);
      d->SetRenderState(gfx::rs::kAlphaBlendEnable, 1);
      d->SetRenderState(gfx::rs::kSrcBlend, gfx::blend::kSrcAlpha);
      d->SetRenderState(gfx::rs::kDestBlend, gfx::blend::kInvSrcAlpha);
      DrawQuad();
      DisableAlphaBlend();
      SetTextureOnly();
      if (g_transition.remaining <= 0) g_transition.state = 0;
      break;
    }
    default:
      d->SetTexture(0, preview.texture);
      DrawQuad();
      break;
  }
  d->SetTexture(0, nullptr);
}

void RestoreCallback() { RestorePreviewWindow(); }
void LostCallback() { LostPreviewWindow(); }

}  // namespace

SceneTexture PreviewSceneTexture() { return Target(MAIN_FRAME_MAIN); }
SceneTexture TransitionSceneTexture() { return Target(MAIN_FRAME_XFADE); }
SceneTexture ThumbnailSceneTexture() { return Target(MAIN_FRAME_SUB); }

// [SECTION] Slot callbacks

// The engine draws scene objects as model instances and keeps no effect table
// for them, so there are no scene-object effects to load here; the engine has
// no per-pass debug delay either.
int InitPreviewWindow(int slot) {
  g_slot = slot;
  RestorePreviewWindow();
  return 1;
}

void RegisterPreviewWindowCallbacks(void* window) {
  SetViewCallbacks(0, static_cast<ViewWindow>(window), RenderPreviewWindow, RestoreCallback, LostCallback);
}

namespace {
void ReleaseWindowObjects() {
  if (g_quadBuffer) g_quadBuffer->Release();
  g_quadBuffer = nullptr;
  ReleaseSurface(g_backBuffer);
}
}  // namespace

// The stage screen's render texture is the preview's too: its pass draws it
// every frame, and a reset needs it gone.
int LostPreviewWindow() {
  ReleaseWindowObjects();
  ReleaseStageScreenTexture();
  return 0;
}

int RestorePreviewWindow() {
  ReleaseWindowObjects();
  PrepareStageScreenTexture();
  gfx::SwapChain* chain = GetViewSwapChain(g_slot);
  gfx::Device* d = Device();
  if (!chain || !d) return 1;
  if (gfx::Failed(chain->GetBackBuffer(0, &g_backBuffer))) {
    g_backBuffer = nullptr;
    return 0;
  }
  FillFullQuad(kOpaqueWhite);
  if (gfx::Failed(d->CreateVertexBuffer(kQuadBytes, 0, kQuadFvf, gfx::pool::kDefault, &g_quadBuffer))) {
    g_quadBuffer = nullptr;
    return 1;
  }
  UploadQuad();
  return 0;
}

void RenderPreviewWindow() {
  PreviewHost& host = GetPreviewHost();
  CCritSecLock frame(host.FrameLock());
  CCritSecLock scene(host.SceneLock());
  RenderSceneFrame();
}

// [SECTION] One frame

void RenderSceneFrame() {
  PreviewHost& host = GetPreviewHost();
  gfx::Device* d = Device();
  if (!host.IsPreviewEnabled() || !g_quadBuffer || !d || !g_backBuffer) return;
  SetStageCharMap(false);
  SetStageFirst(true);
  const int32_t update = host.IsUpdateEnabled();
  host.SetUpdateEnabled(0);
  UpdateSceneFrame();
  d->BeginScene();
  MeasureViewFrameTime(0);
  // A still preview shows the scene at its position: no clock moves on by
  // the time since the frame drawn before, which would show another pose.
  if (!GetPlaybackRender()) ResetViewFrameTime(0);
  MainEffect::SetTechnique(kTechT0);
  SetDepthMake(true);

  ApplyQueuedPlacements();
  SetFrameHook(PreviewFrameCallback);
  OrderDrawGroups();
  const uint32_t marked = RunMouthMorphStep();

  // The screen's picture goes into its texture before the scene is drawn, so
  // that the stage shows this frame's picture in this frame: a still preview
  // draws one frame after each scene build, which unbinds the texture.
  DrawStageScreenIfProjected(host);

  const SceneTexture target = g_transition.state == 0 ? PreviewSceneTexture() : TransitionSceneTexture();
  const int32_t gaze[3] = {GetCharacterLookAtFlag(0), GetCharacterLookAtFlag(1), GetCharacterLookAtFlag(2)};
  RenderFrame({target.texture, target.surface}, 0, 0, 255, -1, gaze);
  for (int c = 0; c < kSceneCharacterCount; ++c)
    if (marked & (1u << c)) SetCharacterFlagBit(c, true);

  d->SetRenderTarget(0, target.surface);
  d->SetDepthStencilSurface(GetScreenTargets().lpRenderZ);
  SetPointFilter();
  DisableDepth();
  DisableAlphaBlend();

  DrawDebugLines();
  CopyToBackBuffer();

  host.DrawPictureLayer(0);
  // The captions are laid out in the back buffer's pixels: drawn as they stand.
  DrawDeferredSpritesOnto(g_backBuffer);
  d->SetRenderTarget(0, g_backBuffer);
  host.DrawPictureLayer(1);
  d->EndScene();
  host.SetUpdateEnabled(update);
}

// [SECTION] Transitions and the frame hook

void StartScreenTransition(double time, double duration, double delay, int32_t direction, int32_t style) {
  const double fps = GetPreviewHost().FramesPerSecond();
  const double secondsPerFrame = fps > 0 ? 1.0 / fps : 0.0;
  g_transition.remaining = time * secondsPerFrame;
  g_transition.duration = duration * secondsPerFrame;
  g_transition.delay = delay * secondsPerFrame;
  g_transition.direction = direction;
  g_transition.style = style;
  g_transition.state = 1;
}

void SetScreenTransitionState(int32_t state) { g_transition.state = state; }

ScreenTransition GetScreenTransition() { return g_transition; }

void PreviewFrameCallback() {
  const int32_t waiting = GetCameraItemFrame();
  if (waiting != kNoCameraItemFrame) {
    SetCameraItemCurrentFrame(waiting);
    SetCameraItemFrame(kNoCameraItemFrame);
  }
  if (IsSceneCameraActive()) UpdateSceneCamera();
}

}  // namespace korvel

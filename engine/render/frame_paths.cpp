// The two frame paths after the common opening.
//
// [SECTION] Steps both paths take
// [SECTION] Direct path
// [SECTION] Supersampled path
// [SECTION] Entry point
#include "engine/render/changed_area.h"
#include "engine/render/depth_of_field.h"
#include "engine/graphics/device_holder.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/util/frame_measures.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/frame_scene.h"
#include "engine/render/frame_steps.h"
#include "engine/render/hdr_glare.h"
#include "engine/graphics/main_effect.h"
#include "engine/render/post_tables.h"
#include "engine/render/scene_background.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/render_states.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/screen_targets.h"
#include "engine/graphics/target_quads.h"
#include "engine/scene/billboards.h"
#include "engine/scene/scene_objects.h"
#include "engine/scene/sprites.h"
#include "engine/util/trace.h"
#include "platform/gfx/device.h"

namespace {

using H = CD3DDeviceHolder;

// Tints the full-texture draws below. White multiplies each colour and alpha channel by one, so a
// copied picture keeps its values.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The depth map starts out white, its lightest value. Since the map gets lighter behind the focus
// point, pixels no model covers count as far background.
constexpr uint32_t kDepthMapClear = 0xFFFFFFFFu;
// Projection of the depth-of-field depth map.
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 100000.0f;
// Pi divided by 180, because the projection function takes radians while the scene gives its field
// of view in degrees: 45 degrees becomes 45 * 0.017453292 = 0.7854.
constexpr float kDegreesToRadians = 0.017453292f;

// The comparison and reference are set only when switching on, as they have no effect while the
// test is off. With "greater than 0", a pixel of alpha 0 is dropped and writes neither colour nor
// depth, while one of alpha 1/255 is kept.
void AlphaTest(bool on) {
  if (on) {
    H::SetRenderState(gfx::rs::kAlphaFunc, gfx::cmp::kGreater);
    H::SetRenderState(gfx::rs::kAlphaRef, 0);
  }
  H::SetRenderState(gfx::rs::kAlphaTestEnable, on ? 1 : 0);
}

void SetSelfShadow0(bool on) { MainEffect::SetInt(kFxSelfShadowFLG0, on ? 1 : 0); }

// The scene drawn into the quarter-size HDR target: opaque then translucent,
// with the passes' HDR flag (A) on. Ends after the translucent pass.
void DrawHdrScene(gfx::Device* device, int view, int first, int end, const int32_t* table, const FrameSettings& f) {
  EffectBufferSet& b = GetEffectBuffers();
  MarkFrameStep("hdr scene");
  UpdateCharacterFadeFlag(table);
  device->SetRenderTarget(0, b.m_pSurfScene.surface);
  device->SetDepthStencilSurface(b.lpRenderZ_Scene);
  SetViewportFromSurface(b.m_pSurfScene.surface);
  device->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, GetClearColor(), 1.0f, 0);
  SetDefaultRaster();
  EnableDepth();
  FrameScene::ApplyLight0();
  SetSelfShadow0(f.shadow);
  SetDepthMake(true);
  RenderDrawTablePass(view, first, end, 0, 1, 0, table);
  SetDepthMake(false);
  // The alpha test stays on and depth-make stays off when this function returns. Both frame paths
  // undo the two before they draw the fade layer, and a new caller must do the same.
  AlphaTest(true);
  RenderDrawTablePass(view, first, end, 0, 1, 1, table);
}

// Binds the scene target and its depth, then puts the sprite layer (or the
// clear colour) under the scene: with a partial `area`, only inside its
// rectangle when the layer's kept picture can be laid there (else the area
// becomes whole). False when the full clear failed.
bool BeginSceneTarget(gfx::Device* device, gfx::Surface* target, gfx::Surface* depth, int sprites,
                      ChangedArea* area = nullptr) {
  bool cleared = true;
  // The order of the conditions matters: the kept layer is laid only for a partial area with
  // sprites present. If laying it fails, control drops to the next branch, which marks the area
  // whole and lays the full layer. Here only the depth inside the rectangle is cleared, because
  // the rest of the target is not redrawn.
  if (area && area->partial && sprites > 0 && LaySpriteLayerInside(device, target, area->native)) {
    device->SetDepthStencilSurface(depth);
    device->Clear(1, &area->native, gfx::clear::kZBuffer, 0, 1.0f, 0);
  } else if (sprites > 0) {
    if (area) area->partial = false;
    LaySpriteLayer(device, target);
    device->SetDepthStencilSurface(depth);
    device->Clear(0, nullptr, gfx::clear::kZBuffer, 0, 1.0f, 0);
  } else {
    // With no sprite layer there is no kept picture to put under a partial redraw, so the whole
    // target is cleared. The caller reads the changed flag again at the final draw to the output,
    // so it must pass its own area and not a copy.
    if (area) area->partial = false;
    device->SetRenderTarget(0, target);
    device->SetDepthStencilSurface(depth);
    // This is the one clear whose result is reported. The branches above clear depth alone and
    // return true whatever that clear gives.
    cleared = gfx::Succeeded(
        device->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, GetClearColor(), 1.0f, 0));
  }
  SetViewportFromSurface(target);
  SetPointFilter();
  SetTextureClamp();
  SetDefaultRaster();
  EnableDepth();
  FrameScene::ApplyLight0();
  return cleared;
}

// Opaque pass, sprites and scene objects, translucent pass, billboards and the
// fade layers, into the bound scene target.
void DrawScenePasses(int view, int first, int end, const int32_t* table, const FrameSettings& f) {
  MarkFrameStep("scene");
  SetSelfShadow0(f.shadow);
  SetDepthMake(true);
  RenderDrawTablePass(view, first, end, 0, 0, 0, table);
  // Self-shadow covers the opaque pass alone here, so sprites, scene objects and the translucent
  // pass all start with the flag off. The HDR scene differs: it leaves the flag as set through
  // both of its passes.
  SetSelfShadow0(false);

  // The editors draw their screens over the finished picture and have no scene objects.
  if (!IsEditorFrameMode()) {
    DrawSpritesDirect();
    DrawSceneObjects();
    // Sprites and scene objects are drawn with their own settings, so the technique, filter,
    // raster, depth and light set up by BeginSceneTarget are put back before the translucent
    // models. A state added there that these draws can change belongs here too.
    MainEffect::SetTechnique(kTechT0);
    SetPointFilter();
    SetTextureClamp();
    SetDefaultRaster();
    EnableDepth();
    FrameScene::ApplyLight0();
  }

  SetDepthMake(false);
  AlphaTest(true);
  RenderDrawTablePass(view, first, end, 0, 0, 1, table);
  AlphaTest(false);

  RenderScene();

  SetDepthMake(true);
  SetPointFilter();
  // The fade layers are blended over the finished scene, so the depth test must not hide them
  // behind models already drawn. Depth is enabled again afterwards for whatever follows.
  DisableDepth();
  DrawCharacterFadeLayer(table);
  DisableAlphaBlend();
  EnableDepth();
}

// The HDR objects drawn again over the picture (only materials marked for HDR).
void DrawHdrObjects(int view, int first, int end, const int32_t* table, const FrameSettings& f) {
  MarkFrameStep("hdr objects");
  UpdateCharacterFadeFlag(table);
  SetHdrObjectPassFlag(true);
  MainEffect::SetTechnique(kTechT0);
  SetSelfShadow0(f.shadow);
  EnableDepth();
  SetTextureOnly();
  SetPointFilter();
  SetTextureClamp();
  SetDefaultRaster();
  RenderDrawTablePass(view, first, end, 0, 0, 0, table);
  // The flag has to go off before any later draw-table pass. The depth-of-field step calls the
  // same pass with the same arguments, and only these flags tell the two apart.
  SetHdrObjectPassFlag(false);
}

// The first character entry whose mesh is loaded and visible, else entry 0.
int FocusCharacter(const int32_t* table) {
  // Entries are tried in table order. If the first holds slot 4, which is hidden, and the second
  // holds slot 7, loaded and visible, the result is 7. If none qualifies the first entry is
  // returned unchecked, so the caller must make sure it is not negative.
  for (int i = 0; i < kDrawCharacterCount; ++i) {
    const int s = table[kDrawCharacterFirst + i];
    if (s >= 0 && FrameScene::MeshLoaded(s) && FrameScene::Visible(s)) return s;
  }
  return table[kDrawCharacterFirst];
}

// The blur reads the current picture and writes the other one, since a texture cannot be read
// while it is the render target. The swap then makes the blurred picture current for the next
// step.
void SoftFilter(PicturePair& pair, float radius) {
  BlurPass(radius, pair.Other().surface, pair.Current().texture, pair.Other().texture);
  pair.Swap();
}

}  // namespace

// [SECTION] Steps both paths take

void RunDepthOfFieldStep(int view, int first, int end, const int32_t* table, PicturePair& pair) {
  gfx::Device* device = H::GetDevice();
  ScreenTargets& st = GetScreenTargets();
  RenderTexture& zmap = st.targets[MAIN_FRAME_ZMAP];
  // Both paths may call this step without testing the setting, because it returns here with the
  // pair untouched. The test on the first character entry also guarantees that FocusCharacter's
  // fallback is a valid slot.
  if (!device || !CurrentFrameSettings().depth || table[kDrawCharacterFirst] < 0 || !zmap.surface) return;
  const int focus = FocusCharacter(table);

  // The depth map: 0.5 at the focus point, lighter behind it, darker in front.
  SetDepthOfFieldPassFlag(true);
  MainEffect::SetTechnique(kTechT0);
  SetPointFilter();
  EnableDepth();
  SetDefaultRaster();
  DisableAlphaBlend();
  device->SetRenderTarget(0, zmap.surface);
  device->SetDepthStencilSurface(st.lpRenderZ);
  device->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, kDepthMapClear, 1.0f, 0);

  const d3dx::Vector3 focusPoint = FrameScene::FocusPoint(focus);
  SetDofFocusPoint(focusPoint.x, focusPoint.y, focusPoint.z);
  d3dx::Matrix projection, shift = FrameScene::ViewShiftMatrix(), p, m;
  // Both sides are converted before dividing, as whole-number division would turn 1920 / 1080 into
  // 1 instead of 1.778.
  const float aspect = static_cast<float>(zmap.surface->Desc().width) / static_cast<float>(zmap.surface->Desc().height);
  d3dx::MatrixPerspectiveFovRH(&projection, FrameScene::FieldOfView() * kDegreesToRadians, aspect, kNearPlane,
                               kFarPlane);
  // Vectors are rows here, so the leftmost matrix applies first: view, then projection, then the
  // view shift. Swapping the operands would place the focus point at a depth that does not match
  // the drawn models.
  d3dx::MatrixMultiply(&p, &projection, &shift);
  const d3dx::Matrix view_ = FrameScene::ViewMatrix();
  d3dx::MatrixMultiply(&m, &view_, &p);
  d3dx::Vector4 q;
  // The result is not divided by w, so q.z grows almost linearly with distance. With the near
  // plane at 0.1, a point 10 units in front of the camera gives about 9.9, provided the shift
  // leaves z alone. The depth offset set below is derived from this value, which centres the map
  // on the focus point.
  d3dx::Vec3Transform(&q, &focusPoint, &m);
  MainEffect::SetFloat(kFxDepthMul, kDepthMul);
  MainEffect::SetFloat(kFxDepthAdd, DepthAddForFocus(q.z));
  MainEffect::SetFloat(kFxDepthDiv, kDepthDiv);
  MainEffect::SetFloat(kFxDepthDivAdd, kDepthDivAdd);
  RenderDrawTablePass(view, first, end, 0, 0, 0, table);
  SetDepthOfFieldPassFlag(false);
  // The depth map's depth is of the render size; the pair's own goes back
  // before anything is drawn into the pair, whose pictures are larger when
  // supersampled (a smaller depth surface would keep every later draw into
  // them, the soft filter's too, to its size).
  device->SetDepthStencilSurface(pair.depth);

  // The picture with the depth map in its alpha.
  MainEffect::SetTechnique(kTechAlphaDraw);
  const d3dx::Vector4 white{1, 1, 1, 1};
  MainEffect::SetVector(kFxAlphaDrawColor, &white);
  SetPointFilter();
  DisableDepth();
  SetDefaultRaster();
  DisableAlphaBlend();
  MainEffect::SetTexture(kFxtMask, zmap.texture);
  MainEffect::SetTexture(kFxtSrc, pair.Current().texture);
  DrawTextureToTarget(pair.Other().surface, pair.Current().texture, kWhite, 1, 1);
  pair.Swap();

  // The swap happens only when the pass reports that it drew. Otherwise the current picture stays
  // the one with the depth map in its alpha, and later steps carry on from it.
  if (RenderDepthOfFieldPass(focus, pair.Other().surface, pair.Current().texture)) pair.Swap();
  MainEffect::SetTechnique(kTechT0);
}

// [SECTION] Direct path

uint32_t RenderFrameDirect(const FrameOutput& output, int view, int first, int end, int character,
                           const int32_t gaze[3]) {
  DrawTable table;
  // The opening runs before the device check, so poses, character data and physics still advance
  // when nothing can be drawn. It also starts the interval that each return below closes with
  // MeasureFrameInterval(1).
  RunFrameOpening(view, first, end, character, gaze, table, true);
  gfx::Device* device = H::GetDevice();
  EffectBufferSet& b = GetEffectBuffers();
  ScreenTargets& st = GetScreenTargets();
  const FrameSettings f = CurrentFrameSettings();
  if (!device) return MeasureFrameInterval(1);

  if (f.hdr) {
    DrawHdrScene(device, view, first, end, table, f);
    // Undoes the alpha test and depth-make states that DrawHdrScene leaves behind, before the fade
    // layer goes into the same HDR target. The glare is computed from that target now and composed
    // over the scene later.
    AlphaTest(false);
    SetDepthMake(true);
    DisableDepth();
    SetDefaultRaster();
    DisableAlphaBlend();
    SetTextureOnly();
    SetPointFilter();
    DrawCharacterFadeLayer(table);
    SetLinearFilter();
    MarkFrameStep("hdr glare");
    RunHdrChain();
    DisableDepth();
    SetDefaultRaster();
  }

  // The returned count decides what lies under the scene: above 0 BeginSceneTarget lays the sprite
  // layer, otherwise it clears to the clear colour.
  const int sprites = DrawSpriteLayer(device, true);
  UpdateCharacterFadeFlag(table);
  DisableAlphaBlend();
  SetTextureOnly();

  gfx::Surface* scene = b.MultiSampleTarget;
  if (scene && b.MultiSampleDepth) {
    BeginSceneTarget(device, scene, b.MultiSampleDepth, sprites);
    // The opening switched multisampling off, so the shadow maps and the HDR scene were drawn
    // without it. It is on only while the scene target is drawn, and goes off again before
    // post-processing.
    H::SetRenderState(gfx::rs::kMultisampleAntialias, MultiSampleType != 0 ? 1 : 0);
    DrawScenePasses(view, first, end, table, f);
    if (f.hdr) {
      DisableDepth();
      SetDefaultRaster();
      SetPointFilter();
      // The glare goes over the finished scene first and the HDR objects are drawn after it, so
      // that they end up on top of it.
      ComposeGlare();
      DrawHdrObjects(view, first, end, table, f);
    }
    H::SetRenderState(gfx::rs::kMultisampleAntialias, 0);

    MarkFrameStep("post-processing");
    if (f.softFilter || f.depth || f.blur) {
      PicturePair pair{{st.targets[MAIN_FRAME_DRAW0], st.targets[MAIN_FRAME_DRAW1]}, st.lpRenderZ, 1};
      // The scene target may be multisampled and cannot then be sampled as a texture, so it is
      // first resolved into an ordinary picture. Without any post-processing the same copy goes
      // straight to the output.
      H::StretchRect(scene, nullptr, pair.Current().surface, nullptr, gfx::filter::kPoint);
      device->SetDepthStencilSurface(pair.depth);
      RunDepthOfFieldStep(view, first, end, table, pair);
      if (f.softFilter) SoftFilter(pair, kSoftFilterRadius);
      if (f.blur) {
        // The picture is blended by the constant alpha into what the output already holds.
        // Clearing the output beforehand would remove the earlier picture from the mix.
        EnableAlphaBlend(0);
        SetTextureModulate(1);
        SetTextureOnly();
        MainEffect::SetTechnique(kTechConstantAlpha);
        MainEffect::SetFloat(kFxConstAlpha, GetRenderFloatParam());
        DrawTextureToTarget(output.surface, pair.Current().texture, kWhite, 0, 1);
      } else {
        // Blending must be off here: after the depth-of-field step the picture's alpha can hold
        // the depth map, which would otherwise act as opacity.
        DisableAlphaBlend();
        SetTextureOnly();
        DrawTextureToTarget(output.surface, pair.Current().texture, kWhite, 0, 0);
      }
    } else {
      H::StretchRect(scene, nullptr, output.surface, nullptr, gfx::filter::kPoint);
    }
  } else if (output.surface) {
    // Without a scene target (its creation is not checked) the frame shows
    // the clear colour rather than whatever the output held.
    device->ColorFill(output.surface, nullptr, GetClearColor());
  }

  ClearShaders();
  SetPointFilter();
  device->SetDepthStencilSurface(b.lpRenderZ_Native);
  MarkFrameStep("end");
  return MeasureFrameInterval(1);
}

// [SECTION] Supersampled path

uint32_t RenderFrameSupersampled(const FrameOutput& output, int view, int first, int end, int character,
                                 const int32_t gaze[3]) {
  DrawTable table;
  RunFrameOpening(view, first, end, character, gaze, table, false);
  gfx::Device* device = H::GetDevice();
  EffectBufferSet& b = GetEffectBuffers();
  ScreenTargets& st = GetScreenTargets();
  const FrameSettings f = CurrentFrameSettings();
  if (!device) return MeasureFrameInterval(1);

  if (f.hdr) {
    DrawHdrScene(device, view, first, end, table, f);
    H::SetRenderState(gfx::rs::kZWriteEnable, 1);
    SetDepthMake(true);
    AlphaTest(false);
    SetPointFilter();
    DrawCharacterFadeLayer(table);
  }

  const int sprites = DrawSpriteLayer(device, false);
  UpdateCharacterFadeFlag(table);
  DisableAlphaBlend();
  SetTextureOnly();

  if (!b.m_pTexSceneNative.surface || !b.lpRenderZ_Native) {
    if (output.surface) device->ColorFill(output.surface, nullptr, GetClearColor());
    ClearShaders();
    SetPointFilter();
    return MeasureFrameInterval(1);
  }
  // Planned after the sprite layer is drawn, because the plan takes its count. BeginSceneTarget
  // may still widen the area to the whole picture, so its partial flag is final only after that
  // call.
  ChangedArea area = PlanChangedArea(view, first, end, table, f, b.m_pTexSceneNative.surface, output.surface, sprites);
  if (!BeginSceneTarget(device, b.m_pTexSceneNative.surface, b.lpRenderZ_Native, sprites, &area))
    EngineTrace("レンダリングバッファクリア失敗\n");
  DrawScenePasses(view, first, end, table, f);

  MarkFrameStep("post-processing");
  PicturePair pair{{b.m_pTexSceneNative, b.m_pTexSceneNative2}, b.lpRenderZ_Native, 0};
  const int multiSampleMode = GetMultiSampleFlag();
  // With this mode on, the enlarged picture is scaled down before post-processing; with it off,
  // the last draw to the output does it. The two conditions exclude each other, so the picture is
  // never reduced twice by the anti-alias technique.
  if (multiSampleMode && f.antiAlias) {
    PicturePair resolved{{st.targets[MAIN_FRAME_DRAW0], st.targets[MAIN_FRAME_DRAW1]}, st.lpRenderZ, 0};
    gfx::Surface* target = resolved.Current().surface;
    device->SetDepthStencilSurface(resolved.depth);
    SetViewportFromSurface(target);
    DisableDepth();
    SetDefaultRaster();
    DisableAlphaBlend();
    SetTextureOnly();
    H::SetTexture(1, nullptr);
    SetPointFilter();
    MainEffect::SetTechnique(kTechAntiAlias);
    gfx::Texture* native = pair.Current().texture;
    SetDownsampleOffsets(static_cast<int>(target->Desc().width), static_cast<int>(target->Desc().height),
                         static_cast<int>(native->Width()), static_cast<int>(native->Height()));
    DrawTextureToTarget(target, native, kWhite, 0, 1);
    // From here on the steps work on the render-size pictures and their matching depth surface.
    // Replacing the whole pair keeps pictures and depth together.
    pair = resolved;
  }

  if (f.hdr) {
    SetLinearFilter();
    MarkFrameStep("hdr glare");
    RunHdrChain();
    H::SetRenderState(gfx::rs::kZEnable, 0);
    SetDefaultRaster();
    device->SetRenderTarget(0, pair.Other().surface);
    H::SetTexture(0, pair.Current().texture);
    device->SetDepthStencilSurface(pair.depth);
    // Swapping changes only which picture counts as current; the render target stays bound. The
    // glare and the HDR objects therefore go into the picture that later steps read as current.
    pair.Swap();
    SetPointFilter();
    ComposeGlareOver();
    DrawHdrObjects(view, first, end, table, f);
  } else {
    SetDefaultRaster();
    SetTextureOnly();
  }

  MarkFrameStep("post-processing");
  RunDepthOfFieldStep(view, first, end, table, pair);
  // The radius depends on the mode and the enlargement factor, because the picture may already be
  // reduced or still be at native size at this point.
  if (f.softFilter) SoftFilter(pair, SupersampledSoftFilterRadius(multiSampleMode, AntiAliasFactorX));

  // Blending is off in this draw, so the constant-alpha result is stored in the pair. Mixing with
  // the output's earlier content waits for the final draw, which turns blending on for the same
  // setting.
  if (f.blur) {
    SetPointFilter();
    device->SetDepthStencilSurface(pair.depth);
    SetViewportFromSurface(pair.Other().surface);
    SetTextureOnly();
    DisableAlphaBlend();
    H::SetTexture(1, nullptr);
    DisableDepth();
    SetDefaultRaster();
    MainEffect::SetTechnique(kTechConstantAlpha);
    MainEffect::SetFloat(kFxConstAlpha, GetRenderFloatParam());
    const d3dx::Vector4 white{1, 1, 1, 1};
    MainEffect::SetVector(kFxMonoDrawColor, &white);
    DrawTextureToTarget(pair.Other().surface, pair.Current().texture, kWhite, 0, 1);
    pair.Swap();
  }

  if (output.surface) {
    device->SetRenderTarget(0, output.surface);
    device->SetDepthStencilSurface(st.lpRenderZ);
    SetViewportFromSurface(output.surface);
    DisableDepth();
    SetDefaultRaster();
    if (f.blur) EnableAlphaBlend(0);
    else DisableAlphaBlend();
    SetTextureOnly();
    H::SetTexture(1, nullptr);
    SetPointFilter();
    gfx::Texture* picture = pair.Current().texture;
    if (!multiSampleMode && f.antiAlias) {
      MainEffect::SetTechnique(kTechAntiAlias);
      SetDownsampleOffsets(static_cast<int>(output.surface->Desc().width),
                           static_cast<int>(output.surface->Desc().height), static_cast<int>(picture->Width()),
                           static_cast<int>(picture->Height()));
      // For a partial area only its output rectangle is drawn, and the rest of the output keeps
      // the pixels it has. A null rectangle draws the whole picture.
      DrawTextureToTarget(output.surface, picture, kWhite, 0, 1, area.partial ? &area.output : nullptr);
    } else {
      DrawTextureToTarget(output.surface, picture, kWhite, 0, 0);
    }
    KeepChangedArea(area, output.surface);
  }
  ClearShaders();
  SetPointFilter();
  MarkFrameStep("end");
  return MeasureFrameInterval(1);
}

// [SECTION] Entry point

uint32_t RenderFrame(const FrameOutput& output, int view, int first, int end, int character, const int32_t gaze[3]) {
  BeginChangedAreaFrame();
  // A factor of 1 means the picture is not enlarged, so there is nothing to scale down. The
  // changed-area frame is begun before this choice and so covers both paths.
  if (AntiAliasFactorX == 1) return RenderFrameDirect(output, view, first, end, character, gaze);
  return RenderFrameSupersampled(output, view, first, end, character, gaze);
}

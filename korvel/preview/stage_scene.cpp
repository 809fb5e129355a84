/*
 * Builds the stage in its engine slot from a catalogue record and drives its animation clock. A
 * full load runs under the scene lock: the stage model with its lights, then the effect meshes of
 * the stage's group, then the camera set. Loading depends on a ready flag that the catalogue
 * installation raises and an unload clears. The catalogue is asked from the preview host at each
 * load, so no record is kept between calls. The functions at the end are the steps the catalogue
 * installation calls back to put its content into the scene.
 */
#include "korvel/preview/stage_scene.h"

#include "engine/graphics/engine_state.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/shadow_view_settings.h"
#include "engine/model/mesh/slots/mesh_slot_loading.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/scene/scene_objects.h"
#include "engine/view/lights.h"
#include "korvel/catalog/catalog_install.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/media/voice_segments.h"
#include "korvel/preview/camera_set.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/effect_scene.h"
#include "korvel/preview/preview_host.h"
#include "korvel/preview/preview_limits.h"
#include "korvel/scene/expression_blend.h"
#include "korvel/scene/morph_blend.h"
#include "korvel/scene/scene_slot_map.h"
#include "korvel/scene/scene_state.h"
#include "platform/os/crit_sec.h"

namespace korvel {

namespace {

int32_t g_stageReady = 0;

constexpr int kLoopPlayback = 0;
constexpr int kTempoBase = 120;

// Falls back to the first record when no number matches, so null comes back only for an empty
// list. Of records with the same number the first wins.
const StageRecord* FindStage(const ContentCatalog& catalog, int32_t number) {
  for (const StageRecord& s : catalog.stages)
    if (s.number == number) return &s;
  return catalog.stages.empty() ? nullptr : &catalog.stages.front();
}

}  // namespace

void MarkStageReady() {
  if (!g_stageReady) g_stageReady = 1;
}

int32_t IsStageReady() { return g_stageReady; }

void LoadStage(int32_t stageNumber) {
  if (!g_stageReady) return;
  // The instance goes before the mesh it draws. Both go before the catalogue is asked, so without
  // a catalogue or a stage record the slot ends up empty instead of keeping the old stage.
  DeleteMeshInstance(kStageSlot);
  FreeSkinMeshSlot(kStageSlot);
  const ContentCatalog* catalog = GetPreviewHost().Catalog();
  const StageRecord* stage = catalog ? FindStage(*catalog, stageNumber) : nullptr;
  if (!stage) return;
  GetPreviewHost().ShowStageInTab(*stage);

  LoadSkinMesh(stage->meshPath, kStageSlot, 1);
  SetMeshAnimationPlayback(kStageSlot, kLoopPlayback);
  SetSceneObject(kStageSlot, 0, kSceneObjectDrawGroup, 0, 0, 0, 0, 0, 0, kSceneObjectInstance, kStageSlot);
  SetSceneObjectModes(kStageSlot, 2, 2);
  SetSceneObjectScale(kStageSlot, 1, 1, 1);
  SetInstanceVisible(kStageSlot, 1);
  SetInstanceBaseSpeed(kStageSlot, kStageBaseSpeed);
  // The new stage stands still until PlayStageAnimation starts it.
  PauseInstanceAnimation(kStageSlot);

  SetDirectionalLight(0, stage->light0[0], stage->light0[1], stage->light0[2]);
  SetDirectionalLight(1, stage->light1[0], stage->light1[1], stage->light1[2]);
  // Set A (+80, +104, +128) serves the stage and effects, set B (+84, +108,
  // +132) the characters: WADJ, SIMASIMA and the shadow light distance.
  ShadowViewSettings& lighting = GetShadowViewSettings();
  lighting.objectWadj = stage->lightingA0;
  lighting.characterWadj = stage->lightingB0;
  lighting.objectSimasima = stage->lightingA1;
  lighting.characterSimasima = stage->lightingB1;
  lighting.objectLightDistance = stage->lightingA2;
  lighting.characterLightDistance = stage->lightingB2;

  const bool nearFocus = stageNumber == kNearFocusStages[0] || stageNumber == kNearFocusStages[1];
  SetDepthOfFieldBase(nearFocus ? kNearFocusBase : kDefaultFocusBase);
  // The engine's stage animation already wraps: its set plays as a loop
  // (SetMeshAnimationPlayback above), so the clock needs no looping flag.
}

// Afterwards LoadStage returns at once until MarkStageReady is called again.
void UnloadStage() {
  DeleteMeshInstance(kStageSlot);
  FreeSkinMeshSlot(kStageSlot);
  g_stageReady = 0;
}

void SetStageTempo(int32_t bpm) {
  // The cast keeps the division fractional: 90 / 120 gives 0.75, not 0. At 120 the speed is
  // 0.631578947 / 0.8 = 0.789473684, at 150 it is 0.986842105. LoadStage writes the plain base
  // speed over this value, so the tempo has to be set after a load.
  SetInstanceBaseSpeed(kStageSlot, static_cast<double>(bpm) / kTempoBase * kStageBaseSpeed / 0.8);
}

void RewindStageAnimation() {
  InstanceSetAnimetionOffs(kStageSlot, 0.0);
  PauseInstanceAnimation(kStageSlot);
}

void PlayStageAnimation() {
  PlayInstanceAnimation(kStageSlot);
  SetInstanceTrackEnable(kStageSlot, 0, 1);
}

void PauseStageAnimation() { PauseInstanceAnimation(kStageSlot); }

// The stage's instance has one controller: the time goes to it (track time =
// seconds x 0.79166666, which gives back the caller's frame time).
void SetStageAnimationTime(double seconds) { InstanceSetAnimetionOffs(kStageSlot, seconds); }

int32_t EffectStageKind(int32_t s) {
  // 999 is tested first, because the rule for numbers above 9 would turn it into 998. So 7 gives
  // 6, 10 gives 9 and 4 stays 4.
  if (s == kNoStage) return 0;
  if (s >= kSharedStageKindFirst && s <= kSharedStageKindLast) return kSharedStageKindFirst;
  if (s > kSharedStageKindLast) return s - 1;
  return s;
}

int32_t StageCameraSet(const ContentCatalog& catalog, int32_t stageNumber) {
  for (const StageRecord& s : catalog.stages)
    if (s.number == stageNumber) return s.cameraSet;
  return stageNumber;
}

int32_t EffectGroupOfStage(const ContentCatalog& catalog, int32_t stageNumber) {
  // The mapping works on the camera set, not on the stage number: a stage whose record names
  // camera set 8 gets group 6.
  return EffectStageKind(StageCameraSet(catalog, stageNumber));
}

void PreloadStageEffects(int32_t stageNumber) {
  const ContentCatalog* catalog = GetPreviewHost().Catalog();
  if (!catalog) return;
  const int32_t kind = EffectGroupOfStage(*catalog, stageNumber);
  for (const EffectRecord& e : catalog->effects) {
    if (e.stageKind != kind || e.preloadedMesh == 0) continue;
    if (e.preloadedMesh < kFirstStageEffectMesh || e.preloadedMesh > kLastStageEffectMesh) continue;
    LoadEffectMesh(e.meshPath, kStageEffectMeshBase + e.preloadedMesh);
  }
}

void LoadFullStage(int32_t stageNumber) {
  // Held until the function returns, so a preview frame, which takes the same lock, cannot draw a
  // half-built stage. An early return in LoadStage does not stop the two steps after it.
  CCritSecLock scene(GetPreviewHost().SceneLock());
  LoadStage(stageNumber);
  PreloadStageEffects(stageNumber);
  LoadStageCameraSet();
}

namespace {

void InstallInitialPosition(int character, float x, float y, float z) { StoreCharacterPosition(character, x, y, z); }

void InstallDefaultStage(const ContentCatalog&, int stageNumber) {
  // The flag has to be up first, or LoadStage would do nothing. The catalogue argument is unused:
  // the loaders ask the preview host, which must already answer with the catalogue by now.
  MarkStageReady();
  LoadFullStage(stageNumber);
}

void ResetInstalledCharacters() {
  ResetCharacterExpressions();
  ResetExpressionBlends();
  ResetMorphBlends();
  for (int c = 0; c < 3; ++c) SetCharacterGlobalScale(c, {1, 1, 1});
  ResetCogOffsets();
  ResetMoveOffsets();
  FreeVoiceSegments();
}

}  // namespace

void InstallCatalogSceneSteps() {
  CatalogSceneSteps steps;
  steps.setInitialPosition = InstallInitialPosition;
  steps.loadStage = InstallDefaultStage;
  steps.resetCharacters = ResetInstalledCharacters;
  SetCatalogSceneSteps(steps);
}

}  // namespace korvel

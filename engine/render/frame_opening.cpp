// The opening both frame paths share.
//
// [SECTION] Settings, lights and poses
// [SECTION] Pose pass and physics
// [SECTION] Shadow maps
// [SECTION] The opening in order
#include <cmath>
#include <thread>

#include "engine/character/character_layout.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/render/character_frame_data.h"
#include "engine/graphics/device_holder.h"
#include "engine/render/draw_table.h"
#include "engine/render/frame_renderer.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/util/frame_measures.h"
#include "engine/render/frame_scene.h"
#include "engine/render/frame_steps.h"
#include "engine/util/job_pile.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/render_states.h"
#include "engine/graphics/renderer_state.h"
#include "engine/limits.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/physics/bone_physics.h"
#include "platform/gfx/device.h"
#include "platform/os/crit_sec.h"

namespace {

using H = CD3DDeviceHolder;

constexpr uint32_t kShadowClearColour = 0xFFFFFFFFu;
constexpr float kStageLightSteepening = 5.0f;

// True when any component differs; an unordered comparison (NaN) counts as a
// difference.
bool Differs(const d3dx::Vector3& a, const d3dx::Vector3& b) {
  return !(a.x == b.x) || !(a.y == b.y) || !(a.z == b.z);
}

}  // namespace

// [SECTION] Settings, lights and poses

FrameSettings CurrentFrameSettings() {
  const RenderSettings& s = GetRenderSettings();
  FrameSettings f;
  f.shadow = s.ShadowSetting && ShadowReady;
  f.hdr = s.HdrSetting && HdrReady;
  f.depth = s.DepthSetting && DepthOfFieldReady;
  f.softFilter = s.SoftFilterSetting && AntiAliasReadyA;
  f.antiAlias = s.AntiAliasSetting && AntiAliasReadyB;
  f.blur = s.BlurSetting != 0;
  return f;
}

SavedLights SteepenStageLights() {
  SavedLights saved{FrameScene::GetLight(0), FrameScene::GetLight(1)};
  for (int n = 0; n < 2; ++n) {
    gfx::Light l = n == 0 ? saved.light0 : saved.light1;
    d3dx::Vector3 d{l.direction.x, l.direction.y * kStageLightSteepening, l.direction.z};
    d3dx::Vec3Normalize(&d, &d);
    l.direction = {d.x, d.y, d.z};
    FrameScene::SetLight(n, l);
  }
  return saved;
}

void RestoreLights(const SavedLights& saved) {
  FrameScene::SetLight(0, saved.light0);
  FrameScene::SetLight(1, saved.light1);
}

SavedPose SaveInstancePose(int slot) {
  SavedPose p;
  p.offset = FrameScene::Offset(slot);
  p.rotation = FrameScene::Rotation(slot);
  p.pinned = FrameScene::IsPinned(slot);
  if (p.pinned) p.pin = FrameScene::Pin(slot);
  return p;
}

void RestoreInstancePose(int slot, const SavedPose& pose) {
  FrameScene::SetOffset(slot, pose.offset);
  FrameScene::SetRotation(slot, pose.rotation);
  if (pose.pinned) FrameScene::MovePin(slot, pose.pin);
}

bool ApplyPoseOverride(int slot, int row) {
  const CharacterLayerRow& r = GetCharacterLayerTable().rows[row];
  bool changed = false;
  const d3dx::Vector3 offset = FrameScene::Offset(slot);
  const d3dx::Vector3 wantOffset{r.overridePosition[0], r.overridePosition[1], r.overridePosition[2]};
  if (Differs(offset, wantOffset)) {
    if (FrameScene::IsPinned(slot)) {
      const d3dx::Vector3 pin = FrameScene::Pin(slot);
      FrameScene::MovePin(slot, {pin.x + wantOffset.x - offset.x, pin.y + wantOffset.y - offset.y,
                                 pin.z + wantOffset.z - offset.z});
    }
    FrameScene::SetOffset(slot, wantOffset);
    changed = true;
  }
  const d3dx::Vector3 wantRotation{r.overrideRotation[0], r.overrideRotation[1], r.overrideRotation[2]};
  if (Differs(FrameScene::Rotation(slot), wantRotation)) {
    FrameScene::SetRotation(slot, wantRotation);
    changed = true;
  }
  return changed;
}

// [SECTION] Pose pass and physics

namespace {

// Advances slot's animation by the frame step and poses it without drawing.
void PoseInstance(int view, int slot) {
  const uint8_t wasPoseOnly = FrameScene::IsPoseOnly(slot);
  FrameScene::SetPoseOnly(slot, 1);
  MeshDrawFlags flags;
  flags.advance = 1;
  FrameScene::Draw(view, slot, slot + 1, flags);
  if (!wasPoseOnly) FrameScene::SetPoseOnly(slot, 0);
}

void RunPosePass(int view, int first, int end) {
  for (int s = first; s < end; ++s)
    if (FrameScene::Exists(s) && FrameScene::Kind(s) != kInstanceKindCameraModel) PoseInstance(view, s);
  // The camera-motion model follows what it films: it is posed after everything else.
  for (int s = first; s < end; ++s)
    if (FrameScene::Exists(s) && FrameScene::Kind(s) == kInstanceKindCameraModel) PoseInstance(view, s);
}

bool StillRunning(CGameDataWorkPile* job) { return job && job->IsBusy() && !job->IsDone(); }

// A job of last frame still queued or running, or null.
CGameDataWorkPile* FindRunningJob(int first, int end) {
  for (int s = first; s < end; ++s) {
    CGameDataWorkPile* job = FrameScene::SimulatedPhysicsJob(s);
    if (StillRunning(job)) return job;
  }
  return nullptr;
}

}  // namespace

void FinishPhysicsJobs(int first, int end) {
  // Asleep until a job ends rather than spinning: a spinning user-interface
  // thread takes a processor from the very workers it waits for. A pile whose
  // workers are stopped (or not started) would leave a queued job queued for
  // ever, so its jobs are run here instead; a paused pile cannot be drained at
  // all, and then the caller goes on without waiting rather than hang the
  // user-interface thread.
  CJobPile& pile = GetJobPile();
  for (;;) {
    const uint64_t seen = pile.JobEndCount();
    if (!FindRunningJob(first, end) || pile.IsPaused()) break;
    if (pile.IsStopped() || pile.WorkerCount() == 0) {
      if (!pile.PopAndRun()) break;
      continue;
    }
    pile.WaitForJobEnd(seen);
  }
}

void ReturnInstancePhysicsToRest(int first, int end) {
  FinishPhysicsJobs(first, end);
  for (int s = first; s < end; ++s) {
    CSkinMeshInstance* instance = GetMeshInstance(s);
    CSkinMesh9* mesh = instance && instance->HasPhysics ? instance->GetMesh() : nullptr;
    if (!mesh) continue;
    CCritSecLock lock(mesh->GetLock());
    ReturnPhysicsToRest(mesh->GetFrameRoot());
  }
}

void RunPhysicsStep(int first, int end) {
  // Last frame's jobs are through before this frame's are queued.
  FinishPhysicsJobs(first, end);
  for (int s = first; s < end; ++s) {
    CGameDataWorkPile* job = FrameScene::SimulatedPhysicsJob(s);
    // A job still queued (in a pile that could not be drained) is not queued twice.
    if (!job || job->IsBusy()) continue;
    FrameScene::RestorePhysicsRestPose(s);
    PushJob(job);
  }
  std::this_thread::yield();
}

void RunEditorPhysicsStep(int first, int end, int character) {
  // Every instance collides with the frames of the range's first instance.
  const int32_t colliders[1] = {first};
  const float timeStep = GetPhysicsTimeStep();
  for (int s = first; s < end; ++s) {
    int c = character;
    if (c == -1) c = FrameScene::Exists(s) && FrameScene::Kind(s) == 0 ? FrameScene::Owner(s) : -1;
    if (c < 0 || !FrameScene::Exists(s) || !FrameScene::HasPartType(s, 0)) continue;
    const CharacterRecord* record = GetCharacterSlot(c);
    const float factor = record ? record->FloatAt(chr::kBoneMorphWeight) : 0.0f;
    FrameScene::StepPhysics(s, timeStep, colliders, 1, factor);
  }
}

// [SECTION] Shadow maps

namespace {

// Binds a shadow-map-sized target with the shadow depth and clears both.
void BeginShadowTarget(gfx::Device* device, gfx::Surface* target) {
  device->SetRenderTarget(0, target);
  device->SetDepthStencilSurface(GetEffectBuffers().m_pZ);
  SetViewportFromSurface(target);
  SetDefaultRaster();
  EnableDepth();
  device->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, kShadowClearColour, 1.0f, 0);
}

bool SkipForShadowMaps(int slot, const int32_t* table) {
  if (slot == table[kDrawStageEntry] && !IsStageCharMapEnabled()) return true;
  return FrameScene::CharMap(slot).surface == nullptr;
}

bool IsEntryOf(int slot, const int32_t* table, int firstEntry, int count) {
  for (int i = 0; i < count; ++i)
    if (table[firstEntry + i] == slot) return true;
  return false;
}

// True when some pass of the frame samples the slot's own character map: the
// passes read the maps of the character, kind-3 and effect entries of the
// draw table alone (and the stage's, which SkipForShadowMaps decides). Any
// other slot's map would be drawn for nothing: a part slot behind its
// character's entry (a character spread over part slots would draw itself
// once more for every part it wears), the camera-motion model (drawn without
// self-shadow), the kinds the passes do not draw and the owners beyond their
// kind's entries.
bool ReadsOwnCharacterMap(int slot, const int32_t* table) {
  if (slot == table[kDrawStageEntry]) return true;
  return IsEntryOf(slot, table, kDrawCharacterFirst, kDrawCharacterCount) ||
         IsEntryOf(slot, table, kDrawKind3First, kDrawKind3Count) ||
         IsEntryOf(slot, table, kDrawEffectFirst, kDrawEffectCount);
}

// The drop-shadow casters drawn so far this frame: a caster's draw covers
// every later slot of its character group that shows the same view, kind and
// owner, posed as the caster, so a second draw from such a slot would put the
// same depth into the map again.
class DrawnCasters {
 public:
  bool Covers(int slot) const {
    for (int i = 0; i < m_count; ++i) {
      const Caster& c = m_casters[i];
      if (slot > c.slot && slot < c.end && FrameScene::View(slot) == c.view && FrameScene::Kind(slot) == c.kind &&
          FrameScene::Owner(slot) == c.owner && FrameScene::Character(slot) == c.character)
        return true;
    }
    return false;
  }
  void Add(int slot, int end) {
    if (m_count == kMaxCasters) return;  // only a later duplicate draw is lost
    m_casters[m_count++] = {slot, end, FrameScene::View(slot), FrameScene::Kind(slot), FrameScene::Owner(slot),
                            FrameScene::Character(slot)};
  }

 private:
  struct Caster {
    int slot, end, view, kind, owner, character;
  };
  static constexpr int kMaxCasters = kInstanceSlotCount;
  Caster m_casters[kMaxCasters] = {};
  int m_count = 0;
};

void RenderCharacterMaps(gfx::Device* device, int view, int first, int end, const int32_t* table) {
  MeshDrawFlags flags;
  flags.shadowView = 1;
  for (int s = first; s < end; ++s) {
    if (!FrameScene::Exists(s) || SkipForShadowMaps(s, table) || !ReadsOwnCharacterMap(s, table)) continue;
    const int e = FindCharacterGroupEnd(s, end);
    BeginShadowTarget(device, FrameScene::CharMap(s).surface);
    FrameScene::ApplyLight0();
    if (s == table[kDrawStageEntry]) {
      const SavedLights saved = SteepenStageLights();
      FrameScene::Draw(view, s, e, flags);
      RestoreLights(saved);
    } else {
      FrameScene::Draw(view, s, e, flags);
    }
  }
}

// One caster of the drop-shadow map: a character that fades through its own
// layer at an override pose casts from there (and from its own pose too when
// only one of its two layers is overridden).
void DrawDropShadowCaster(int view, int slot, int end) {
  const int e = FindCharacterGroupEnd(slot, end);
  MeshDrawFlags flags;
  flags.shadowView = 1;
  flags.kind2Light = 1;
  const int c = FrameScene::Character(slot);
  const bool layered = GetCharacterFlagA(c, 0) || GetCharacterFlagA(c, 1);
  const uint8_t override0 = GetCharacterFlagB(c, 0), override1 = GetCharacterFlagB(c, 1);
  if (!layered || (!override0 && !override1)) {
    FrameScene::Draw(view, slot, e, flags);
    return;
  }
  const bool both = override0 && override1;
  if (!both) FrameScene::Draw(view, slot, e, flags);
  const SavedPose saved = SaveInstancePose(slot);
  const bool changed = ApplyPoseOverride(slot, c);
  if (both || changed) FrameScene::Draw(view, slot, e, flags);
  RestoreInstancePose(slot, saved);
}

void RenderStageDropShadow(gfx::Device* device, int view, int first, int end, const int32_t* table) {
  const int stage = table[kDrawStageEntry];
  if (stage < 0) return;
  gfx::Surface* target = FrameScene::DropShadow(stage).surface;
  if (!target) return;
  ClearShaders();
  DisableAlphaBlend();
  SetTextureOnly();
  BeginShadowTarget(device, target);
  const SavedLights saved = SteepenStageLights();
  FrameScene::ApplyLight0();
  // ClearShaders left no technique selected, and the casters draw inside the
  // character technique like every other draw of a model.
  MainEffect::SetTechnique(kTechT0);
  DrawnCasters drawn;
  for (int s = first; s < end; ++s) {
    if (!FrameScene::Exists(s) || SkipForShadowMaps(s, table)) continue;
    const int c = FrameScene::Character(s);
    if (c < 0 || c >= kCharacterLayerRows || drawn.Covers(s)) continue;
    DrawDropShadowCaster(view, s, end);
    // Each caster goes to the rasteriser at once (see RenderDrawTablePass).
    if (CharacterHandOver()) device->Flush();
    drawn.Add(s, FindCharacterGroupEnd(s, end));
  }
  RestoreLights(saved);
}

}  // namespace

// [SECTION] The opening in order

void RunFrameOpening(int view, int first, int end, int character, const int32_t gaze[3], int32_t* table,
                     bool direct) {
  MeasureFrameInterval(0);
  MarkFrameStep("pose");
  BuildDrawTable(table, first, end);
  RunPosePass(view, first, end);
  if (FrameHook hook = GetFrameHook()) hook();
  MarkFrameStep("character data and physics");
  UpdateCharacterFrameData(first, end, character, gaze);
  if (GetEnginePhysicsFlag()) {
    if (IsEditorFrameMode())
      RunEditorPhysicsStep(first, end, character);
    else
      RunPhysicsStep(first, end);
  }
  ApplyCharacterColourLinks(first, end, character);
  MainEffect::SetTechnique(kTechT0);
  if (direct) H::SetRenderState(gfx::rs::kMultisampleAntialias, 0);

  gfx::Device* device = H::GetDevice();
  if (!device || !CurrentFrameSettings().shadow) return;
  MarkFrameStep("shadow maps");
  RenderCharacterMaps(device, view, first, end, table);
  RenderStageDropShadow(device, view, first, end, table);
}

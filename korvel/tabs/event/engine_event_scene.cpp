/*
 * Passes the event page's placement preview on to the project, the engine's character functions,
 * the timeline's motion and the editor windows. It stores pointers and a callback but no scene
 * values, so each query reads the current state. Where the project, the windows or the motion is
 * missing, queries return default values and actions do nothing.
 */
#include "korvel/tabs/event/engine_event_scene.h"

#include "engine/model/instance/instance_slots.h"
#include "korvel/preview/character_scene.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/scene/character_motion.h"

namespace korvel::tabs {
namespace {

bool IsCharacter(int c) { return c >= 0 && c < timeline::kMotionCharacters; }

}  // namespace

EngineEventScene::EngineEventScene(const timeline::CEditData* project, shell::EditorWindowsAccess* windows,
                                   std::function<timeline::CharacterMotion*()> motion)
    : m_project(project), m_windows(windows), m_motion(std::move(motion)) {}

EventPreviewPlacement EngineEventScene::InitialPlacement(int c) const {
  if (!m_project || !IsCharacter(c)) return {};
  const timeline::InitialPlacement& p = m_project->GetInitialPlacement();
  return {p.positions[c][0], p.positions[c][1], p.positions[c][2], p.directions[c]};
}

bool EngineEventScene::SlotInUse(int c) const { return m_project && IsCharacter(c) && m_project->GetHeaderValue(c) != 0; }

std::array<float, 3> EngineEventScene::GroundOffset(int c) const {
  // The motion is asked for at each use and not kept, because the callback answers null while none
  // exists.
  timeline::CharacterMotion* motion = m_motion ? m_motion() : nullptr;
  if (!motion || !IsCharacter(c)) return {};
  const d3dx::Vector3 g = motion->GetCharacterGroundOffset(c);
  return {g.x, g.y, g.z};
}

std::array<float, 3> EngineEventScene::CurrentPosition(int c) const {
  d3dx::Vector3 p{};
  GetCharacterPosition(&p, c);
  return {p.x, p.y, p.z};
}

void EngineEventScene::SetOffset(int c, float x, float y, float z) { SetCharacterOffset(c, x, y, z); }

void EngineEventScene::SetYaw(int c, float yawDegrees, bool keepOther) {
  // The number indexes the body slot table below, so it has to be checked first.
  if (!IsCharacter(c)) return;
  const int slot = timeline::kCharacterBodySlots[c];
  float rotation[3] = {0, 0, 0};
  // The instance takes all three angles at once, so the other two are read back to survive the
  // call; without keepOther they become 0.
  if (keepOther) GetInstanceRotation(slot, rotation);
  SetInstanceRotation(slot, rotation[0], yawDegrees, rotation[2]);
}

float EngineEventScene::DirectionAtCurrentPosition(int c) const {
  timeline::CharacterMotion* motion = m_motion ? m_motion() : nullptr;
  // The position comes from the editor windows and counts as 0 without them.
  return motion && IsCharacter(c) ? motion->GetCharacterDirectionAt(c, Position()) : 0.0f;
}

void EngineEventScene::ApplyStoredOffset(int c) { ApplyCharacterOffset(c); }

void EngineEventScene::RefreshCurrentPosition() {
  if (m_windows) m_windows->RefreshCurrentPositionKeepFocus();
}

void EngineEventScene::PoseCharacterAtCurrentPosition(int c) {
  timeline::CharacterMotion* motion = m_motion ? m_motion() : nullptr;
  if (motion && IsCharacter(c)) motion->PoseCharacterAt(c, Position());
}

void EngineEventScene::RenderPreviewOnce() {
  if (m_windows) m_windows->RenderPreviewOnce();
}

}  // namespace korvel::tabs

/*
 * Carries the slot operations out on the engine and scene, mostly as thin calls that turn result
 * codes into true or false. A character is reached in two ways: loading, position and visibility
 * go by slot, while motion, ground offset and yaw go to the body instance the slot maps to. The
 * body calls check the slot first because it indexes a table; the others pass it on as given.
 */
#include "korvel/tabs/project/engine_character_slots.h"

#include "engine/character/character_database.h"
#include "engine/character/character_files.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_slots.h"
#include "engine/character/wearing_rules.h"
#include "engine/model/instance/instance_slots.h"
#include "korvel/preview/character_scene.h"
#include "korvel/scene/render_state.h"
#include "korvel/timeline/scene/character_motion.h"
#include "korvel/timeline/scene/engine_motion_pose.h"
#include "korvel/timeline/scene/motion_time.h"
#include "platform/os/message_box.h"

namespace korvel::tabs {
namespace {

// Reads the table unchecked, so a caller must test ValidSlot first.
int BodySlot(int slot) { return korvel::timeline::kCharacterBodySlots[slot]; }
bool ValidSlot(int slot) { return slot >= 0 && slot < kCharacterSlotCount; }

}  // namespace

bool EngineCharacterSlotEngine::LoadCharacterFile(int slot, const std::string& path, bool packaged) {
  // An empty path fails before the engine is called. Only a negative result is a failure, so 0
  // counts as loaded.
  return !path.empty() && ::LoadCharacterFileFromDisk(slot, path.c_str(), packaged) >= 0;
}

bool EngineCharacterSlotEngine::LoadCharacterDatabase(int slot, int number) {
  // The leading :: picks the engine function; without it the name would find this member, which
  // would call itself without end.
  return ::LoadCharacterDatabase(slot, number) >= 0;
}

bool EngineCharacterSlotEngine::ReadDressFile(int slot, const std::string& path, bool packaged) {
  return !path.empty() && ::ReadDressFileFromDisk(slot, path.c_str(), packaged) >= 0;
}

bool EngineCharacterSlotEngine::LoadCharacterDatabaseCostume(int slot, int number) {
  // Success is exactly 0 here, not any result from 0 up as with the other loaders.
  return ::LoadDefaultCostume(slot, number) == 0;
}

bool EngineCharacterSlotEngine::IsCharacterDbName(const std::string& name) { return ::IsCharacterDbName(name.c_str()); }

std::string EngineCharacterSlotEngine::GetCharacterName(int slot) {
  const char* name = ::GetCharacterName(slot);
  // A std::string must not be built from a null pointer, so a missing name becomes an empty one.
  return name ? std::string(name) : std::string();
}

int EngineCharacterSlotEngine::GetCharacterDbNumber(int slot) { return ::GetCharacterDbNumber(slot); }

void EngineCharacterSlotEngine::UnloadCharacter(int slot) { korvel::UnloadCharacter(slot); }

void EngineCharacterSlotEngine::ForgetReplacedParts(int slot) {
  SetSlotReplacedFlag(slot, 0, 0);
  SetSlotReplacedFlag(slot, 1, 0);
}

bool EngineCharacterSlotEngine::LoadCharacterEditData(int slot) { return korvel::LoadCharacterEditData(slot); }

void EngineCharacterSlotEngine::SetCharacterVisible(int slot, bool visible) {
  korvel::SetCharacterVisible(slot, visible ? 1 : 0);
}

void EngineCharacterSlotEngine::SetUpIdleMotion(int slot, bool looping) {
  if (!ValidSlot(slot)) return;
  const int body = BodySlot(slot);
  korvel::timeline::EngineMotionPose pose;
  ResetInstanceController(body, nullptr, 6, 6, 0);
  const korvel::timeline::MotionImage idle = pose.ReadMotion(korvel::timeline::kIdleMotionPath);
  // An empty motion skips only the registration; the track, visibility and play steps still run.
  if (!idle.Empty()) pose.RegisterSet(body, korvel::timeline::kIdleMotionPath, idle, nullptr, nullptr, looping);
  pose.SetTrackSet(body, 0, korvel::timeline::kIdleMotionPath);
  pose.SetVisible(body, true);
  pose.PlayAnimation(body);
  pose.FrameFixed(body);
  // Paused last, after playback was started, and by slot where the pose calls take the body.
  korvel::PauseCharacterAnimation(slot, 1);
}

void EngineCharacterSlotEngine::SetCharacterPosition(int slot, float x, float y, float z) {
  korvel::SetCharacterPosition(slot, x, y, z);
}

void EngineCharacterSlotEngine::SetGroundOffset(int slot, float offset) {
  if (ValidSlot(slot)) SetInstanceGroundOffset(BodySlot(slot), offset);
}

void EngineCharacterSlotEngine::SetCharacterYaw(int slot, float degrees) {
  if (!ValidSlot(slot)) return;
  float rotation[3] = {};
  // All three angles are set together, so the current ones are read first: (5, 10, 0) turned to 90
  // becomes (5, 90, 0).
  GetInstanceRotation(BodySlot(slot), rotation);
  SetInstanceRotation(BodySlot(slot), rotation[0], degrees, rotation[2]);
}

void EngineCharacterSlotEngine::ApplyInitialPositionPreset(int preset) { korvel::ApplyInitialPositionPreset(preset); }

void EngineCharacterSlotEngine::GetCharacterPosition(int slot, float* x, float* z) {
  d3dx::Vector3 p{};
  korvel::GetCharacterPosition(&p, slot);
  *x = p.x;
  *z = p.z;
}

void EngineCharacterSlotEngine::AfterCharacterChanged(int slot) {
  // The callback is optional, and calling an empty std::function throws.
  if (m_afterChanged) m_afterChanged(slot);
}

void EngineCharacterSlotEngine::ShowMessage(const std::string& text, const std::string& caption) {
  os::ShowMessageBox(text, caption, os::MB_OK);
}

}  // namespace korvel::tabs

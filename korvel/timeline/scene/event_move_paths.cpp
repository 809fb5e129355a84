// The event move paths of CharacterMotion: the per-frame position and facing
// that each character event gives its character, measured against the
// ground offset of the dance pose at the event.
#include <cstddef>

#include "korvel/timeline/scene/character_motion.h"
#include "korvel/timeline/tracks/frame_keys.h"
#include "korvel/timeline/tracks/play_track_lookup.h"
#include "platform/os/crit_sec.h"

namespace korvel::timeline {
namespace {

// The per-frame arrays of an event hold its length plus its target.
bool HasPaths(const PlayTrackItem& e) {
  const std::size_t need = static_cast<std::size_t>(e.lengthFrames) + 1;
  return e.lengthFrames > 0 && e.framePath && e.frameAux && e.framePath->size() >= need && e.frameAux->size() >= need;
}

}  // namespace

int32_t CharacterMotion::CharacterEventFlag(int entry) const {
  return entry >= 0 && entry < 6 ? m_eventFlags[static_cast<std::size_t>(entry)] : 0;
}

void CharacterMotion::SetAllCharacterEventFlags() { m_eventFlags.fill(1); }

void CharacterMotion::SetEventFlagFor(int c, int shows) {
  m_eventFlags[static_cast<std::size_t>(shows ? c : c + 3)] = 0;
}

void CharacterMotion::BuildEventMovePaths(int c) {
  if (c < 0 || c >= kMotionCharacters) return;
  int shown[kMotionCharacters];
  float direction[kMotionCharacters];
  for (int k = 0; k < kMotionCharacters; ++k) {
    shown[k] = 1;
    direction[k] = m_pose.InitialDirection(k);
    m_pose.SetCharacterPosition(k, m_pose.InitialPosition(k));
    TurnBody(k, direction[k]);
  }
  const int T = m_time.TicksPerFrame();
  CCritSecLock lock(m_pose.CharacterLock(c));
  for (PlayTrackItem& e : m_tables.List(kEventList)) {
    if (!IsCharacterEvent(e, c)) continue;
    if (!e.param2) {
      if (shown[c] != e.param1) SetEventFlagFor(c, e.param1);
      shown[c] = e.param1;
      continue;
    }
    if (!HasPaths(e)) continue;
    std::vector<d3dx::Vector3>& path = *e.framePath;
    std::vector<d3dx::Vector3>& aux = *e.frameAux;
    const std::size_t n = static_cast<std::size_t>(e.lengthFrames);
    const d3dx::Vector3 target = path[n];
    const float targetDirection = aux[n].y;
    const bool turns = e.axis[3] != 0;
    const bool appears = shown[c] != e.param1;
    if (appears) {
      SetEventFlagFor(c, e.param1);
      shown[c] = e.param1;
    }
    if (turns) TurnBody(c, targetDirection);
    EvaluateCharacterMotion(c, (appears ? e.startFrame : e.EndFrame()) * T);
    m_pose.PoseCharacterWithoutDrawing(c);
    const d3dx::Vector3 ground = GetCharacterGroundOffset(c);

    if (appears) {
      // The character shows (or goes) at the target for the whole event.
      d3dx::Vector3 place = ground;
      for (int axis = 0; axis < 3; ++axis) {
        if (e.axis[axis]) SetAxisOf(place, axis, AxisOf(target, axis) - AxisOf(ground, axis));
      }
      if (turns) direction[c] = targetDirection;
      for (std::size_t k = 0; k < n; ++k) {
        path[k] = place;
        aux[k] = {0, direction[c], 0};
      }
      continue;
    }
    // A walk: flagged axes move in equal steps from where the character
    // stands to the target less the ground offset; the others keep the
    // character's placement at the event.
    const d3dx::Vector3 start = GetCharacterPositionAt(c, e.startFrame * T);
    for (std::size_t k = 0; k < n; ++k) {
      const float step = static_cast<float>(k + 1) / static_cast<float>(n);
      d3dx::Vector3 p = start + ground;
      for (int axis = 0; axis < 3; ++axis) {
        if (!e.axis[axis]) continue;
        const float distance = AxisOf(target, axis) - AxisOf(ground, axis) - AxisOf(start, axis);
        SetAxisOf(p, axis, AxisOf(start, axis) + distance * step);
      }
      path[k] = p;
      aux[k] = {0, turns ? direction[c] + (targetDirection - direction[c]) * step : direction[c], 0};
    }
    if (turns) direction[c] = targetDirection;
  }
}

}  // namespace korvel::timeline

// The character-event queries of CharacterMotion: where the events of list
// 13 put a character and which way it faces at a position.
#include <cstddef>

#include "korvel/timeline/scene/character_motion.h"
#include "korvel/timeline/tracks/frame_keys.h"
#include "korvel/timeline/tracks/play_track_lookup.h"
#include "platform/os/crit_sec.h"

namespace korvel::timeline {

bool CharacterMotion::IsCharacterEvent(const PlayTrackItem& event, int c) {
  return event.eventType == 0 && event.param0 == c && !event.IsContentMissing() &&
         !IsPlayTrackRowDisabled(m_model, kEventList, event);
}

d3dx::Vector3 CharacterMotion::GetCharacterPositionAt(int c, int position) {
  if (c < 0 || c >= kMotionCharacters) return {};
  CCritSecLock lock(m_pose.CharacterLock(c));
  d3dx::Vector3 out = m_pose.InitialPosition(c);
  if (position < 0) return out;
  const int T = m_time.TicksPerFrame();
  for (const PlayTrackItem& e : m_tables.List(kEventList)) {
    if (!IsCharacterEvent(e, c) || !e.param2 || e.startFrame * T >= position) continue;
    // A running event in its first frame has no earlier key: it reads its
    // first point rather than the entry before the array.
    const int index = e.EndFrame() * T < position ? e.lengthFrames - 1 : position / T - e.startFrame - 1;
    d3dx::Vector3 key;
    if (!FrameKeyAt(e.framePath, index, &key)) continue;
    for (int axis = 0; axis < 3; ++axis) {
      if (e.axis[axis]) SetAxisOf(out, axis, AxisOf(key, axis));
    }
  }
  return out;
}

float CharacterMotion::GetCharacterDirectionAt(int c, int position) { return DirectionWalk(c, position, false); }

float CharacterMotion::GetCharacterDirectionInterpolatedAt(int c, int position) {
  return DirectionWalk(c, position, true);
}

// The facing after the events with a direction, in list order: an ended
// event gives its target; a running one its key at the frame or, when
// interpolating, a straight line from the facing reached so far.
float CharacterMotion::DirectionWalk(int c, int position, bool interpolate) {
  if (c < 0 || c >= kMotionCharacters) return 0;
  CCritSecLock lock(m_pose.CharacterLock(c));
  float direction = m_pose.InitialDirection(c);
  if (position < 0) return direction;
  const int T = m_time.TicksPerFrame();
  for (const PlayTrackItem& e : m_tables.List(kEventList)) {
    if (!IsCharacterEvent(e, c) || !e.param2 || !e.axis[3]) continue;
    d3dx::Vector3 key;
    if (position >= e.EndFrame() * T) {
      if (FrameKeyAt(e.frameAux, e.lengthFrames, &key)) direction = key.y;
    } else if (position >= e.startFrame * T) {
      const int frame = position / T - e.startFrame;
      if (!interpolate) {
        if (FrameKeyAt(e.frameAux, frame, &key)) direction = key.y;
      } else if (FrameKeyAt(e.frameAux, e.lengthFrames, &key) && e.lengthFrames > 0) {
        direction += (key.y - direction) / e.lengthFrames * (frame + 1);
      }
    }
  }
  return direction;
}

bool CharacterMotion::CharacterEventEndsInsideAnother(const PlayTrackItem* event) {
  if (!event || event->eventType != 0) return false;
  const int c = event->param0;
  if (c < 0 || c >= kMotionCharacters) return false;
  CCritSecLock lock(m_pose.CharacterLock(c));
  for (const PlayTrackItem& other : m_tables.List(kEventList)) {
    if (&other == event || !IsCharacterEvent(other, c) || other.param1 != event->param1) continue;
    if (other.startFrame < event->EndFrame() && other.EndFrame() > event->EndFrame()) return true;
  }
  return false;
}

}  // namespace korvel::timeline

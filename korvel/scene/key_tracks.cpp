#include "korvel/scene/key_tracks.h"

#include "engine/util/math_functions.h"
#include "korvel/scene/scene_limits.h"
#include "platform/os/clock.h"

namespace korvel {

KeyTrackSet::KeyTrackSet(int slotCount) { Create(slotCount); }

void KeyTrackSet::Create(int slotCount) {
  m_slots.clear();
  if (slotCount > 0 && slotCount <= kKeyTrackMaxSlots) m_slots.resize(static_cast<size_t>(slotCount));
}

void KeyTrackSet::Release() { m_slots.clear(); }

bool KeyTrackSet::AppendKey(int slot, double value) {
  if (!Valid(slot)) return false;
  m_slots[static_cast<size_t>(slot)].values.push_back(value);
  return true;
}

bool KeyTrackSet::SetTiming(int slot, uint32_t startMs, uint32_t lengthMs) {
  if (!Valid(slot)) return false;
  KeyTrack& track = m_slots[static_cast<size_t>(slot)];
  track.startMs = startMs;
  track.lengthMs = lengthMs;
  return true;
}

double EvaluateKeyTrack(const KeyTrackSet& tracks, int slot, double t) {
  const KeyTrack* track = tracks.Track(slot);
  if (!track) return 0.0;
  if (t == kKeyTrackNow) {
    // The clock wraps like a 32-bit millisecond count; the difference taken as
    // a signed count survives the wrap, and a start still ahead gives t < 0.
    const int32_t elapsed = static_cast<int32_t>(os::TimeGetTime() - track->startMs);
    t = track->lengthMs == 0 ? 1.0 : static_cast<double>(elapsed) / track->lengthMs;
  }
  const std::vector<double>& v = track->values;
  double value = 0.0;
  if (v.size() == 1) {
    value = v[0];
  } else if (v.size() == 2) {
    value = v[0] + t * (v[1] - v[0]);
  } else if (v.size() > 2) {
    const int count = static_cast<int>(v.size());
    value = CubicSplineAt(v.data(), count, t * (count - 1));
  }
  return static_cast<float>(value);
}

}  // namespace korvel

/*
 * Stores a list of values per slot and picks the kind of curve by how many values the slot holds.
 * Values count as evenly spaced over 0 to 1 in the order they were appended.
 */
#include "korvel/scene/key_tracks.h"

#include "engine/util/math_functions.h"
#include "korvel/scene/scene_limits.h"

namespace korvel {

KeyTrackSet::KeyTrackSet(int slotCount) { Create(slotCount); }

void KeyTrackSet::Create(int slotCount) {
  // Clearing first drops the old values; resize alone would keep them in the slots that remain.
  m_slots.clear();
  if (slotCount > 0 && slotCount <= kKeyTrackMaxSlots) m_slots.resize(static_cast<size_t>(slotCount));
}

void KeyTrackSet::Release() { m_slots.clear(); }

bool KeyTrackSet::AppendKey(int slot, double value) {
  if (!Valid(slot)) return false;
  m_slots[static_cast<size_t>(slot)].push_back(value);
  return true;
}

double EvaluateKeyTrack(const KeyTrackSet& tracks, int slot, double t) {
  const std::vector<double>* keys = tracks.Keys(slot);
  if (!keys) return 0.0;
  const std::vector<double>& v = *keys;
  double value = 0.0;
  if (v.size() == 1) {
    value = v[0];
  } else if (v.size() == 2) {
    value = v[0] + t * (v[1] - v[0]);
  } else if (v.size() > 2) {
    const int count = static_cast<int>(v.size());
    // With 4 values, t = 0.5 becomes position 1.5, between the second and third.
    value = CubicSplineAt(v.data(), count, t * (count - 1));
  }
  return static_cast<float>(value);
}

}  // namespace korvel

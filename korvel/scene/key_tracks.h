// Key tracks: a set of n key slots, each a growable list of values with a
// start time and a length in milliseconds, evaluated as a curve through its
// values (EvaluateKeyTrack). The curve path of the custom camera makes its own
// set for each call, so sets on different threads never meet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvel {

// Passed as the time to evaluate a track at the multimedia clock's "now".
inline constexpr double kKeyTrackNow = -1.0;

// One slot: its values and its timing on the multimedia clock.
struct KeyTrack {
  std::vector<double> values;
  uint32_t startMs = 0;
  uint32_t lengthMs = 0;
};

class KeyTrackSet {
 public:
  // A set of slotCount empty slots (0 when slotCount lies outside 0..256).
  explicit KeyTrackSet(int slotCount = 0);

  // Replaces the set by slotCount empty slots (0 outside 0..256).
  void Create(int slotCount);
  // Frees every slot.
  void Release();

  int SlotCount() const { return static_cast<int>(m_slots.size()); }

  // Appends one value to a slot's list; false for a slot outside the set.
  bool AppendKey(int slot, double value);
  // The slot's start time and length, in milliseconds of the multimedia
  // clock, for an evaluation at kKeyTrackNow; false for a slot outside the set.
  bool SetTiming(int slot, uint32_t startMs, uint32_t lengthMs);

  // The slot; null outside the set.
  const KeyTrack* Track(int slot) const { return Valid(slot) ? &m_slots[static_cast<std::size_t>(slot)] : nullptr; }

 private:
  bool Valid(int slot) const { return slot >= 0 && slot < SlotCount(); }

  std::vector<KeyTrack> m_slots;
};

// The slot's value at t (0..1), or at kKeyTrackNow: t = (now - start) /
// length on the multimedia clock. No values give 0, one value that value, two
// values the straight line from the first to the second, more the natural
// cubic spline through them at t x (count - 1) (the engine's spline takes up
// to 101 values; a longer list gives its last value). The result is rounded to
// float32. A slot outside the set gives 0; a track of length 0 evaluated at
// "now" counts as ended (t = 1).
double EvaluateKeyTrack(const KeyTrackSet& tracks, int slot, double t);

}  // namespace korvel

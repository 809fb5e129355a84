// Key tracks: a set of n key slots, each a growable list of values evaluated
// as a curve through its values (EvaluateKeyTrack). The curve path of the
// custom camera makes its own set for each call, so sets on different threads
// never meet. The slots keep no start time or length: nothing evaluates a
// track at the clock's "now", so the evaluation takes its time in 0..1 only.
#pragma once

#include <cstddef>
#include <vector>

namespace korvel {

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

  // The slot's values; null outside the set.
  const std::vector<double>* Keys(int slot) const {
    return Valid(slot) ? &m_slots[static_cast<std::size_t>(slot)] : nullptr;
  }

 private:
  bool Valid(int slot) const { return slot >= 0 && slot < SlotCount(); }

  std::vector<std::vector<double>> m_slots;
};

// The slot's value at t (0..1): no values give 0, one value that value, two
// values the straight line from the first to the second, more the natural
// cubic spline through them at t x (count - 1) (the engine's spline takes up
// to 101 values; a longer list gives its last value). The result is rounded to
// float32. A slot outside the set gives 0.
double EvaluateKeyTrack(const KeyTrackSet& tracks, int slot, double t);

}  // namespace korvel

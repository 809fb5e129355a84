#pragma once
// Which effect item each of the scene's effect instances shows: the scene
// build fills it when it poses the effects at a position, and a playing run
// takes instances from it and gives them back as effects start and end, so
// that both always agree on what is loaded where.
#include <array>
#include <cstdint>

namespace korvel::timeline {

// The effect instances the scene has; an eleventh effect at once is not shown.
inline constexpr int kSceneEffectInstances = 10;

class EffectSlots {
 public:
  EffectSlots() { m_items.fill(-1); }

  // The effect item (its index in the effect list) instance n shows; -1 for
  // none or an n outside the instances.
  int32_t ItemAt(int n) const { return Valid(n) ? m_items[static_cast<std::size_t>(n)] : -1; }
  // The instance showing the item, or the first free one for -1; -1 when there is none.
  int SlotOf(int32_t item) const {
    for (int n = 0; n < kSceneEffectInstances; ++n)
      if (m_items[static_cast<std::size_t>(n)] == item) return n;
    return -1;
  }
  // Instance n shows the item (-1: none); an n outside the instances is ignored.
  void Set(int n, int32_t item) {
    if (Valid(n)) m_items[static_cast<std::size_t>(n)] = item;
  }

 private:
  static bool Valid(int n) { return n >= 0 && n < kSceneEffectInstances; }

  std::array<int32_t, kSceneEffectInstances> m_items;
};

}  // namespace korvel::timeline

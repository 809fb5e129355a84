#include "engine/character/part_conflicts.h"

#include <initializer_list>
#include <vector>

#include "engine/character/character_slots.h"
#include "engine/character/part_category.h"
#include "engine/character/part_slots.h"
#include "engine/character/parts_database.h"
#include "engine/character/wearing_rules.h"
#include "engine/util/trace.h"

namespace {

// A worn part found to clash; index is the accessory entry, -1 for a costume piece.
struct Clash {
  int category;
  int32_t part;
  int index;
};

// Categories 16..19 name the same costume pieces as 12..15.
int PieceCategory(int category) { return category >= 16 && category <= 19 ? category - 4 : category; }

// Bit of a category in the costume order or the accessory order, -1 when it
// is in neither (face and hair parts are never cared about).
int ClashBit(int category) {
  category = PieceCategory(category);
  for (int i = 0; i < 7; ++i) {
    if (kCostumeClashOrder[i] == category) return i;
  }
  return AccessoryIndex(category);
}

// True when `carer` (of carerCategory) cannot be worn with `other`, of
// otherCategory: its compatibility attribute for that category is 0 or shares
// a bit with the other's layer bits.
bool Incompatible(int carerCategory, int32_t carer, int otherCategory, int32_t other) {
  const int32_t compat = GetCompatBits(otherCategory, 0, carerCategory, carer);
  return compat == 0 || (compat & GetPartAttr5(0, otherCategory, other)) != 0;
}

class ClashScan {
 public:
  ClashScan(int slot, int category, int32_t part, bool stopAtFirst)
      : m_slot(slot), m_category(category), m_part(part), m_stop(stopAtFirst) {}

  // Collects every clash (or only the first one).
  void Run() {
    Forward();
    if (!Done()) Backward();
  }
  const std::vector<Clash>& Clashes() const { return m_clashes; }

 private:
  bool Done() const { return m_stop && !m_clashes.empty(); }
  bool IsSelf(int category, int32_t part) const {
    return part == m_part && PieceCategory(category) == PieceCategory(m_category);
  }
  void Add(int category, int32_t part, int index) {
    for (const Clash& c : m_clashes) {
      if (c.category == category && c.index == index && c.part == part) return;
    }
    m_clashes.push_back({category, part, index});
  }

  void Forward() {
    const int32_t costumeMask = GetPartAttr8(0, m_category, m_part);
    for (int bit = 0; bit < 7 && !Done(); ++bit) {
      if (!(costumeMask & (1 << bit))) continue;
      const int h = kCostumeClashOrder[bit];
      const int32_t worn = GetSlotPart(m_slot, h, 0, true);
      if (worn == kNoPart || IsSelf(h, worn)) continue;
      if (Incompatible(m_category, m_part, h, worn)) Add(h, worn, -1);
    }
    const int32_t accessoryMask = GetPartAttr16(0, m_category, m_part);
    for (int bit = 0; bit < 6 && !Done(); ++bit) {
      if (!(accessoryMask & (1 << bit))) continue;
      const int h = kAccessoryClashOrder[bit];
      const int count = GetAccessoryCount(m_slot, h);
      for (int i = 0; i < count && !Done(); ++i) {
        const int32_t worn = GetAccessory(m_slot, h, i);
        if (worn == kNoPart || IsSelf(h, worn)) continue;
        if (Incompatible(m_category, m_part, h, worn)) Add(h, worn, i);
      }
    }
  }

  // Worn parts that care about the tested part's category, tested the other way round.
  void Backward() {
    const int bit = ClashBit(m_category);
    if (bit < 0) return;
    const bool costume = !IsAccessoryCategory(m_category);
    auto cares = [&](int h, int32_t worn) {
      const int32_t mask = costume ? GetPartAttr8(0, h, worn) : GetPartAttr16(0, h, worn);
      return (mask & (1 << bit)) != 0;
    };
    for (int h : kCostumeClashOrder) {
      if (Done()) return;
      const int32_t worn = GetSlotPart(m_slot, h, 0, true);
      if (worn == kNoPart || IsSelf(h, worn) || !cares(h, worn)) continue;
      if (Incompatible(h, worn, m_category, m_part)) Add(h, worn, -1);
    }
    for (int h : kAccessoryClashOrder) {
      const int count = GetAccessoryCount(m_slot, h);
      for (int i = 0; i < count; ++i) {
        if (Done()) return;
        const int32_t worn = GetAccessory(m_slot, h, i);
        if (worn == kNoPart || IsSelf(h, worn)) continue;
        EngineTrace("noselinfo[%08x,%08x,%08x,%08x]", static_cast<unsigned>(GetPartAttr8(0, h, worn)),
                    static_cast<unsigned>(GetPartAttr16(0, h, worn)), static_cast<unsigned>(m_category),
                    static_cast<unsigned>(m_part));
        if (!cares(h, worn)) continue;
        EngineTrace("in back delete");
        if (Incompatible(h, worn, m_category, m_part)) Add(h, worn, i);
      }
    }
  }

  int m_slot;
  int m_category;
  int32_t m_part;
  bool m_stop;
  std::vector<Clash> m_clashes;
};

// Takes off or hides the clashing parts; true when anything changed.
bool TakeOff(int slot, const std::vector<Clash>& clashes) {
  bool changed = false;
  bool rebuild[6] = {};
  for (const Clash& c : clashes) {
    EngineTrace("排除[%d,%d,%d]", c.category, c.part, c.index);
    if (c.index >= 0) {
      SetSlotPart(slot, c.category, c.index, kNoPart);
      rebuild[AccessoryIndex(c.category)] = true;
      changed = true;
    } else if (c.category == 12 || c.category == 20) {
      // Inner wear is never taken off by a clash, only drawn transparent.
      if (!IsPartTransparent(slot, c.category)) {
        EngineTrace("透明化開始[%d]", c.category);
        SetPartTransparent(slot, c.category);
        changed = true;
      }
    } else {
      SetSlotPart(slot, c.category, 0, kNoPart);
      changed = true;
    }
  }
  for (int a = 0; a < 6; ++a) {
    if (rebuild[a]) RebuildAccessoryList(slot, kAccessoryClashOrder[a]);
  }
  return changed;
}

}  // namespace

int ResolveConflicts(int slot, int category, int32_t part, int apply) {
  if (!GetCharacterSlot(slot) || !IsPartCategory(category) || part == kNoPart) return 0;
  ClashScan scan(slot, category, part, apply == 0);
  scan.Run();
  if (apply == 0) return scan.Clashes().empty() ? 0 : 1;
  return TakeOff(slot, scan.Clashes()) ? 1 : 0;
}

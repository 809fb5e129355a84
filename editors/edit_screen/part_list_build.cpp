// Building a part list from the parts database: which parts are offered for
// the character, one entry per dependent-accessory group, and their order.
#include <algorithm>
#include <bit>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/part_list.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_record.h"
#include "engine/character/part_slots.h"
#include "engine/character/parts_database.h"
#include "engine/character/wearing_rules.h"

namespace {

// Turns the records of one category into the entries a list displays, and answers questions about
// the finished list. BuildPartList empties the list, walks the part numbers in ascending order,
// collects entries and requirement groups, counts the accessory limit and then sorts. The groups
// are filled together with the entries and are read again by ComputeAccessoryLimit, so both must
// come from the same build. Building leaves every entry unworn; MarkWornEntries adds the worn
// flags and colours afterwards and can be repeated without a rebuild.
constexpr int kFirstCostumeCategory = 12;
constexpr int kFirstAccessoryCategory = 23;
constexpr int kLastAccessoryCategory = 28;

// Record fields the lists read: attributes of the part record.
constexpr int kAttrPriority = 0;         // thumbnail display priority (byte 68)
constexpr int kAttrDependent = 2;        // dependent-accessory flag (76)
constexpr int kAttrDependedCategory = 3; // (80)
constexpr int kAttrCategoryBits = 5;     // part-category value (88)
constexpr int kAttrCharacter = 6;        // character category (92)
constexpr int kAttrGroup = 23;           // requirement group number (1824)
constexpr int kAttrCostumeEditorHidden = 24;  // not offered by the costume editor (1828)
constexpr int kMaxAccessoryLimit = 5;

bool IsAccessory(int category) { return category >= kFirstAccessoryCategory && category <= kLastAccessoryCategory; }

const PartRecord* PresentRecord(int category, int part) {
  const PartRecord* r = GetPartRecord(0, category, part);
  return IsPartRecordEmpty(r) ? nullptr : r;
}

int ColourCount(const PartRecord* r) {
  const int32_t n = r->Int32At(part::kVariationCount);
  // Keeps the count in 1..kMaxColourThumbnails, so a record with no variations still has one
  // colour.
  return n <= 0 ? 1 : std::min<int32_t>(n, kMaxColourThumbnails);
}

// The key of the last sort: satisfied entries and ordinary ones before placeholders.
int SatisfiedKey(const PartListEntry& e) { return e.group != 0 ? e.satisfied : 1; }

}  // namespace

// The valid field stays 0, which tells this placeholder from a built entry. Lookups return it
// instead of failing, so callers can read its fields without a null check.
PartListEntry DefaultPartEntry(int slot, int category) {
  PartListEntry e{};
  e.slot = slot;
  e.category = category;
  e.part = kNoListPart;
  e.costumeType = 1;
  return e;
}

void ResetRequirementGroups(PartList& list) {
  list.entries.clear();
  for (RequirementGroup& g : list.groups) {
    g.taken = 0;
    g.satisfied = -1;
    g.triples.clear();
  }
}

bool BuildPartList(PartList& list, int slot, int category, bool loadThumbnails) {
  // Comes before the range check so that a refused slot or category also leaves the list empty.
  ResetRequirementGroups(list);
  if (slot < 0 || slot >= kCharacterSlotCount || category <= 2 || category >= kListCategoryCount) return false;
  list.slot = slot;
  list.category = category;
  list.texture = category;
  const int32_t character = GetCharacterDbNumber(slot);

  for (int part = 0; part < kListPartNumbers; ++part) {
    const PartRecord* r = PresentRecord(category, part);
    if (!r) continue;
    if (EditScreen::Description().costumeEditorLists && GetPartAttribute(r, kAttrCostumeEditorHidden) != 0)
      continue;
    if (loadThumbnails) EditScreen::LoadPartThumbnail(slot, category, part);
    PartListEntry e{};
    e.valid = 1;
    e.slot = slot;
    e.category = category;
    e.part = part;
    e.priority = GetPartAttribute(r, kAttrPriority);
    e.priorityMark = e.priority == kPriorityMark ? 1 : 0;
    e.characterCategory = GetPartAttribute(r, kAttrCharacter);
    e.ownCharacter = e.characterCategory == character ? 1 : 0;

    // These entries keep costumeType, colourCount, partCategoryBits and group at 0.
    if (category < kFirstCostumeCategory) {
      // Face and hair: only parts of no particular character.
      if (e.characterCategory == 0) list.entries.push_back(e);
      continue;
    }
    e.costumeType = 1;
    e.colourCount = ColourCount(r);
    e.partCategoryBits = GetPartAttribute(r, kAttrCategoryBits);

    if (GetPartAttribute(r, kAttrDependent) == 0) {
      if (loadThumbnails) EditScreen::LoadColorThumbnails(slot, category, part, e.colourCount);
      list.entries.push_back(e);
      continue;
    }

    // A dependent accessory, offered once per requirement group.
    const int dependedCategory = GetPartAttribute(r, kAttrDependedCategory);
    const int dependedPart = ResolvePartReference(0, category, part);
    // The needed part must lie in a category below the costume ones and have a record; otherwise
    // the accessory is not offered.
    if (dependedCategory >= kFirstCostumeCategory || !PresentRecord(dependedCategory, dependedPart)) continue;
    const int g = GetPartAttribute(r, kAttrGroup);
    // A group number outside the group table cannot be kept: such a record is
    // not offered (its group could not be tracked).
    if (g < 0 || g >= kRequirementGroups) continue;
    RequirementGroup& group = list.groups[g];
    // The character wears the needed part, so this variant becomes its group's entry. Suppose
    // group 5 has parts 10, 11 and 12 and only the need of 11 is met. Part 10 enters as a
    // placeholder, 11 overwrites it in place, and 12 is only noted in the triples. If several
    // variants are satisfied, the last one stays.
    if (GetCharacterPartNumber(slot, dependedCategory, 0, false) == dependedPart) {
      // Group 0 means no group, so its satisfied accessories never replace one another and each
      // gets its own entry.
      const bool wasTaken = g != 0 && group.taken != 0;
      group.taken = 1;
      group.triples.push_back({slot, category, part});
      // The index of this variant in triples, unsatisfied ones included: 1 for part 11 in the
      // example above. Any value from 0 up marks the group as satisfied.
      group.satisfied = static_cast<int32_t>(group.triples.size()) - 1;
      e.satisfied = 1;
      e.group = g;
      if (loadThumbnails) EditScreen::LoadColorThumbnails(slot, category, part, e.colourCount);
      PartListEntry* previous = wasTaken ? FindEntryByGroup(list, g) : nullptr;
      if (previous) {
        *previous = e;
      } else {
        list.entries.push_back(e);
      }
    } else {
      // Without a group there is no other variant to stand for, so an unsatisfied accessory is
      // left out.
      if (g == 0) continue;
      const bool wasTaken = group.taken != 0;
      group.taken = 1;
      group.triples.push_back({slot, category, part});
      // The first variant already represents the group. Later unsatisfied ones are only
      // remembered, and a satisfied entry is not overwritten by them.
      if (wasTaken) continue;
      e.group = g;
      e.satisfied = 0;
      if (loadThumbnails) EditScreen::LoadColorThumbnails(slot, category, part, e.colourCount);
      list.entries.push_back(e);
    }
  }

  // Must stay ahead of the sorts: the count takes entries with several bits in list order, so
  // another order can give another limit. Bits 3, 6, 12 in that order count two, while 6, 3, 12
  // count one.
  list.accessoryLimit = ComputeAccessoryLimit(list);
  // Stable sorts: the last decides first, the earlier ones order its ties.
  auto& v = list.entries;
  std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.priority > b.priority; });
  if (category >= kFirstCostumeCategory) {
    std::stable_sort(v.begin(), v.end(),
                     [](const auto& a, const auto& b) { return a.characterCategory < b.characterCategory; });
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.ownCharacter > b.ownCharacter; });
    // The resulting order is satisfied before placeholder, own character first, lower character
    // category, higher priority, and last the order of building. Swapping two of these sorts
    // changes which key wins.
    std::stable_sort(v.begin(), v.end(),
                     [](const auto& a, const auto& b) { return SatisfiedKey(a) > SatisfiedKey(b); });
  }
  return true;
}

// Estimates how many accessories fit together by treating each category bit as a place that can be
// filled once. For entries with bits 0, 1, 1, 6 and 3, the first pass counts one for the 0 and one
// for the shared bit 1. The second adds one for 6, and 3 is refused because its bits are taken, so
// the limit is 3.
int ComputeAccessoryLimit(const PartList& list) {
  if (list.category < kFirstAccessoryCategory) return 1;
  auto counts = [&](const PartListEntry& e) {
    if (e.group == 0) return true;
    return e.group > 0 && e.group < kRequirementGroups && list.groups[e.group].satisfied >= 0;
  };
  auto bitCount = [](int32_t bits) { return std::popcount(static_cast<uint32_t>(bits)); };
  int n = 0;
  uint32_t taken = 0;
  for (const PartListEntry& e : list.entries) {
    if (!counts(e)) continue;
    if (e.partCategoryBits == 0) ++n;
    if (bitCount(e.partCategoryBits) == 1) taken |= static_cast<uint32_t>(e.partCategoryBits);
  }
  n += std::popcount(taken);
  // A separate pass, because every single bit must be taken before an entry with several bits is
  // tried, wherever it stands in the list.
  for (const PartListEntry& e : list.entries) {
    const uint32_t bits = static_cast<uint32_t>(e.partCategoryBits);
    if (!counts(e) || bitCount(e.partCategoryBits) < 2 || (bits & taken) != 0) continue;
    taken |= bits;
    ++n;
  }
  return std::min(n, kMaxAccessoryLimit);
}

PartListEntry GetPartListEntry(const PartList& list, int n) {
  if (n < 0 || n >= static_cast<int>(list.entries.size())) return DefaultPartEntry(list.slot, list.category);
  return list.entries[n];
}

PartListEntry GetPagePartEntry(const PartList& list, int k) {
  if (k < 0 || k >= list.rows * list.columns) return DefaultPartEntry(list.slot, list.category);
  // Cell numbers run along the rows from the first visible one: with 2 columns and firstRow 3,
  // cell 1 is entry 7. Cells past the last entry give the default entry.
  return GetPartListEntry(list, k + list.columns * list.firstRow);
}

PartListEntry GetDefaultPartEntry(const PartList& list, int index) {
  // Accessories may have several defaults; every other category has one.
  if (!IsAccessory(list.category) && index != 0) return DefaultPartEntry(list.slot, list.category);
  int seen = 0;
  for (const PartListEntry& e : list.entries) {
    if (e.priorityMark != 1 || e.ownCharacter != 1) continue;
    // Only qualifying entries advance the counter, so index 1 is the second default in display
    // order, not the second entry.
    if (seen++ == index) return e;
  }
  return DefaultPartEntry(list.slot, list.category);
}

// Ordinary entries carry group 0, so a search for 0 finds the first of them; pass a real group
// number.
const PartListEntry* FindEntryByGroup(const PartList& list, int group) {
  for (const PartListEntry& e : list.entries)
    if (e.group == group) return &e;
  return nullptr;
}

// The pointer leads into the entries vector and is lost once an entry is added, the list is sorted
// or it is rebuilt.
PartListEntry* FindEntryByGroup(PartList& list, int group) {
  return const_cast<PartListEntry*>(FindEntryByGroup(static_cast<const PartList&>(list), group));
}

int GetEntryCount(const PartList& list) { return static_cast<int>(list.entries.size()); }

int GetRowCount(const PartList& list) {
  const int columns = list.columns > 0 ? list.columns : kListColumns;
  // Rounds up so that a partly filled last row counts: 7 entries in 2 columns make 4 rows, and an
  // empty list has 0.
  return (GetEntryCount(list) + columns - 1) / columns;
}

void MarkWornEntries(PartList& list) {
  const int slot = list.slot, category = list.category;
  const bool accessory = IsAccessory(category);
  if (accessory) RebuildAccessoryList(slot, category);
  // At least one pass is made even when no accessory is worn, because the first pass is the one
  // that clears old marks.
  const int count = accessory ? std::max(1, GetAccessoryCount(slot, category)) : 1;
  for (int i = 0; i < count; ++i) {
    const int32_t worn = GetCharacterPartNumber(slot, category, i, true);
    for (PartListEntry& e : list.entries) {
      if (e.part == worn) {
        e.worn = 1;
        if (e.costumeType)
          e.colour = accessory ? GetCharacterAccessoryVariation(slot, category, i)
                               : GetCharacterPartVariation(slot, category);
      } else if (i == 0) {
        // Only the first pass clears. With parts 4 and 9 worn, pass 0 marks 4 and clears the rest,
        // and pass 1 marks 9; clearing there too would remove the mark of 4. The colour is left as
        // it was, so it has meaning only while worn is 1.
        e.worn = 0;
      }
    }
  }
}

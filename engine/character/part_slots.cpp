/*
 * Turns a slot, a category and sometimes an index into an int32 position in the slot's character
 * record, and reads or changes the worn part there. Setters write the record directly, while part
 * and variation reads go through the character slot getters. An accessory list is a pair of
 * parallel arrays, parts and variations, with a count that appending, removing and clearing keep
 * in step. The replaced flags are kept outside the record, in a static table indexed by slot.
 */
#include "engine/character/part_slots.h"

#include <initializer_list>
#include <algorithm>

#include "engine/character/character_slots.h"
#include "engine/character/part_category.h"
#include "engine/character/parts_database.h"

namespace {

using namespace chr;

constexpr int kReplacedFlagCount = 2;
int g_replaced[kCharacterSlotCount][kReplacedFlagCount];

// Categories 16..19 name the same costume pieces as 12..15.
int PieceCategory(int category) { return category >= 16 && category <= 19 ? category - 4 : category; }

// Valid for categories 23..28 only: a smaller one would wrap to a huge value in the cast, so
// callers check the category first.
size_t ListOffset(int category) { return AccessoryList(static_cast<size_t>(category - 23)); }
size_t EntryOffset(int category, int index) { return ListOffset(category) + static_cast<size_t>(index) * 4; }
size_t VariationOffset(int category, int index) {
  return ListOffset(category) + kAccessoryVariations + static_cast<size_t>(index) * 4;
}
size_t CountOffset(int category) { return ListOffset(category) + kAccessoryCount; }

// Null for a wrong category as well as for a missing slot, so one test in the callers covers both.
CharacterRecord* AccessorySlot(int slot, int category) {
  return IsAccessoryCategory(category) ? GetCharacterSlot(slot) : nullptr;
}

bool IsEntryIndex(int index) { return index >= 0 && index < static_cast<int>(kAccessoryPerList); }

}  // namespace

int32_t GetSlotPart(int slot, int category, int index, bool effective) {
  return GetCharacterPartNumber(slot, PieceCategory(category), index, effective);
}

int32_t GetSlotPartDirect(int slot, int category) { return GetSlotPart(slot, category, 0, false); }

// Finds the field's offset first and stores once at the end, so a refused target leaves the record
// unchanged. The number is not looked up in the parts database.
int32_t SetSlotPart(int slot, int category, int index, int32_t number) {
  CharacterRecord* r = GetCharacterSlot(slot);
  if (!r) return kNoPart;
  category = PieceCategory(category);
  size_t off;
  // A zero offset means the category is not a face part, so zero serves as the test here.
  if (FaceSlotPartOffset(category) != 0) {
    if (index < 0 || index >= static_cast<int>(kFaceSlotCount)) return kNoPart;
    off = FaceSlot(static_cast<size_t>(index)) + FaceSlotPartOffset(category);
  } else if (category == 7) {
    off = kMolePart;
  } else if (category >= 8 && category <= 11) {
    // Four consecutive int32 fields: category 10 is stored at kHair + 8.
    off = kHair + static_cast<size_t>(category - 8) * 4;
  } else if (CostumePieceIndex(category) >= 0) {
    off = CostumePiecePart(static_cast<size_t>(CostumePieceIndex(category)));
  } else if (IsAccessoryCategory(category) && IsEntryIndex(index)) {
    // The index is checked against the list's capacity, not its count, and storing here does not
    // change the count.
    off = EntryOffset(category, index);
  } else {
    return kNoPart;
  }
  r->SetInt32At(off, number);
  return number;
}

int32_t SetSlotPartDirect(int slot, int category, int32_t number) { return SetSlotPart(slot, category, 0, number); }

int32_t GetCostumeVariation(int slot, int category) { return GetCharacterPartVariation(slot, category); }

void SetCostumeVariation(int slot, int category, int32_t variation) {
  CharacterRecord* r = GetCharacterSlot(slot);
  const int i = CostumePieceIndex(category);
  if (r && i >= 0) r->SetInt32At(CostumePieceVariation(static_cast<size_t>(i)), variation);
}

int GetAccessoryCount(int slot, int category) {
  const CharacterRecord* r = AccessorySlot(slot, category);
  return r ? AccessoryCountOf(*r, AccessoryIndex(category)) : 0;
}

int32_t GetAccessory(int slot, int category, int index) { return GetCharacterAccessoryPart(slot, category, index); }

int32_t GetAccessoryVariation(int slot, int category, int index) {
  return GetCharacterAccessoryVariation(slot, category, index);
}

void SetAccessoryVariation(int slot, int category, int index, int32_t variation) {
  CharacterRecord* r = AccessorySlot(slot, category);
  if (r && IsEntryIndex(index)) r->SetInt32At(VariationOffset(category, index), variation);
}

// Searches the counted entries only and returns the lowest index when a part is listed twice.
int FindAccessory(int slot, int category, int32_t part) {
  const int count = GetAccessoryCount(slot, category);
  for (int i = 0; i < count; ++i) {
    if (GetAccessory(slot, category, i) == part) return i;
  }
  return -1;
}

int RemoveAccessory(int slot, int category, int index) {
  CharacterRecord* r = AccessorySlot(slot, category);
  const int count = GetAccessoryCount(slot, category);
  if (!r || index < 0 || index >= count) return 0;
  // Moves upward so that each entry is copied before it is overwritten. With count 3 and index 0,
  // entries 1 and 2 move to 0 and 1, entry 2 is emptied and the count becomes 2. Removing the last
  // entry skips the loop.
  for (int i = index; i + 1 < count; ++i) {
    r->SetInt32At(EntryOffset(category, i), r->Int32At(EntryOffset(category, i + 1)));
    r->SetInt32At(VariationOffset(category, i), r->Int32At(VariationOffset(category, i + 1)));
  }
  // The freed entry is reset because GetSlotPart can read entries beyond the count.
  r->SetInt32At(EntryOffset(category, count - 1), kNoPart);
  r->SetInt32At(VariationOffset(category, count - 1), 0);
  r->SetInt32At(CountOffset(category), count - 1);
  return 1;
}

void ClearAccessoryList(int slot, int category) {
  CharacterRecord* r = AccessorySlot(slot, category);
  if (!r) return;
  for (int i = 0; i < static_cast<int>(kAccessoryPerList); ++i) {
    r->SetInt32At(EntryOffset(category, i), kNoPart);
    r->SetInt32At(VariationOffset(category, i), 0);
  }
  r->SetInt32At(CountOffset(category), 0);
}

bool AppendAccessory(int slot, int category, int32_t part, int32_t variation) {
  CharacterRecord* r = AccessorySlot(slot, category);
  // The count is also the index of the first free entry. It is 0 for a null record, so the check
  // below must test the record too.
  const int count = GetAccessoryCount(slot, category);
  if (!r || count >= static_cast<int>(kAccessoryPerList)) return false;
  r->SetInt32At(EntryOffset(category, count), part);
  r->SetInt32At(VariationOffset(category, count), variation);
  r->SetInt32At(CountOffset(category), count + 1);
  return true;
}

int IsInnerWearMissing(int slot) {
  if (!GetCharacterSlot(slot)) return 0;
  for (int category : {12, 20}) {
    // Reads the stored number, so an inner top or bottom covered by a worn inner set is still
    // checked.
    const int32_t part = GetSlotPartDirect(slot, category);
    if (part == kNoPart || !PartExists(0, category, part)) return 1;
  }
  return 0;
}

int CountWornCostumeItems(int slot) {
  if (!GetCharacterSlot(slot)) return 0;
  // Starts with the inner top and bottom, worn or not. Outer top, shoes and two accessories then
  // give 2 + 2 + 2 = 6.
  int n = 2;
  for (int category : {13, 14, 21, 15, 22}) {
    // Not the effective value: an outer top under a worn outer set counts as well as the set.
    if (GetSlotPartDirect(slot, category) != kNoPart) ++n;
  }
  for (int category = 23; category <= 28; ++category) {
    const int count = GetAccessoryCount(slot, category);
    for (int i = 0; i < count; ++i) {
      if (GetAccessory(slot, category, i) != kNoPart) ++n;
    }
  }
  return n;
}

int GetSlotReplacedFlag(int slot, int index) {
  // The slot lookup also keeps the table index in range, as the table has rows for valid slots
  // only.
  if (!GetCharacterSlot(slot) || index < 0 || index >= kReplacedFlagCount) return 0;
  return g_replaced[slot][index];
}

void SetSlotReplacedFlag(int slot, int index, int value) {
  if (!GetCharacterSlot(slot) || index < 0 || index >= kReplacedFlagCount) return;
  g_replaced[slot][index] = value;
}

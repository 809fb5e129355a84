/*
 * Chooses and corrects the combination of parts a character slot wears, reading attributes from
 * parts database 0 and keeping the result in the slot itself, where 999 means nothing is worn.
 * LoadDefaultCostume resets the costume block, fills category after category through
 * SetDefaultPart and hands the slot to ApplyWearingRules. That pass replaces parts the database
 * lacks, rebuilds the accessory lists, takes off clashing pieces, rebuilds the lists again and
 * fills empty inner wear. Accessories enter their lists through AddAccessory, whose outcome
 * depends on what the slot wears at that moment, so the order of the steps matters.
 */
#include "engine/character/wearing_rules.h"

#include <initializer_list>

#include "engine/character/character_slots.h"
#include "engine/character/part_category.h"
#include "engine/character/part_conflicts.h"
#include "engine/character/part_slots.h"
#include "engine/character/parts_database.h"
#include "engine/limits.h"
#include "engine/util/trace.h"

namespace {

using chr::CostumePieceIndex;

constexpr int kAccessoryListMax = static_cast<int>(chr::kAccessoryPerList);

constexpr int kInnerTop = 12;
constexpr int kInnerSet = 13;
constexpr int kOuterTop = 14;
constexpr int kOuterSet = 15;
constexpr int kInnerBottom = 20;
constexpr int kOuterBottom = 21;
constexpr int kShoes = 22;
// Garments stand before the accessory categories 23..28 because AddAccessory checks a needed part
// against what the slot already wears; with accessories first, a default that needs a garment
// would be refused.
constexpr int kDefaultCostumeCategories[] = {12, 13, 14, 15, 20, 21, 22, 23, 24, 25, 26, 27, 28};

bool IsPartNumber(int32_t n) { return n >= 0 && n < kNoPart; }

// Existence is tested first, so the attributes are read only from a record that holds a part.
bool IsDefaultFor(int category, int n, int32_t character) {
  return PartExists(0, category, n) && GetPartAttr0(0, category, n) == kDefaultPartMarker &&
         GetPartAttr6(0, category, n) == character;
}
bool IsPartOf(int category, int n, int32_t character) {
  return PartExists(0, category, n) && GetPartAttr6(0, category, n) == character;
}

// True when the slot wears `part` in `category` (raw): listed for accessories.
bool IsWornRaw(int slot, int category, int32_t part) {
  if (IsAccessoryCategory(category)) return FindAccessory(slot, category, part) >= 0;
  return GetSlotPart(slot, category, 0, false) == part;
}

// True when the part's needed part (if any) is worn.
bool NeedSatisfied(int slot, int category, int32_t part) {
  // Attribute 2 equal to 0 means the part needs nothing. Otherwise attribute 3 names the category
  // to look in, which may itself be an accessory list.
  if (GetPartAttr2(0, category, part) == 0) return true;
  return IsWornRaw(slot, GetPartAttr3(0, category, part), ResolvePartReference(0, category, part));
}

// The part to list for `part`: itself when its need is met, else the first
// sibling of its family whose need is met; 999 when there is none.
int32_t PartForNeed(int slot, int category, int32_t part) {
  if (NeedSatisfied(slot, category, part)) return part;
  const int32_t family = GetPartAttr23(0, category, part);
  // Family 0 means the part belongs to no family; without this exit all parts with attribute 23
  // equal to 0 would count as siblings.
  if (family == 0) return kNoPart;
  for (int n = 0; n < kPartNumberCount; ++n) {
    if (n == part || !PartExists(0, category, n)) continue;
    // A sibling that needs nothing is passed over, although NeedSatisfied would accept it. If part
    // 40 lacks its need and its family holds 41 without a need and 42 whose need is worn, 42 is
    // returned.
    if (GetPartAttr23(0, category, n) != family || GetPartAttr2(0, category, n) == 0) continue;
    if (NeedSatisfied(slot, category, n)) return n;
  }
  return kNoPart;
}

// Puts a single part on a face, hair or costume field (variation 0 for costume).
void WearPiece(int slot, int category, int32_t part) {
  if (CostumePieceIndex(category) >= 0) SetCostumeVariation(slot, category, 0);
  SetSlotPartDirect(slot, category, part);
}

// Lists every default of an emptied accessory category until the list is
// full; the part listed last, or 999.
int32_t WearDefaultAccessories(int slot, int category, int32_t character) {
  ClearAccessoryList(slot, category);
  // The limit is the current list length, not the number of defaults tried: AddAccessory can
  // refuse a part, or take off an earlier default that shares a layer bit, in which case the count
  // does not grow.
  for (int n = 0; n < kPartNumberCount && GetAccessoryCount(slot, category) < kAccessoryListMax; ++n) {
    if (!IsDefaultFor(category, n, character)) continue;
    EngineTrace("アクセサリセット[%d:%d]", category, n);
    AddAccessory(slot, category, n, 0);
  }
  const int count = GetAccessoryCount(slot, category);
  return count > 0 ? GetAccessory(slot, category, count - 1) : kNoPart;
}

// The first part number that `match` accepts, or 999.
template <class Match>
int32_t FirstPart(Match match) {
  for (int n = 0; n < kPartNumberCount; ++n) {
    if (match(n)) return n;
  }
  return kNoPart;
}

// A replacement for empty inner wear: a default for the character, else a
// default for character 0 met before it, else the first existing part.
int32_t InnerWearReplacement(int category, int32_t character) {
  int32_t fallback = kNoPart;
  for (int n = 0; n < kPartNumberCount; ++n) {
    if (!PartExists(0, category, n)) continue;
    if (IsDefaultFor(category, n, character)) return n;
    // The fallback improves at most once, from a plain part to a default for character 0. For
    // character 5 with plain part 3, part 8 default for 0 and part 12 default for 5, it goes 3,
    // then 8, and 12 is returned; without part 12 the result is 8.
    if (fallback == kNoPart || (IsDefaultFor(category, n, 0) && !IsDefaultFor(category, fallback, 0))) {
      fallback = n;
    }
  }
  return fallback;
}

void ClearOuterPiecesUnderSet(int slot) {
  if (GetSlotPartDirect(slot, kOuterSet) == kNoPart) return;
  SetSlotPartDirect(slot, kOuterTop, kNoPart);
  SetSlotPartDirect(slot, kOuterBottom, kNoPart);
}

void RebuildAllAccessoryLists(int slot) {
  // One list is emptied and refilled at a time, so accessories that need a part from another
  // accessory list still find that list filled.
  for (int category : kAccessoryClashOrder) RebuildAccessoryList(slot, category);
}

// Each text is a format string with a single %d, which ResolveWorn fills with the part number. Of
// the categories ApplyWearingRules passes on, only 26 reaches the default branch.
const char* TakeOffTrace(int category) {
  switch (category) {
    case 13: return "インナー上下取り外し発生[%d]";
    case 14: return "アウター上取り外し発生[%d]";
    case 21: return "アウター下取り外し発生[%d]";
    case 15: return "アウター上下取り外し発生[%d]";
    case 22: return "靴取り外し発生[%d]";
    case 23: return "アクセ髪取り外し発生[%d]";
    case 27: return "アクセ頭取り外し発生[%d]";
    case 28: return "アクセ顔取り外し発生[%d]";
    case 24: return "アクセ体取り外し発生[%d]";
    case 25: return "アクセ腕取り外し発生[%d]";
    default: return "アクセ足取り外し発生[%d]";
  }
}

void ResolveWorn(int slot, int category, int32_t part) {
  if (part == kNoPart) return;
  if (ResolveConflicts(slot, category, part, 1)) EngineTrace(TakeOffTrace(category), part);
}

}  // namespace

int AddAccessory(int slot, int category, int32_t part, int32_t variation) {
  if (!GetCharacterSlot(slot) || !IsAccessoryCategory(category) || !IsPartNumber(part)) return 0;
  // The sibling is chosen before anything else is checked, so the variation range, the duplicate
  // test and the layer bits below apply to the part really listed. Variation 3 asked for a part
  // whose sibling has two variations becomes 0.
  part = PartForNeed(slot, category, part);
  if (part == kNoPart) return 0;
  if (variation < 0 || variation >= GetPartVariationCount(0, category, part)) variation = 0;
  const int listed = FindAccessory(slot, category, part);
  if (listed >= 0) {
    SetAccessoryVariation(slot, category, listed, variation);
    return 1;
  }
  // This comes after the duplicate test, so a full list still accepts a new variation for a listed
  // part. It comes before the layer test, so a full list refuses even a part that would have
  // displaced an entry.
  if (GetAccessoryCount(slot, category) >= kAccessoryListMax) return 0;
  const int32_t layers = GetPartAttr5(0, category, part);
  // One clashing entry goes per round and the scan starts again at entry 0, so no index from
  // before a removal is used. One shared bit is enough: layers 6 clash with 4 but not with 8, and
  // layers 0 clash with nothing.
  for (int round = 0; layers != 0 && round < kAccessoryListMax; ++round) {
    int found = -1;
    for (int i = 0; i < GetAccessoryCount(slot, category) && found < 0; ++i) {
      if (GetPartAttr5(0, category, GetAccessory(slot, category, i)) & layers) found = i;
    }
    if (found < 0) break;
    RemoveAccessory(slot, category, found);
  }
  return AppendAccessory(slot, category, part, variation) ? 1 : 0;
}

void RebuildAccessoryList(int slot, int category) {
  if (!GetCharacterSlot(slot) || !IsAccessoryCategory(category)) return;
  // The whole list is copied out before it is cleared, since AddAccessory writes to the same list.
  // Entries return in their old order, so of two that share a layer bit the later one stays.
  int32_t parts[kAccessoryListMax];
  int32_t variations[kAccessoryListMax];
  for (int i = 0; i < kAccessoryListMax; ++i) {
    parts[i] = GetAccessory(slot, category, i);
    variations[i] = GetAccessoryVariation(slot, category, i);
  }
  ClearAccessoryList(slot, category);
  for (int i = 0; i < kAccessoryListMax; ++i) {
    if (parts[i] != kNoPart) AddAccessory(slot, category, parts[i], variations[i]);
  }
}

int32_t SetDefaultPart(int slot, int category, int32_t character) {
  if (!GetCharacterSlot(slot)) return kNoPart;
  if (IsAccessoryCategory(category)) return WearDefaultAccessories(slot, category, character);
  const int32_t found = FirstPart([&](int n) { return IsDefaultFor(category, n, character); });
  if (found != kNoPart && (IsFaceCategory(category) || CostumePieceIndex(category) >= 0)) {
    WearPiece(slot, category, found);
    if (CostumePieceIndex(category) >= 0) EngineTrace("衣装セット[%d:%d]", category, found);
    return found;
  }
  // The field is emptied before the inner wear fallback, so a return of 999 also means the field
  // holds 999. A default found in a category that is neither face nor costume piece ends here too.
  SetSlotPartDirect(slot, category, kNoPart);
  if (category != kInnerTop && category != kInnerBottom) return kNoPart;
  const int32_t first = FirstPart([&](int n) { return IsPartOf(category, n, character); });
  if (first == kNoPart) return kNoPart;
  WearPiece(slot, category, first);
  EngineTrace("下着セット[%d:%d]", category, first);
  return first;
}

int32_t SetFirstPartOf(int slot, int category, int32_t character) {
  if (!GetCharacterSlot(slot)) return kNoPart;
  // Accessory categories follow SetDefaultPart: the marker is still needed there.
  if (IsAccessoryCategory(category)) return WearDefaultAccessories(slot, category, character);
  const int32_t found = FirstPart([&](int n) { return IsPartOf(category, n, character); });
  if (found == kNoPart || !(IsFaceCategory(category) || CostumePieceIndex(category) >= 0)) {
    SetSlotPartDirect(slot, category, kNoPart);
    return kNoPart;
  }
  WearPiece(slot, category, found);
  return found;
}

int LoadDefaultCostume(int slot, int32_t character) {
  CharacterRecord* r = GetCharacterSlot(slot);
  if (!r || GetKeepCostume(slot) != 0) return 0;
  static CharacterRecord defaults;  // scratch; callers serialise access to the slots
  ResetCharacterRecord(&defaults);
  CopyCostumeBlock(r, &defaults);
  if (character != 0) {
    const int32_t own = GetCostumeCharacterNumber(slot);
    // The slot's own costume character takes precedence over the argument. With character 4 and
    // costume character 9, each category is tried for 9 first and for 4 only when that gave 999;
    // when both are equal there is no second try.
    const int32_t costumeCharacter = own != 0 ? own : character;
    EngineTrace("カテゴリ衣装ロード");
    for (int category : kDefaultCostumeCategories) {
      if (SetDefaultPart(slot, category, costumeCharacter) != kNoPart) {
        EngineTrace("カテゴリロード");
      } else if (costumeCharacter != character) {
        EngineTrace("メインカテゴリロード");
        SetDefaultPart(slot, category, character);
      }
    }
  } else {
    EngineTrace("デフォルト衣装ロード");
    for (int category : kDefaultCostumeCategories) SetDefaultPart(slot, category, 0);
  }
  // The loop above can fill outer top, outer bottom and outer set together. The pieces under the
  // set go first, so that they take no part in the clash pass of ApplyWearingRules.
  ClearOuterPiecesUnderSet(slot);
  ClearSlotFile(slot, 2);
  ApplyWearingRules(slot);
  return 0;
}

int HasNullData(int slot) {
  if (!GetCharacterSlot(slot)) return 0;
  auto check = [slot](int category, int index) {
    const int32_t worn = GetSlotPart(slot, category, index, true);
    if (worn == kNoPart || PartExists(0, category, worn)) return;
    EngineTrace("NULLDATA[%d]", category);
    // For an accessory category this empties and refills the whole list, not just the entry at
    // this index; later indexes are then checked against the new list.
    SetDefaultPart(slot, category, 0);
    SetSlotReplacedFlag(slot, IsCostumeCategory(category) ? 1 : 0, 1);
  };
  check(0, 0);
  for (int category = 3; category <= kOuterSet; ++category) check(category, 0);
  check(kInnerBottom, 0);
  check(kOuterBottom, 0);
  check(kShoes, 0);
  // Only entries 0..4 exist; the word after them is the variation table.
  for (int index = 0; index < kAccessoryListMax; ++index) {
    for (int category : kAccessoryClashOrder) check(category, index);
  }
  // Field 0 is read after the replacements, so 1 also covers a missing part there that had no
  // default for character 0.
  return GetSlotPartDirect(slot, 0) == kNoPart ? 1 : 0;
}

int ApplyWearingRules(int slot) {
  if (!GetCharacterSlot(slot)) return 0;
  if (HasNullData(slot) == 1) return 0;
  RebuildAllAccessoryLists(slot);
  // Each part is read from the slot just before it is resolved, so a piece taken off by an earlier
  // step reads as 999 and ResolveWorn skips it. The order therefore decides which of two clashing
  // pieces stays.
  for (int category : {kInnerSet, kOuterTop, kOuterBottom, kOuterSet, kShoes}) {
    ResolveWorn(slot, category, GetSlotPart(slot, category, 0, true));
  }
  // Entries 0..4 of hair and head accessories; entries up to the count of the others.
  for (int category : {23, 27}) {
    for (int i = 0; i < kAccessoryListMax; ++i) ResolveWorn(slot, category, GetAccessory(slot, category, i));
  }
  for (int category : {28, 24, 25, 26}) {
    // The count is read again on each turn because resolving an entry can change the list.
    for (int i = 0; i < GetAccessoryCount(slot, category); ++i) {
      ResolveWorn(slot, category, GetAccessory(slot, category, i));
    }
  }
  // The clash pass may have taken off a part that a listed accessory needs. Adding the entries
  // again drops such an accessory or swaps it for a sibling.
  RebuildAllAccessoryLists(slot);
  // Empty inner wear is filled with the replacement found, so that a valid
  // slot always wears an inner top and an inner bottom.
  for (int category : {kInnerTop, kInnerBottom}) {
    if (GetSlotPartDirect(slot, category) != kNoPart) continue;
    const int32_t replacement = InnerWearReplacement(category, GetCharacterDbNumber(slot));
    // Reached only when the category has no existing part at all; changes made up to here stay in
    // the slot.
    if (replacement == kNoPart) return 0;
    WearPiece(slot, category, replacement);
  }
  ClearOuterPiecesUnderSet(slot);
  return 1;
}

void ReleaseTransparency(int slot) {
  if (!GetCharacterSlot(slot)) return;
  for (int category : {kInnerTop, kInnerBottom}) {
    if (!IsPartTransparent(slot, category)) continue;
    EngineTrace("透明化起きてる");
    const int32_t worn = GetSlotPartDirect(slot, category);
    // A non-zero result means the piece still clashes, so it stays transparent. An empty field
    // skips the test and just loses the mark.
    if (worn != kNoPart && ResolveConflicts(slot, category, worn, 0)) continue;
    EngineTrace("透明化解除");
    ClearPartTransparent(slot, category);
  }
}

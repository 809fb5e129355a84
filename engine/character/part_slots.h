#pragma once
// What a character slot wears, read and changed field by field: face and hair
// parts, the seven costume pieces with their colour variations and the six
// accessory lists. Slots are 0..2; for any other slot getters return 999 (part
// numbers) or 0 and setters do nothing. The wearing rules that keep a
// combination valid live in wearing_rules.h.
#include <cstdint>

// [SECTION] Worn parts

// Category 0: the parts-database index; 3..6 and 29..32: that part of face slot
// `index` (0..19); 7 mole; 8..11 hair; 12/16 inner top, 13/17 inner set, 14/18
// outer top, 15/19 outer set, 20 inner bottom, 21 outer bottom, 22 shoes;
// 23..28 accessory entry `index` (0..4, whatever the count); 999 otherwise.
// With `effective`, inner top and bottom read 999 under a worn inner set and
// outer top and bottom 999 under a worn outer set.
int32_t GetSlotPart(int slot, int category, int index, bool effective);
// GetSlotPart with index 0, not effective.
int32_t GetSlotPartDirect(int slot, int category);
// Stores the field GetSlotPart reads (category 0 excluded) and returns the
// number; 999 (and nothing stored) for an invalid target.
int32_t SetSlotPart(int slot, int category, int index, int32_t number);
// SetSlotPart with index 0.
int32_t SetSlotPartDirect(int slot, int category, int32_t number);

// The colour variation of costume category 12..22 (16..19 as 12..15); 0 otherwise.
int32_t GetCostumeVariation(int slot, int category);
// Stores the variation of a costume category 12..22; others are ignored.
void SetCostumeVariation(int slot, int category, int32_t variation);

// [SECTION] Accessory lists (categories 23..28)

// The list count (0..5); 0 for other categories.
int GetAccessoryCount(int slot, int category);
// Entry `index` 0..4: its part (999 outside) and variation (0 outside).
int32_t GetAccessory(int slot, int category, int index);
int32_t GetAccessoryVariation(int slot, int category, int index);
// Stores the variation of entry `index` 0..4; others are ignored.
void SetAccessoryVariation(int slot, int category, int index, int32_t variation);
// Index of the part among the listed entries, -1 when it is not listed.
int FindAccessory(int slot, int category, int32_t part);
// Removes listed entry `index`: later entries move up and the freed last entry
// becomes 999 with variation 0. 1 when removed, 0 for an invalid index.
int RemoveAccessory(int slot, int category, int index);
// Empties the list: every entry 999 with variation 0, count 0.
void ClearAccessoryList(int slot, int category);
// Appends (part, variation) without any rule; false when the list is full.
bool AppendAccessory(int slot, int category, int32_t part, int32_t variation);

// [SECTION] Summaries and flags

// 1 when the inner top or the inner bottom (raw) is 999 or missing from the
// parts database, else 0.
int IsInnerWearMissing(int slot);
// 2 (inner top and bottom always count) + one per worn inner set, outer top,
// outer bottom, outer set and shoes + every listed accessory that is not 999.
int CountWornCostumeItems(int slot);

// The replaced-part flags: index 0 for face and body categories, 1 for costume
// categories, set when a worn part missing from the parts database was replaced.
int GetSlotReplacedFlag(int slot, int index);
void SetSlotReplacedFlag(int slot, int index, int value);

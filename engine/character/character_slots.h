#pragma once
// The three character slots of the scene (engine data table 2) and the file
// info kept beside each slot. Every operation names a slot 0..2 first; for a
// slot outside 0..2 getters return 0 (999 for part getters, null for pointers)
// and setters do nothing. Callers serialise access (the scene lock).
#include <cstddef>
#include <cstdint>

#include "engine/character/character_record.h"
#include "engine/limits.h"

// [SECTION] The slot table

// The record of a slot, or null for a slot outside 0..2.
CharacterRecord* GetCharacterSlot(int slot);

// Copies all 89,429 bytes of the slot's record to *out.
void CopyCharacterRecordOut(CharacterRecord* out, int slot);
// Copies all 89,429 bytes of *in into the slot; names and counts that a file
// may have left unterminated or out of range are made safe (SanitizeCharacterRecord).
void CopyCharacterRecordIn(int slot, const CharacterRecord* in);

// True when the slot holds the same character as *record (IsSameCharacterRecord).
bool IsSameCharacter(int slot, const CharacterRecord* record);

// [SECTION] Header fields

// The slot's name (zero-terminated, at most 63 bytes), or null.
const char* GetCharacterName(int slot);
// Zero-fills the 64-byte name and copies at most 63 bytes of name.
void SetCharacterName(int slot, const char* name);

int32_t GetCharacterDbNumber(int slot);
void SetCharacterDbNumber(int slot, int32_t number);
int32_t GetCostumeCharacterNumber(int slot);
void SetCostumeCharacterNumber(int slot, int32_t number);
int32_t GetKeepCostume(int slot);
void SetKeepCostume(int slot, int32_t keep);

// Bits 0 and 1 of the flags word (copied to the character-database list);
// other bits are ignored (getter 0).
void SetCharacterFlag(int slot, int bit, bool on);
int GetCharacterFlag(int slot, int bit);

// The character's flag byte (byte 7972).
int GetCharacterFlagByte(int slot);
void SetCharacterFlagByte(int slot, int value);

// Bit `category` (0..31) of the transparency bits: the worn part of that
// category is drawn transparent. Other categories are ignored (false).
void SetPartTransparent(int slot, int category);
bool IsPartTransparent(int slot, int category);
void ClearPartTransparent(int slot, int category);
// Bit n (0..31) of the same word as the renderer asks it; 0 outside.
int TestCharacterCategoryFlag(int slot, int n);

// Slider view (0..100) of the bone-morph weight: the setter clamps and stores
// value / 100; the getter returns weight x 100 clamped to 0..100.
void SetBoneMorphWeight(int slot, int value);
int GetBoneMorphWeight(int slot);

// [SECTION] Worn parts as the engine reads them

// The part number the record stores for a category: 0 gives the parts-database
// index; face categories 3..6 and 29..32 the part of face slot `index` (0..19);
// 7..11, 13, 15, 22 the stored number; 12 and 20 (14 and 21) give 999 when
// applyRules is set and the inner (outer) set is worn; 23..28 accessory
// `index` (0..4). 999 for anything else.
int32_t GetCharacterPartNumber(int slot, int category, int index, bool applyRules);
// The colour variation stored with costume category 12..15 (or 16..19), 20, 21,
// 22; 0 otherwise.
int32_t GetCharacterPartVariation(int slot, int category);
// Part number (999 outside) and variation (0 outside) of the i-th accessory
// (0..4) of category 23..28.
int32_t GetCharacterAccessoryPart(int slot, int category, int i);
int32_t GetCharacterAccessoryVariation(int slot, int category, int i);

// [SECTION] File info per slot (kind 1 character file, kind 2 costume file)

// Copies the stored path (at most outSize - 1 bytes, zero-terminated) to out;
// false (and an empty out) for a bad slot or kind.
bool GetSlotFilePath(int slot, int kind, char* out, size_t outSize = kMaxPathBytes);
void SetSlotFilePath(int slot, int kind, const char* path);
// The stored last-write time as a FILETIME value; 0 for a bad slot or kind.
uint64_t GetSlotFileTime(int slot, int kind);
void SetSlotFileTime(int slot, int kind, uint64_t fileTime);
// Clears path and time of one kind.
void ClearSlotFile(int slot, int kind);

// Last-write time of a file (CP932 path) as a FILETIME value (100-ns ticks
// since 1601-01-01 UTC); 0 when the file does not exist.
uint64_t GetFileWriteTime(const char* path);

// [SECTION] Table 2 as a whole (used by the engine data tables)

// Zeroes the three records (the file info is kept).
void ClearCharacterSlots();
// Fills the three slots with default records.
void ResetCharacterSlots();

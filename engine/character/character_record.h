#pragma once
// The character record: one character's name, parts, body shape, colours and
// costume as the packed 89,429-byte image that character, costume and
// character-database files store (layout in character_layout.h).
#include <cstdint>

#include "engine/character/byte_image.h"
#include "engine/character/character_layout.h"

inline constexpr int32_t kNoPart = 999;  // part number meaning "no part"

class CharacterRecord : public ByteImage<chr::kRecordBytes> {
 public:
  // A zero record. (Zeroing costs little and keeps a scratch record from ever
  // holding stale bytes; ResetCharacterRecord makes it a default character.)
  CharacterRecord() = default;
};

static_assert(sizeof(CharacterRecord) == chr::kRecordBytes);

// Writes the default record: zeros, version 3, size 89,429, white colours,
// cheek and eye-extra parts 999 in every face slot, the two face-extra words,
// the mole, the sets, outer pieces and shoes 999, empty accessory lists.
void ResetCharacterRecord(CharacterRecord* record);

// Copies bytes 0..88,900 (everything but the costume block) from src to dst.
void CopyCharacterBody(CharacterRecord* dst, const CharacterRecord* src);

// Copies the 528-byte costume block from src to dst.
void CopyCostumeBlock(CharacterRecord* dst, const CharacterRecord* src);

// True when the two records describe the same character: equal first 1,097
// bytes, hair blocks, the 20-byte heads of all face slots and costume blocks.
bool IsSameCharacterRecord(const CharacterRecord& a, const CharacterRecord& b);

// Makes a record read from a file safe to use: the name and every bone name end
// in a zero, and every accessory count lies in 0..5. Other bytes are untouched.
void SanitizeCharacterRecord(CharacterRecord* record);

// The accessory count of list a (0..5) clamped to 0..5; 0 for other lists.
int AccessoryCountOf(const CharacterRecord& record, int list);

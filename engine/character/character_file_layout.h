#pragma once
// Byte layout of the 474,100-byte payload that character files (.chf, save
// container kind 1) and costume files (.drf, kind 2) carry, and of the two
// older raw forms that still load. Every offset is part of a file format.
#include <cstddef>

#include "engine/character/character_layout.h"

namespace chf {

// [SECTION] Payload
inline constexpr size_t kPayloadSizeField = 0;       // int32, 474,100
inline constexpr size_t kCharacter = 4;              // CharacterRecord, costume block zero
inline constexpr size_t kSourcePath = 89433;         // kind 2: char[260], the slot's character file
inline constexpr size_t kSourcePathBytes = 260;
inline constexpr size_t kSourceTime = 89693;         // kind 2: FILETIME of that file
inline constexpr size_t kCostumeRecord = 89701;      // second record area, zero but its costume block
inline constexpr size_t kCostumeBlock = kCostumeRecord + chr::kCostume;  // 178,602
inline constexpr size_t kPartNames = 441332;         // PartNameList
inline constexpr size_t kPartIds = 452940;           // PartIdList
inline constexpr size_t kPayloadBytes = 474100;

// [SECTION] Part lists: int32 size, int32 count 0..50, then 50 entries
inline constexpr size_t kListSize = 0;
inline constexpr size_t kListCount = 4;
inline constexpr size_t kListEntries = 8;
inline constexpr int kListCapacity = 50;

// Part-name list entry (informational; no loader reads it back).
inline constexpr size_t kNameEntryBytes = 232;
inline constexpr size_t kNameUsed = 0;               // int32, 1
inline constexpr size_t kNameCategory = 4;           // int32
inline constexpr size_t kNameText = 8;               // char[64], the part record's name
inline constexpr size_t kNameAttributesLow = 72;     // 80 bytes: attributes 0..19
inline constexpr size_t kNameAttributesHigh = 152;   // 80 bytes: attributes 20..39
inline constexpr size_t kAttributeBlockBytes = 80;
inline constexpr size_t kPartNameListBytes = kListEntries + kListCapacity * kNameEntryBytes;  // 11,608

// Part-id list entry: how a user part is found again on another machine.
inline constexpr size_t kIdEntryBytes = 36;
inline constexpr size_t kIdUsed = 0;                 // int32, 1
inline constexpr size_t kIdCategory = 4;             // int32
inline constexpr size_t kIdNumber = 8;               // int32, the number as saved
inline constexpr size_t kIdUserFlag = 12;            // int32, nonzero for a user part
inline constexpr size_t kIdBaseNumber = 16;          // int32, its number in its user package
inline constexpr size_t kIdUserId = 20;              // 16 bytes
inline constexpr size_t kPartIdListBytes = kListEntries + kListCapacity * kIdEntryBytes;  // 1,808

static_assert(kSourcePath == kCharacter + chr::kRecordBytes);
static_assert(kSourceTime == kSourcePath + kSourcePathBytes);
static_assert(kCostumeRecord == kSourceTime + 8);
static_assert(kCostumeBlock == 178602);
static_assert(kCostumeRecord + chr::kRecordBytes + 262202 == kPartNames);
static_assert(kNameAttributesHigh + kAttributeBlockBytes == kNameEntryBytes);
static_assert(kIdUserId + 16 == kIdEntryBytes);
static_assert(kPartNames + kPartNameListBytes == kPartIds);
static_assert(kPartIds + kPartIdListBytes + 19352 == kPayloadBytes);

// [SECTION] The old 3,173-byte record: where its pieces go in a record
inline constexpr size_t kOldRecordBytes = 3173;
inline constexpr size_t kOldBodyStart = 1097;        // 24 bytes -> record 1,097
inline constexpr size_t kOldBodyStartBytes = 24;
inline constexpr size_t kOldFaceHeads = 1121;        // 20 x 68 bytes -> the start of each face slot
inline constexpr size_t kOldFaceHeadBytes = 68;
inline constexpr size_t kOldFaceExtras = 2481;       // 24 bytes -> record 88,737
inline constexpr size_t kOldFaceExtrasBytes = 24;
inline constexpr size_t kOldFaceWords = 2505;        // 60 bytes -> record 88,761
inline constexpr size_t kOldFaceWordsBytes = 60;
inline constexpr size_t kOldHair = 2565;             // 80 bytes -> record 88,821
inline constexpr size_t kOldCostume = 2645;          // 528 bytes -> record 88,901

static_assert(kOldFaceHeads + chr::kFaceSlotCount * kOldFaceHeadBytes == kOldFaceExtras);
static_assert(kOldFaceExtras + kOldFaceExtrasBytes == kOldFaceWords);
static_assert(kOldFaceWords + kOldFaceWordsBytes == kOldHair);
static_assert(kOldHair + chr::kHairBytes == kOldCostume);
static_assert(kOldCostume + chr::kCostumeBytes == kOldRecordBytes);
static_assert(chr::kFaceExtras + kOldFaceExtrasBytes == chr::kFaceExtraWordA);

}  // namespace chf

#pragma once
// Byte layout of the 89,429-byte character record. The same bytes are stored in
// character, costume and character-database files, so every offset here is part
// of a file format and must never move. Each block is checked against the next
// at compile time.
#include <cstddef>

namespace chr {

// [SECTION] Header
inline constexpr size_t kVersion = 0;              // uint8, 3
inline constexpr size_t kRecordSizeField = 1;      // int32, 89,429
inline constexpr size_t kDbNumber = 5;             // int32, _TV_CHRDB number 1..999, 0 none
inline constexpr size_t kName = 9;                 // char[64], zero-terminated
inline constexpr size_t kNameBytes = 64;
inline constexpr size_t kTransparencyBits = 73;    // uint32, bit n = category n transparent
inline constexpr size_t kFlags = 77;               // uint32, bits 0 and 1 copied to the DB list
inline constexpr size_t kCostumeCharacter = 81;    // int32, 0 = the loader's number
inline constexpr size_t kListingLevel = 85;        // int32, only 0 and 1 are listed
inline constexpr size_t kKeepCostume = 89;         // int32
inline constexpr size_t kHeaderCarried = 93;       // 1,004 bytes carried
inline constexpr size_t kHeaderCarriedBytes = 1004;
inline constexpr size_t kHeaderEnd = 1097;         // IsSameCharacter compares 0..1096

// [SECTION] Body block
inline constexpr size_t kPartsDbIndex = 1097;      // int32, always 0
inline constexpr size_t kBoneMorphWeight = 1101;   // float 0..1
inline constexpr size_t kSkinColour = 1105;        // 4 floats RGBA
inline constexpr size_t kColourBytes = 16;
inline constexpr size_t kFrameScales = 1121;       // 48 entries of 140 bytes
inline constexpr size_t kFrameScaleEntries = 48;
inline constexpr size_t kFrameScaleEntryBytes = 140;  // float x, y, z; char bone[128]
inline constexpr size_t kFrameScaleBoneOffset = 12;
inline constexpr size_t kFrameScaleBoneBytes = 128;
inline constexpr size_t kFrameScaleTableBytes = kFrameScaleEntries * kFrameScaleEntryBytes;
inline constexpr size_t kSliders = 7841;           // int32[16], 0..100
inline constexpr size_t kSliderCount = 16;
inline constexpr size_t kSlidersCarried = 7905;    // 64 bytes carried
inline constexpr size_t kSkinToneBytes = 7969;     // 0, 48, 63 in a default character
inline constexpr size_t kFlagByte = 7972;
inline constexpr size_t kBodyCarried = 7973;       // 58,684 bytes carried
inline constexpr size_t kBodyCarriedBytes = 58684;

// [SECTION] Face slots
inline constexpr size_t kFaceSlots = 66657;        // 20 slots of 1,104 bytes
inline constexpr size_t kFaceSlotCount = 20;
inline constexpr size_t kFaceSlotBytes = 1104;
inline constexpr size_t kFaceSlotHeadBytes = 20;   // compared by IsSameCharacter
inline constexpr size_t kFaceEye = 4;              // category 3
inline constexpr size_t kFaceEyebrow = 8;          // category 5
inline constexpr size_t kFaceCheek = 12;           // category 4
inline constexpr size_t kFaceMouth = 16;           // category 6
inline constexpr size_t kFaceExtra1 = 80;          // category 29
inline constexpr size_t kFaceExtra2 = 140;         // category 30
inline constexpr size_t kFaceExtra3 = 156;         // category 31
inline constexpr size_t kFaceExtra4 = 172;         // category 32
inline constexpr size_t kFaceExtras = 88737;       // 32 bytes carried
inline constexpr size_t kFaceExtrasBytes = 32;
inline constexpr size_t kFaceExtraWordA = 88761;   // 999 in a default record
inline constexpr size_t kFaceExtraWordB = 88765;   // 999 in a default record
inline constexpr size_t kMolePart = 88769;         // int32, category 7
inline constexpr size_t kEyeColour = 88773;        // colour type 3
inline constexpr size_t kSecondFaceColour = 88789;
inline constexpr size_t kEyebrowColour = 88805;    // colour type 5

// [SECTION] Hair block
inline constexpr size_t kHair = 88821;             // int32 parts[4] (categories 8..11)
inline constexpr size_t kHairBytes = 80;
inline constexpr size_t kHairPartCount = 4;
inline constexpr size_t kHairColours = 88837;      // 4 RGBA, colour types 8..11

// [SECTION] Costume block
inline constexpr size_t kCostume = 88901;          // CostumeBlock, 528 bytes
inline constexpr size_t kCostumeBytes = 528;
inline constexpr size_t kCostumePieceBytes = 8;    // int32 part, int32 variation
inline constexpr size_t kCostumePieceCount = 7;    // categories 12, 20, 13, 14, 21, 15, 22
inline constexpr size_t kAccessoryLists = 56;      // in block: 6 lists of 44 bytes
inline constexpr size_t kAccessoryListBytes = 44;  // int32 parts[5], variations[5], count
inline constexpr size_t kAccessoryListCount = 6;   // categories 23..28
inline constexpr size_t kAccessoryPerList = 5;
inline constexpr size_t kAccessoryVariations = 20; // in list
inline constexpr size_t kAccessoryCount = 40;      // in list, 0..5
inline constexpr size_t kCostumeColours = 320;     // in block: 13 RGBA
inline constexpr size_t kCostumeColourCount = 13;

inline constexpr size_t kRecordBytes = 89429;
inline constexpr unsigned char kRecordVersion = 3;

// [SECTION] Compile-time checks: each block ends where the next begins.
static_assert(kName + kNameBytes == kTransparencyBits);
static_assert(kKeepCostume + 4 == kHeaderCarried);
static_assert(kHeaderCarried + kHeaderCarriedBytes == kHeaderEnd);
static_assert(kHeaderEnd == kPartsDbIndex);
static_assert(kSkinColour + kColourBytes == kFrameScales);
static_assert(kFrameScaleBoneOffset + kFrameScaleBoneBytes == kFrameScaleEntryBytes);
static_assert(kFrameScales + kFrameScaleTableBytes == kSliders);
static_assert(kFrameScaleTableBytes == 6720);
static_assert(kSliders + kSliderCount * 4 == kSlidersCarried);
static_assert(kSlidersCarried + 64 == kSkinToneBytes);
static_assert(kSkinToneBytes + 3 == kFlagByte);
static_assert(kFlagByte + 1 == kBodyCarried);
static_assert(kBodyCarried + kBodyCarriedBytes == kFaceSlots);
static_assert(kFaceSlots + kFaceSlotCount * kFaceSlotBytes == kFaceExtras);
static_assert(kFaceExtra4 + 4 <= kFaceSlotBytes);
static_assert(kFaceMouth + 4 == kFaceSlotHeadBytes);
static_assert(kFaceExtraWordA == kFaceExtras + 24 && kFaceExtraWordB == kFaceExtras + 28);
static_assert(kFaceExtras + kFaceExtrasBytes == kMolePart);
static_assert(kMolePart + 4 == kEyeColour);
static_assert(kEyeColour + kColourBytes == kSecondFaceColour);
static_assert(kSecondFaceColour + kColourBytes == kEyebrowColour);
static_assert(kEyebrowColour + kColourBytes == kHair);
static_assert(kHair + kHairPartCount * 4 == kHairColours);
static_assert(kHairColours + kHairPartCount * kColourBytes == kHair + kHairBytes);
static_assert(kHair + kHairBytes == kCostume);
static_assert(kCostumePieceCount * kCostumePieceBytes == kAccessoryLists);
static_assert(kAccessoryVariations == kAccessoryPerList * 4);
static_assert(kAccessoryCount == 2 * kAccessoryPerList * 4);
static_assert(kAccessoryCount + 4 == kAccessoryListBytes);
static_assert(kAccessoryLists + kAccessoryListCount * kAccessoryListBytes == kCostumeColours);
static_assert(kCostumeColours + kCostumeColourCount * kColourBytes == kCostumeBytes);
static_assert(kCostume + kCostumeBytes == kRecordBytes);
// Positions that other modules read directly.
static_assert(kCostume + kCostumeColours == 89221);
static_assert(kCostume + 16 == 88917 && kCostume + 24 == 88925 && kCostume + 40 == 88941);

// Costume block piece index of each costume category (categories 16..19 share
// the pieces of 12..15); -1 for a category without a piece.
constexpr int CostumePieceIndex(int category) {
  switch (category) {
    case 12: case 16: return 0;
    case 20: return 1;
    case 13: case 17: return 2;
    case 14: case 18: return 3;
    case 21: return 4;
    case 15: case 19: return 5;
    case 22: return 6;
    default: return -1;
  }
}

// Record offset of the int32 part number of costume piece i (0..6).
constexpr size_t CostumePiecePart(size_t i) { return kCostume + i * kCostumePieceBytes; }
constexpr size_t CostumePieceVariation(size_t i) { return CostumePiecePart(i) + 4; }

// Record offset of accessory list a (0..5, categories 23..28).
constexpr size_t AccessoryList(size_t a) {
  return kCostume + kAccessoryLists + a * kAccessoryListBytes;
}

// Record offset of face slot s (0..19).
constexpr size_t FaceSlot(size_t s) { return kFaceSlots + s * kFaceSlotBytes; }

// Offset inside a face slot of the part of face category c; 0 for others.
constexpr size_t FaceSlotPartOffset(int category) {
  switch (category) {
    case 3: return kFaceEye;
    case 5: return kFaceEyebrow;
    case 4: return kFaceCheek;
    case 6: return kFaceMouth;
    case 29: return kFaceExtra1;
    case 30: return kFaceExtra2;
    case 31: return kFaceExtra3;
    case 32: return kFaceExtra4;
    default: return 0;
  }
}

// Record offset of frame-scale entry e (0..47).
constexpr size_t FrameScale(size_t e) { return kFrameScales + e * kFrameScaleEntryBytes; }

}  // namespace chr

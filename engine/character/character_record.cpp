/*
 * Builds, copies, compares and repairs character records by working directly on their bytes at
 * fixed offsets. The body copy and the costume copy split a record at kCostume, so running both
 * with the same source transfers all of it. Part numbers need care throughout: 0 is a real stored
 * value, and an empty place must hold kNoPart instead.
 */
#include "engine/character/character_record.h"

#include <algorithm>
#include <cstring>

namespace {

void SetWhite(CharacterRecord* r, size_t off) {
  for (size_t i = 0; i < 4; ++i) r->SetFloatAt(off + i * 4, 1.0f);
}

bool SameBytes(const CharacterRecord& a, const CharacterRecord& b, size_t off, size_t n) {
  return std::memcmp(a.Data() + off, b.Data() + off, n) == 0;
}

}  // namespace

void ResetCharacterRecord(CharacterRecord* r) {
  if (!r) return;
  using namespace chr;
  // Zeroing must come first: the steps below write just the fields whose default is not zero, and
  // a later Zero would erase them.
  r->Zero();
  r->SetByteAt(kVersion, kRecordVersion);
  r->SetInt32At(kRecordSizeField, static_cast<int32_t>(kRecordBytes));

  SetWhite(r, kSkinColour);
  SetWhite(r, kEyeColour);
  SetWhite(r, kSecondFaceColour);
  SetWhite(r, kEyebrowColour);
  for (size_t i = 0; i < kHairPartCount; ++i) SetWhite(r, kHairColours + i * kColourBytes);
  for (size_t i = 0; i < kCostumeColourCount; ++i) {
    SetWhite(r, kCostume + kCostumeColours + i * kColourBytes);
  }

  for (size_t s = 0; s < kFaceSlotCount; ++s) {
    const size_t slot = FaceSlot(s);
    for (int c : {4, 29, 30, 31, 32}) r->SetInt32At(slot + FaceSlotPartOffset(c), kNoPart);
  }
  r->SetInt32At(kFaceExtraWordA, kNoPart);
  r->SetInt32At(kFaceExtraWordB, kNoPart);
  r->SetInt32At(kMolePart, kNoPart);
  // Inner top and inner bottom stay 0; the sets, the outer pieces and the shoes
  // start empty.
  for (int c : {13, 14, 21, 15, 22}) {
    // The cast to size_t relies on these five categories having a costume piece index; a category
    // without one gives a negative index and a huge offset.
    r->SetInt32At(CostumePiecePart(static_cast<size_t>(CostumePieceIndex(c))), kNoPart);
  }
  for (size_t a = 0; a < kAccessoryListCount; ++a) {
    for (size_t i = 0; i < kAccessoryPerList; ++i) r->SetInt32At(AccessoryList(a) + i * 4, kNoPart);
  }
}

void CopyCharacterBody(CharacterRecord* dst, const CharacterRecord* src) {
  // Equal pointers are skipped because memcpy must not be given overlapping ranges.
  if (!dst || !src || dst == src) return;
  std::memcpy(dst->Data(), src->Data(), chr::kCostume);
}

void CopyCostumeBlock(CharacterRecord* dst, const CharacterRecord* src) {
  if (!dst || !src || dst == src) return;
  std::memcpy(dst->Data() + chr::kCostume, src->Data() + chr::kCostume, chr::kCostumeBytes);
}

bool IsSameCharacterRecord(const CharacterRecord& a, const CharacterRecord& b) {
  using namespace chr;
  if (!SameBytes(a, b, 0, kHeaderEnd)) return false;
  if (!SameBytes(a, b, kHair, kHairBytes)) return false;
  // Bytes of a face slot after its head are left out, so two records that differ only there still
  // count as the same. The comparison is bitwise: a costume colour of 0.0 differs from -0.0.
  for (size_t s = 0; s < kFaceSlotCount; ++s) {
    if (!SameBytes(a, b, FaceSlot(s), kFaceSlotHeadBytes)) return false;
  }
  return SameBytes(a, b, kCostume, kCostumeBytes);
}

void SanitizeCharacterRecord(CharacterRecord* r) {
  if (!r) return;
  using namespace chr;
  r->TerminateTextAt(kName, kNameBytes);
  for (size_t e = 0; e < kFrameScaleEntries; ++e) {
    r->TerminateTextAt(FrameScale(e) + kFrameScaleBoneOffset, kFrameScaleBoneBytes);
  }
  for (size_t a = 0; a < kAccessoryListCount; ++a) {
    const size_t at = AccessoryList(a) + kAccessoryCount;
    // A count of 7 becomes 5 and -1 becomes 0, so loops over a list stay inside its entries.
    r->SetInt32At(at, std::clamp<int32_t>(r->Int32At(at), 0, static_cast<int32_t>(kAccessoryPerList)));
  }
}

int AccessoryCountOf(const CharacterRecord& r, int list) {
  if (list < 0 || list >= static_cast<int>(chr::kAccessoryListCount)) return 0;
  const int32_t n = r.Int32At(chr::AccessoryList(static_cast<size_t>(list)) + chr::kAccessoryCount);
  // Clamped again on reading, since a record may have been filled or changed without passing
  // through SanitizeCharacterRecord.
  return std::clamp<int32_t>(n, 0, static_cast<int32_t>(chr::kAccessoryPerList));
}

/*
 * Holds the scene's character records in a static table, with a parallel table of file paths and
 * write times, and gives access to both by slot number. Calls that touch a record go through
 * GetCharacterSlot, which does the range check, and then read or write the packed bytes in place.
 * File info is reached through FileInfo and is independent of the records: clearing or resetting
 * the records leaves it alone. Nothing here locks, so callers must not let a write overlap other
 * access.
 */
#include "engine/character/character_slots.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/os/paths.h"

namespace {

using namespace chr;

// These start as zero records, not default ones: until ResetCharacterSlots or a load runs, their
// part fields read 0 rather than kNoPart.
CharacterRecord g_slots[kCharacterSlotCount];

struct SlotFileInfo {
  char path[kMaxPathBytes];
  uint64_t writeTime;
};
SlotFileInfo g_fileInfo[kCharacterSlotCount][kSlotFileKinds];

// Kinds count from 1 while the array counts from 0, so kind 2 of slot 0 is g_fileInfo[0][1] and
// kind 0 gives null.
SlotFileInfo* FileInfo(int slot, int kind) {
  if (slot < 0 || slot >= kCharacterSlotCount) return nullptr;
  if (kind < 1 || kind > kSlotFileKinds) return nullptr;
  return &g_fileInfo[slot][kind - 1];
}

int32_t GetInt(int slot, size_t off) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  return r ? r->Int32At(off) : 0;
}
void SetInt(int slot, size_t off, int32_t v) {
  if (CharacterRecord* r = GetCharacterSlot(slot)) r->SetInt32At(off, v);
}

// Guards the shifts below: shifting a 32-bit value by a negative amount or by 32 or more is
// undefined.
bool IsBitIndex(int n) { return n >= 0 && n < 32; }

// 100-ns ticks between 1601-01-01 and 1970-01-01.
constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ull;

}  // namespace

// The pointer leads into the live table, so writes through it change the slot at once and skip the
// clean-up that CopyCharacterRecordIn does.
CharacterRecord* GetCharacterSlot(int slot) {
  if (slot < 0 || slot >= kCharacterSlotCount) return nullptr;
  return &g_slots[slot];
}

void CopyCharacterRecordOut(CharacterRecord* out, int slot) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  if (!r || !out) return;
  std::memcpy(out->Data(), r->Data(), kRecordBytes);
}

void CopyCharacterRecordIn(int slot, const CharacterRecord* in) {
  CharacterRecord* r = GetCharacterSlot(slot);
  if (!r || !in) return;
  // A slot's own record may be passed in: the copy is skipped, but the clean-up still runs and
  // repairs the slot in place.
  if (r != in) std::memcpy(r->Data(), in->Data(), kRecordBytes);
  SanitizeCharacterRecord(r);
}

bool IsSameCharacter(int slot, const CharacterRecord* record) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  return r && record && IsSameCharacterRecord(*r, *record);
}

// The result points into the slot's record, so a later change of the name or the record shows
// through it; copy the text to keep it.
const char* GetCharacterName(int slot) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  return r ? r->TextAt(kName, kNameBytes) : nullptr;
}

void SetCharacterName(int slot, const char* name) {
  if (CharacterRecord* r = GetCharacterSlot(slot)) r->SetTextAt(kName, kNameBytes, name);
}

int32_t GetCharacterDbNumber(int slot) { return GetInt(slot, kDbNumber); }
void SetCharacterDbNumber(int slot, int32_t n) { SetInt(slot, kDbNumber, n); }
int32_t GetCostumeCharacterNumber(int slot) { return GetInt(slot, kCostumeCharacter); }
void SetCostumeCharacterNumber(int slot, int32_t n) { SetInt(slot, kCostumeCharacter, n); }
int32_t GetKeepCostume(int slot) { return GetInt(slot, kKeepCostume); }
void SetKeepCostume(int slot, int32_t keep) { SetInt(slot, kKeepCostume, keep); }

void SetCharacterFlag(int slot, int bit, bool on) {
  CharacterRecord* r = GetCharacterSlot(slot);
  if (!r || (bit != 0 && bit != 1)) return;
  uint32_t flags = r->Uint32At(kFlags);
  // Only the chosen bit changes. With flags 1, switching bit 1 on gives 3, and then switching bit
  // 0 off gives 2.
  flags = on ? (flags | (1u << bit)) : (flags & ~(1u << bit));
  r->SetUint32At(kFlags, flags);
}

int GetCharacterFlag(int slot, int bit) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  if (!r || (bit != 0 && bit != 1)) return 0;
  return (r->Uint32At(kFlags) >> bit) & 1u;
}

int GetCharacterFlagByte(int slot) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  return r ? r->ByteAt(kFlagByte) : 0;
}

void SetCharacterFlagByte(int slot, int value) {
  // The cast keeps the low 8 bits: 256 is stored as 0 and -1 as 255.
  if (CharacterRecord* r = GetCharacterSlot(slot)) r->SetByteAt(kFlagByte, static_cast<uint8_t>(value));
}

void SetPartTransparent(int slot, int category) {
  CharacterRecord* r = GetCharacterSlot(slot);
  if (!r || !IsBitIndex(category)) return;
  // Category 5 sets mask 0x20 and leaves the bits of the other categories as they are.
  r->SetUint32At(kTransparencyBits, r->Uint32At(kTransparencyBits) | (1u << category));
}

bool IsPartTransparent(int slot, int category) { return TestCharacterCategoryFlag(slot, category) != 0; }

void ClearPartTransparent(int slot, int category) {
  CharacterRecord* r = GetCharacterSlot(slot);
  if (!r || !IsBitIndex(category)) return;
  r->SetUint32At(kTransparencyBits, r->Uint32At(kTransparencyBits) & ~(1u << category));
}

int TestCharacterCategoryFlag(int slot, int n) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  if (!r || !IsBitIndex(n)) return 0;
  return (r->Uint32At(kTransparencyBits) >> n) & 1u;
}

void SetBoneMorphWeight(int slot, int value) {
  CharacterRecord* r = GetCharacterSlot(slot);
  if (!r) return;
  value = std::clamp(value, 0, kSliderMax);
  // Slider 37 is stored as 0.37, and 150 is first clamped to 100 and stored as 1.0.
  r->SetFloatAt(kBoneMorphWeight, static_cast<float>(value) / 100.0f);
}

int GetBoneMorphWeight(int slot) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  if (!r) return 0;
  const float v = r->FloatAt(kBoneMorphWeight) * 100.0f;
  // Written as a negated comparison because every comparison with NaN is false; NaN thus returns 0
  // here and never reaches the cast to int, which would be undefined for it.
  if (!(v > 0.0f)) return 0;  // also NaN from a damaged file
  if (v >= static_cast<float>(kSliderMax)) return kSliderMax;
  // The cast drops the fraction: a weight of 0.756 reads as 75.
  return static_cast<int>(v);
}

int32_t GetCharacterPartNumber(int slot, int category, int index, bool applyRules) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  if (!r) return kNoPart;
  // Does not check the category, so call it only for categories that have a costume piece index,
  // as the cases below do.
  auto piece = [r](int c) { return r->Int32At(CostumePiecePart(static_cast<size_t>(CostumePieceIndex(c)))); };
  switch (category) {
    case 0:
      return r->Int32At(kPartsDbIndex);
    case 3: case 4: case 5: case 6: case 29: case 30: case 31: case 32:
      // The index matters only for face and accessory categories; the other cases ignore it.
      if (index < 0 || index >= static_cast<int>(kFaceSlotCount)) return kNoPart;
      return r->Int32At(FaceSlot(static_cast<size_t>(index)) + FaceSlotPartOffset(category));
    case 7:
      return r->Int32At(kMolePart);
    case 8: case 9: case 10: case 11:
      // Four int32 part numbers stand in a row at the start of the hair block, so category 10
      // reads the one at kHair + 8.
      return r->Int32At(kHair + static_cast<size_t>(category - 8) * 4);
    case 13: case 15: case 22:
      return piece(category);
    case 12: case 20:
      // A worn set in 13 takes the place of 12 and 20. Their stored numbers stay in the record,
      // and passing applyRules false still returns them.
      if (applyRules && piece(13) != kNoPart) return kNoPart;
      return piece(category);
    case 14: case 21:
      // The same rule for the outer set: any part in 15 hides 14 and 21.
      if (applyRules && piece(15) != kNoPart) return kNoPart;
      return piece(category);
    case 23: case 24: case 25: case 26: case 27: case 28:
      return GetCharacterAccessoryPart(slot, category, index);
    default:
      return kNoPart;
  }
}

int32_t GetCharacterPartVariation(int slot, int category) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  const int i = CostumePieceIndex(category);
  // A negative index marks a category that is not a costume piece, and must be caught before the
  // cast to size_t.
  if (!r || i < 0) return 0;
  return r->Int32At(CostumePieceVariation(static_cast<size_t>(i)));
}

int32_t GetCharacterAccessoryPart(int slot, int category, int i) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  // The list's accessory count is not consulted: an index inside the list but past the count
  // returns whatever number is stored there. Category 25 with i = 2 reads list 2 at byte 8.
  if (!r || category < 23 || category > 28 || i < 0 || i >= static_cast<int>(kAccessoryPerList)) return kNoPart;
  return r->Int32At(AccessoryList(static_cast<size_t>(category - 23)) + static_cast<size_t>(i) * 4);
}

int32_t GetCharacterAccessoryVariation(int slot, int category, int i) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  if (!r || category < 23 || category > 28 || i < 0 || i >= static_cast<int>(kAccessoryPerList)) return 0;
  return r->Int32At(AccessoryList(static_cast<size_t>(category - 23)) + kAccessoryVariations +
                    static_cast<size_t>(i) * 4);
}

bool GetSlotFilePath(int slot, int kind, char* out, size_t outSize) {
  if (!out || outSize == 0) return false;
  // Emptied before the lookup so that a bad slot or kind still leaves the caller a valid string.
  out[0] = '\0';
  const SlotFileInfo* info = FileInfo(slot, kind);
  if (!info) return false;
  // One byte is kept for the terminator: a 40-byte path read into a 16-byte buffer is cut to 15
  // bytes. The result is still true, as it is for a slot whose path was never set.
  const size_t n = std::min(strnlen(info->path, sizeof info->path), outSize - 1);
  std::memcpy(out, info->path, n);
  out[n] = '\0';
  return true;
}

void SetSlotFilePath(int slot, int kind, const char* path) {
  SlotFileInfo* info = FileInfo(slot, kind);
  if (!info) return;
  // Clearing the whole buffer removes the tail of a longer earlier path and supplies the final
  // zero, as at most size - 1 bytes are copied after it. A null path simply leaves it empty.
  std::memset(info->path, 0, sizeof info->path);
  if (path) std::memcpy(info->path, path, strnlen(path, sizeof info->path - 1));
}

uint64_t GetSlotFileTime(int slot, int kind) {
  const SlotFileInfo* info = FileInfo(slot, kind);
  return info ? info->writeTime : 0;
}

void SetSlotFileTime(int slot, int kind, uint64_t fileTime) {
  if (SlotFileInfo* info = FileInfo(slot, kind)) info->writeTime = fileTime;
}

void ClearSlotFile(int slot, int kind) {
  if (SlotFileInfo* info = FileInfo(slot, kind)) *info = SlotFileInfo{};
}

uint64_t GetFileWriteTime(const char* path) {
  if (!path || !*path) return 0;
  // Resolved as the loaders resolve user paths (application folder, either
  // separator, names matched without case), so the time is the loaded file's.
  const std::filesystem::path native = os::ToFileSystemPath(path);
  struct stat st {};
  if (native.empty() || ::stat(native.c_str(), &st) != 0) return 0;
  const int64_t seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  // One second and 500 ns give 10,000,005 ticks. Times before 1970 are negative here, and the
  // unsigned addition below wraps round to the right value for them.
  const int64_t ticks = seconds * 10000000ll + st.st_mtim.tv_nsec / 100;
  return kFileTimeUnixEpoch + static_cast<uint64_t>(ticks);
}

void ClearCharacterSlots() {
  // Leaves part number 0 in every part field; use ResetCharacterSlots for slots that should hold a
  // default character with its empty places marked.
  for (CharacterRecord& r : g_slots) r.Zero();
}

void ResetCharacterSlots() {
  for (CharacterRecord& r : g_slots) ResetCharacterRecord(&r);
}

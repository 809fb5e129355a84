#include "engine/character/character_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/character/character_file_layout.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_table_files.h"
#include "engine/character/part_slots.h"
#include "engine/character/parts_database.h"
#include "engine/limits.h"
#include "engine/package/byte_order.h"
#include "engine/package/data_buffer.h"
#include "engine/package/data_file.h"
#include "engine/package/tv_data.h"
#include "engine/package/whole_file.h"
#include "engine/util/trace.h"

namespace {

// [SECTION] Helpers

constexpr int kCostumeCategories[] = {12, 20, 13, 14, 21, 15, 22};
constexpr int kBodyCategories[] = {3, 4, 5, 6, 7, 8, 9, 10, 11};  // face slot 0, mole, hair
constexpr int kFirstAccessoryCategory = 23;
constexpr int kLastAccessoryCategory = 28;

bool ValidSlot(int slot) { return slot >= 0 && slot < kCharacterSlotCount; }

struct BufferDeleter {
  void operator()(char* p) const { FreeBuffer(p); }
};
using ContainerPayload = std::unique_ptr<char, BufferDeleter>;

int ListCount(const uint8_t* list) {
  return std::clamp<int32_t>(pkgbytes::LoadI32(list + chf::kListCount), 0, chf::kListCapacity);
}

// The part record of an existing part, else null.
const PartRecord* ExistingPart(int database, int category, int32_t number) {
  return GetPartRecord(database, category, number, true);
}

// Calls fn(category, number) for every worn part in the order the part lists
// keep: category 0 part 0, face slot 0, mole, hair, the costume pieces, then
// the listed accessories of 23..28.
template <typename Fn>
void ForEachListedPart(int slot, Fn fn) {
  fn(0, 0);
  for (int c : kBodyCategories) fn(c, GetSlotPart(slot, c, 0, false));
  for (int c : kCostumeCategories) fn(c, GetSlotPart(slot, c, 0, false));
  for (int c = kFirstAccessoryCategory; c <= kLastAccessoryCategory; ++c) {
    const int count = GetAccessoryCount(slot, c);
    for (int i = 0; i < count; ++i) fn(c, GetAccessory(slot, c, i));
  }
}

// Which of the two records a container holds and how the loaders differ.
struct FileForm {
  uint8_t kind;
  size_t recordOffset;  // where the payload keeps the record the loader takes
};
constexpr FileForm kCharacterForm{kTvKindCharacter, chf::kCharacter};
constexpr FileForm kCostumeForm{kTvKindCostume, chf::kCostumeRecord};

// The payload of an opened container of that kind: the record the loader
// takes into *record and the part-id list into ids. S_OK or E_FAIL.
HRESULT TakePayload(const FileForm& form, uint8_t kind, const uint8_t* bytes, size_t size, CharacterRecord* record,
                    uint8_t* ids) {
  if (!bytes || size != chf::kPayloadBytes) {
    if (form.kind == kTvKindCostume) EngineTrace("サイズエラー？\n");
    return E_FAIL;
  }
  if (kind != form.kind) {
    if (form.kind == kTvKindCostume) EngineTrace("データが衣装以外？\n");
    return E_FAIL;
  }
  record->CopyIn(0, bytes + form.recordOffset, chr::kRecordBytes);
  std::memcpy(ids, bytes + chf::kPartIds, chf::kPartIdListBytes);
  return S_OK;
}

// A file that is no readable container: one of the two raw forms of older
// versions, told apart by their exact sizes.
HRESULT TakeOldForm(const FileForm& form, const uint8_t* file, size_t size, CharacterRecord* record) {
  const HRESULT oldResult = file && size == chf::kOldRecordBytes ? S_OK : E_FAIL;
  if (form.kind == kTvKindCostume) {
    EngineTrace("旧形式\n");
  } else {
    EngineTrace("旧形式(%d)\n", static_cast<int>(oldResult));
  }
  if (oldResult == S_OK) {
    ConvertOldCharacterRecord(record, file);
    return oldResult;
  }
  const HRESULT rawResult = file && size == chr::kRecordBytes ? S_OK : E_FAIL;
  if (rawResult != S_OK) {
    EngineTrace("リザルトエラー[%08x]\n", static_cast<unsigned>(rawResult));
    return rawResult;
  }
  record->CopyIn(0, file, chr::kRecordBytes);
  return rawResult;
}

// The file image (null when the file could not be read) read into *record
// and ids (left as they are for the raw forms).
HRESULT DecodeCharacterImage(const FileForm& form, void* idData, const uint8_t* file, size_t size,
                             CharacterRecord* record, uint8_t* ids) {
  char* raw = nullptr;
  uint32_t payloadSize = 0;
  uint8_t kind = kTvKindInvalid;
  const HRESULT hr = DecodeTvData(file, size, &raw, &payloadSize, idData, &kind);
  ContainerPayload payload(raw);
  if (hr != S_OK) return TakeOldForm(form, file, size, record);
  return TakePayload(form, kind, reinterpret_cast<const uint8_t*>(payload.get()), payloadSize, record, ids);
}

// Steps shared by both path loaders: the file read whole (a user file, or a
// data file when packed) and decoded. -1 when an unpacked path does not exist.
HRESULT ReadCharacterData(const FileForm& form, void* idData, const char* path, bool packed,
                          CharacterRecord* record, uint8_t* ids) {
  if (!path) return E_FAIL;
  if (!packed) {
    std::error_code ec;
    if (!std::filesystem::exists(UserFilePath(path), ec)) return -1;
  }
  char* raw = nullptr;
  uint32_t size = 0;
  const HRESULT read = packed ? LoadDataFile(path, &raw, &size) : ReadWholeFile(path, &raw, &size);
  ContainerPayload file(read == S_OK ? raw : nullptr);
  if (read != S_OK) {
    FreeBuffer(raw);
    size = 0;
  }
  return DecodeCharacterImage(form, idData, reinterpret_cast<const uint8_t*>(file.get()), size, record, ids);
}

void TranslatePart(int slot, int category, int index, const uint8_t* ids) {
  const int32_t stored = GetSlotPart(slot, category, index, false);
  SetSlotPart(slot, category, index, FindListedPartNumber(0, category, stored, ids));
}

// The read character put into the slot, all but its costume, with the listed
// face, mole and hair parts translated. E_FAIL for another record version.
HRESULT TakeCharacter(int slot, CharacterRecord* record, const uint8_t* ids) {
  if (record->ByteAt(chr::kVersion) != chr::kRecordVersion) return E_FAIL;
  SanitizeCharacterRecord(record);
  CopyCharacterBody(GetCharacterSlot(slot), record);
  for (int c : kBodyCategories) TranslatePart(slot, c, 0, ids);
  return S_OK;
}

// The read costume put into the slot's costume block, with the listed costume
// pieces and accessories translated.
HRESULT TakeCostume(int slot, CharacterRecord* record, const uint8_t* ids) {
  SanitizeCharacterRecord(record);
  CopyCostumeBlock(GetCharacterSlot(slot), record);
  for (int c : kCostumeCategories) TranslatePart(slot, c, 0, ids);
  for (int c = kFirstAccessoryCategory; c <= kLastAccessoryCategory; ++c) {
    const int count = GetAccessoryCount(slot, c);
    for (int i = 0; i < count; ++i) TranslatePart(slot, c, i, ids);
  }
  return S_OK;
}

using TakeFn = HRESULT (*)(int slot, CharacterRecord* record, const uint8_t* ids);

// Decodes a character or a costume aside, into a fresh record and part-id
// list, and hands them to the slot only when the decode succeeded: a bad file
// leaves the slot as it was.
template <typename Decode>
HRESULT DecodeAside(int slot, Decode decode, TakeFn take) {
  if (!ValidSlot(slot)) return E_FAIL;
  auto record = std::make_unique<CharacterRecord>();
  std::vector<uint8_t> ids(chf::kPartIdListBytes, 0);
  const HRESULT hr = decode(record.get(), ids.data());
  return hr == S_OK ? take(slot, record.get(), ids.data()) : hr;
}

void RememberFile(int slot, int kind, const char* path) {
  SetSlotFilePath(slot, kind, path);
  SetSlotFileTime(slot, kind, GetFileWriteTime(path));
}

void StoreFileTime(uint8_t* at, uint64_t fileTime) {
  pkgbytes::StoreU32(at, static_cast<uint32_t>(fileTime));
  pkgbytes::StoreU32(at + 4, static_cast<uint32_t>(fileTime >> 32));
}

// Room for one more entry: the list's count word, or -1 when full.
int NextListEntry(uint8_t* list) {
  const int count = ListCount(list);
  return count < chf::kListCapacity ? count : -1;
}

}  // namespace

// [SECTION] Loading

HRESULT LoadCharacterFile(int slot, void* idData, const char* path, bool packed) {
  const HRESULT hr = DecodeAside(
      slot,
      [&](CharacterRecord* record, uint8_t* ids) {
        return ReadCharacterData(kCharacterForm, idData, path, packed, record, ids);
      },
      TakeCharacter);
  if (hr == S_OK) RememberFile(slot, kCharacterFileKind, path);
  return hr;
}

HRESULT LoadCharacterFileFromDisk(int slot, const char* path, bool packed) {
  return LoadCharacterFile(slot, nullptr, path, packed);
}

HRESULT ReadDressFile(int slot, void* idData, const char* path, bool packed) {
  const HRESULT hr = DecodeAside(
      slot,
      [&](CharacterRecord* record, uint8_t* ids) {
        return ReadCharacterData(kCostumeForm, idData, path, packed, record, ids);
      },
      TakeCostume);
  if (hr == S_OK) RememberFile(slot, kCostumeFileKind, path);
  return hr;
}

HRESULT ReadDressFileFromDisk(int slot, const char* path, bool packed) { return ReadDressFile(slot, nullptr, path, packed); }

HRESULT LoadCharacterFileImage(int slot, void* idData, const uint8_t* file, size_t size) {
  return DecodeAside(
      slot,
      [&](CharacterRecord* record, uint8_t* ids) {
        return DecodeCharacterImage(kCharacterForm, idData, file, size, record, ids);
      },
      TakeCharacter);
}

HRESULT ReadDressFileImage(int slot, void* idData, const uint8_t* file, size_t size) {
  return DecodeAside(
      slot,
      [&](CharacterRecord* record, uint8_t* ids) {
        return DecodeCharacterImage(kCostumeForm, idData, file, size, record, ids);
      },
      TakeCostume);
}

HRESULT LoadCharacterPayload(int slot, uint8_t kind, const uint8_t* payload, size_t size) {
  return DecodeAside(
      slot,
      [&](CharacterRecord* record, uint8_t* ids) {
        return TakePayload(kCharacterForm, kind, payload, size, record, ids);
      },
      TakeCharacter);
}

HRESULT ReadDressPayload(int slot, uint8_t kind, const uint8_t* payload, size_t size) {
  return DecodeAside(
      slot,
      [&](CharacterRecord* record, uint8_t* ids) {
        return TakePayload(kCostumeForm, kind, payload, size, record, ids);
      },
      TakeCostume);
}

HRESULT LoadCharacterRecordRaw(int slot, const char* path) {
  if (!ValidSlot(slot)) return E_FAIL;
  // Read aside first: a failed read must not wipe the slot's character.
  auto record = std::make_unique<CharacterRecord>();
  if (ReadFileExact(path, record->Data(), static_cast<uint32_t>(chr::kRecordBytes)) != S_OK) return E_FAIL;
  CopyCharacterRecordIn(slot, record.get());
  return S_OK;
}

// [SECTION] Saving

HRESULT WriteCharacterFile(int slot, int kind, void* idData, const char* path) {
  const CharacterRecord* record = GetCharacterSlot(slot);
  if (!record || !path) return E_FAIL;
  if (kind == kRawRecordKind) return WriteWholeFile(path, record->Data(), static_cast<uint32_t>(chr::kRecordBytes));
  if (kind != kCharacterFileKind && kind != kCostumeFileKind) return E_FAIL;

  std::vector<uint8_t> payload(chf::kPayloadBytes, 0);
  uint8_t* p = payload.data();
  pkgbytes::StoreI32(p + chf::kPayloadSizeField, static_cast<int32_t>(chf::kPayloadBytes));
  if (kind == kCostumeFileKind) {
    GetSlotFilePath(slot, kCharacterFileKind, reinterpret_cast<char*>(p + chf::kSourcePath), chf::kSourcePathBytes);
    StoreFileTime(p + chf::kSourceTime, GetSlotFileTime(slot, kCharacterFileKind));
  }
  std::memcpy(p + chf::kCharacter, record->Data(), chr::kCostume);
  std::memcpy(p + chf::kCostumeBlock, record->Data() + chr::kCostume, chr::kCostumeBytes);

  uint8_t* names = p + chf::kPartNames;
  uint8_t* ids = p + chf::kPartIds;
  pkgbytes::StoreI32(names + chf::kListSize, static_cast<int32_t>(chf::kPartNameListBytes));
  pkgbytes::StoreI32(ids + chf::kListSize, static_cast<int32_t>(chf::kPartIdListBytes));
  ForEachListedPart(slot, [&](int category, int32_t number) {
    AddPartNameEntry(names, 0, category, number);
    AddPartIdEntry(ids, 0, category, number);
  });
  return WriteTvData(p, static_cast<int32_t>(payload.size()), idData, static_cast<uint8_t>(kind), path);
}

HRESULT WriteDressFile(int slot, const char* path, void* idData) {
  return WriteCharacterFile(slot, kCostumeFileKind, idData, path);
}

HRESULT SaveCharacterRecordRaw(int slot, const char* path) { return WriteCharacterFile(slot, kRawRecordKind, nullptr, path); }

// [SECTION] Pieces

void ConvertOldCharacterRecord(CharacterRecord* record, const uint8_t* old) {
  if (!record || !old) return;
  using namespace chf;
  record->Zero();
  record->CopyIn(chr::kCostume, old + kOldCostume, chr::kCostumeBytes);
  record->CopyIn(chr::kHair, old + kOldHair, chr::kHairBytes);
  record->CopyIn(0, old, chr::kHeaderEnd);
  record->SetByteAt(chr::kVersion, chr::kRecordVersion);
  record->SetInt32At(chr::kRecordSizeField, static_cast<int32_t>(chr::kRecordBytes));
  record->CopyIn(chr::kPartsDbIndex, old + kOldBodyStart, kOldBodyStartBytes);
  record->CopyIn(chr::kFaceExtraWordA, old + kOldFaceWords, kOldFaceWordsBytes);
  record->CopyIn(chr::kFaceExtras, old + kOldFaceExtras, kOldFaceExtrasBytes);
  for (size_t s = 0; s < chr::kFaceSlotCount; ++s)
    record->CopyIn(chr::FaceSlot(s), old + kOldFaceHeads + s * kOldFaceHeadBytes, kOldFaceHeadBytes);
}

int32_t FindListedPartNumber(int database, int category, int32_t stored, const uint8_t* partIdList) {
  if (stored < 0 || stored > kNoPart) return kNoPart;
  if (!partIdList) return stored;
  const int count = ListCount(partIdList);
  // The entry saved with this very number, not the n-th of the category: the
  // saver leaves out parts its database lacked, so after such a gap the n-th
  // entry belongs to a later accessory. A part without an entry keeps its number.
  const uint8_t* entry = nullptr;
  for (int i = 0; i < count && !entry; ++i) {
    const uint8_t* e = partIdList + chf::kListEntries + static_cast<size_t>(i) * chf::kIdEntryBytes;
    if (pkgbytes::LoadI32(e + chf::kIdCategory) == category && pkgbytes::LoadI32(e + chf::kIdNumber) == stored)
      entry = e;
  }
  if (!entry || pkgbytes::LoadI32(entry + chf::kIdUserFlag) == 0) return stored;
  const int32_t base = pkgbytes::LoadI32(entry + chf::kIdBaseNumber);
  for (int number = kFirstUserPartNumber; number < kUserPartNumberEnd; ++number) {
    const PartRecord* r = ExistingPart(database, category, number);
    if (!r) continue;
    const PartUserBlock user = ReadPartUserBlock(r->BytesAt(part::kUserBlock, part::kUserBlockBytes));
    if (user.userFlag != 0 && user.baseNumber == base &&
        std::memcmp(user.userId, entry + chf::kIdUserId, part::kIdBytes) == 0)
      return number;
  }
  return kNoPart;
}

int AddPartNameEntry(uint8_t* list, int database, int category, int32_t number) {
  const PartRecord* r = list ? ExistingPart(database, category, number) : nullptr;
  const int index = r ? NextListEntry(list) : -1;
  if (index < 0) return 0;
  uint8_t* e = list + chf::kListEntries + static_cast<size_t>(index) * chf::kNameEntryBytes;
  std::memset(e, 0, chf::kNameEntryBytes);
  pkgbytes::StoreI32(e + chf::kNameUsed, 1);
  pkgbytes::StoreI32(e + chf::kNameCategory, category);
  const char* name = r->TextAt(part::kName, part::kNameBytes);
  std::memcpy(e + chf::kNameText, name, strnlen(name, part::kNameBytes - 1));
  r->CopyOut(part::kAttributesLow, e + chf::kNameAttributesLow, chf::kAttributeBlockBytes);
  r->CopyOut(part::kAttributesHigh, e + chf::kNameAttributesHigh, chf::kAttributeBlockBytes);
  pkgbytes::StoreI32(list + chf::kListCount, index + 1);
  return 1;
}

int AddPartIdEntry(uint8_t* list, int database, int category, int32_t number) {
  const PartRecord* r = list ? ExistingPart(database, category, number) : nullptr;
  const int index = r ? NextListEntry(list) : -1;
  if (index < 0) return 0;
  uint8_t* e = list + chf::kListEntries + static_cast<size_t>(index) * chf::kIdEntryBytes;
  const PartUserBlock user = ReadPartUserBlock(r->BytesAt(part::kUserBlock, part::kUserBlockBytes));
  std::memset(e, 0, chf::kIdEntryBytes);
  pkgbytes::StoreI32(e + chf::kIdUsed, 1);
  pkgbytes::StoreI32(e + chf::kIdCategory, category);
  pkgbytes::StoreI32(e + chf::kIdNumber, number);
  pkgbytes::StoreI32(e + chf::kIdUserFlag, user.userFlag);
  pkgbytes::StoreI32(e + chf::kIdBaseNumber, user.baseNumber);
  std::memcpy(e + chf::kIdUserId, user.userId, part::kIdBytes);
  pkgbytes::StoreI32(list + chf::kListCount, index + 1);
  return 1;
}

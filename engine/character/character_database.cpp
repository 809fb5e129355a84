/*
 * Keeps an in-memory list of database characters by number, and moves whole characters between
 * their record files and the character slots. Registering reads a file into a temporary record and
 * files its name and flags in g_list, which the name and flag queries then read without opening a
 * file. Loading goes back to the file, not the list, so a character can load without having been
 * registered. Number 0 has no file: it is built in the slot from sliders, colours and default
 * parts.
 */
#include "engine/character/character_database.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/character/body_shape.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_table_files.h"
#include "engine/character/new_character_colours.h"
#include "engine/character/wearing_rules.h"
#include "engine/limits.h"
#include "engine/util/trace.h"

namespace {

// One list entry as the engine has always kept it (69 bytes).
struct CharacterDbEntry {
  uint8_t used = 0;
  uint8_t flagA = 0;        // bit 0 of the record's flags
  uint8_t flagB = 0;        // bit 1 of the record's flags
  uint8_t keepCostume = 0;  // low byte of the record's keep-costume value
  char name[kCharacterDbNameBytes] = {};
};
// Four flag bytes plus the 65-byte name; byte-sized members leave no padding.
static_assert(sizeof(CharacterDbEntry) == 69);

// Indexed directly by character number; ValidNumber keeps entry 0 unused.
std::array<CharacterDbEntry, kCharacterDbEntryCount> g_list;

bool ValidNumber(int number) { return number >= 1 && number < kCharacterDbEntryCount; }

bool IsListedLevel(int32_t level) { return level == 0 || level == 1; }

// Database character n read into *record: S_OK only for a file of exactly one record.
HRESULT ReadDatabaseRecord(int number, CharacterRecord* record) {
  char path[kMaxPathBytes];
  FormatCharacterDbPath(path, sizeof path, number);
  return ReadEngineDataFileExactSize(path, record->Data(), static_cast<uint32_t>(chr::kRecordBytes));
}

// The built-in character: sliders, colours and the default face and hair of
// character 0. It starts from a default record rather than all zeros, so that
// it carries the record version and size and can be saved and loaded again.
void BuildDefaultCharacter(int slot) {
  // The pointer is used unchecked, so the caller must have checked the slot range, as
  // LoadCharacterDatabase does.
  CharacterRecord* r = GetCharacterSlot(slot);
  ResetCharacterRecord(r);
  SetCharacterDbNumber(slot, 0);
  ResetFrameScales(slot);
  r->SetFloatAt(chr::kBoneMorphWeight, 0.0f);

  // Sliders store into and read shared factors, so the call order, 1 before 0, is part of the
  // resulting shape.
  SetBodyShape01(slot, 50);
  SetBodyShape00(slot, 50);
  SetBodyShape02(slot, 50);
  SetBodyShape03(slot, 33);
  SetBodyShape04(slot, 60);
  SetBodyShape05(slot, 60);
  SetBodyShape07(slot, 50);
  SetBodyShape08(slot, 50);
  SetBodyShape09(slot, 50);
  SetBodyShape10(slot, 33);
  SetBodyShape11(slot, 20);
  SetBodyShape12(slot, 50);
  SetBodyShape13(slot, 50);
  SetBodyShape14(slot, 50);
  SetBodyShape15(slot, 50);

  SetPartColor(slot, 0, chr::kNewSkinColour.r, chr::kNewSkinColour.g, chr::kNewSkinColour.b);
  r->CopyIn(chr::kSkinToneBytes, chr::kNewSkinTone, sizeof chr::kNewSkinTone);
  SetPartColor(slot, 3, chr::kNewEyeColour.r, chr::kNewEyeColour.g, chr::kNewEyeColour.b);
  for (int type : {5, 8, 9, 10, 11}) SetPartColor(slot, type, chr::kNewHairColour.r, chr::kNewHairColour.g, chr::kNewHairColour.b);

  SetDefaultPart(slot, 3, 0);
  SetDefaultPart(slot, 4, 0);
  // Category 5 alone has a fallback, used when its default part 0 yields kNoPart.
  if (SetDefaultPart(slot, 5, 0) == kNoPart) SetFirstPartOf(slot, 5, 0);
  for (int c : {6, 29, 30, 31, 32, 7, 8, 9, 10, 11}) SetDefaultPart(slot, c, 0);
}

}  // namespace

void FormatCharacterDbPath(char* out, size_t outSize, int number) {
  if (out && outSize > 0) std::snprintf(out, outSize, "data/database/_TV_CHRDB.%03d", number);
}

void RegisterCharacterDbEntry(int number) {
  EngineTrace("catload[%d]\n", number);
  if (!ValidNumber(number)) return;
  auto record = std::make_unique<CharacterRecord>();
  // A missing or wrongly sized file returns here, leaving an earlier entry for this number in
  // place.
  if (ReadDatabaseRecord(number, record.get()) != S_OK) return;
  RegisterCharacterDbRecord(number, *record);
}

void RegisterCharacterDbRecord(int number, const CharacterRecord& record) {
  if (!ValidNumber(number) || !IsListedLevel(record.Int32At(chr::kListingLevel))) return;
  CharacterDbEntry& e = g_list[number];
  // Clearing first gives the name its closing zero, as the copy below takes only the text, and
  // removes the tail of a longer former name.
  e = CharacterDbEntry{};
  std::memcpy(e.name, record.Data() + chr::kName, strnlen(record.TextAt(chr::kName, chr::kNameBytes), chr::kNameBytes - 1));
  e.used = 1;
  // Flags 2, for example, give flagA 0 and flagB 1.
  const uint32_t flags = record.Uint32At(chr::kFlags);
  e.flagA = flags & 1u;
  e.flagB = (flags >> 1) & 1u;
  e.keepCostume = static_cast<uint8_t>(record.Int32At(chr::kKeepCostume));
}

void ClearCharacterDbList() { g_list.fill(CharacterDbEntry{}); }

bool IsCharacterDbEntryUsed(int number) { return ValidNumber(number) && g_list[number].used != 0; }

HRESULT GetCharacterDbName(int number, char* out, size_t outSize) {
  if (!IsCharacterDbEntryUsed(number) || !out || outSize == 0) return E_FAIL;
  // The smaller limit wins: outSize 10 copies at most 9 bytes, and outSize 1 yields an empty
  // string with S_OK.
  const size_t n = strnlen(g_list[number].name, std::min(outSize - 1, kCharacterDbNameBytes - 1));
  std::memcpy(out, g_list[number].name, n);
  out[n] = '\0';
  return S_OK;
}

int GetCharacterDbFlag(int number) { return IsCharacterDbEntryUsed(number) ? g_list[number].flagA : 0; }

bool IsCharacterDbName(const char* name) {
  // Unused entries hold empty names, so without this test an empty name would match one of them.
  if (!name || !*name) return false;
  for (int n = 1; n < kCharacterDbEntryCount; ++n)
    if (std::strcmp(g_list[n].name, name) == 0) return true;  // list names are always terminated
  return false;
}

HRESULT LoadCharacterDatabase(int slot, int number) {
  if (slot < 0 || slot >= kCharacterSlotCount || number < 0 || number >= kCharacterDbEntryCount) return E_FAIL;
  if (number == 0) {
    BuildDefaultCharacter(slot);
    ClearSlotFile(slot, 1);
    return S_OK;
  }
  // Reading into a separate record keeps the slot unchanged when the read fails.
  auto record = std::make_unique<CharacterRecord>();
  const HRESULT hr = ReadDatabaseRecord(number, record.get());
  if (hr != S_OK) return hr;
  LoadCharacterDatabaseRecord(slot, record.get());
  return hr;
}

HRESULT LoadCharacterDatabaseRecord(int slot, CharacterRecord* record) {
  if (slot < 0 || slot >= kCharacterSlotCount || !record) return E_FAIL;
  if (!IsListedLevel(record->Int32At(chr::kListingLevel))) return S_OK;
  if (record->Int32At(chr::kKeepCostume) != 0) {
    CopyCharacterRecordIn(slot, record);
  } else {
    // Works on the caller's record, so its contents may differ after this call.
    SanitizeCharacterRecord(record);
    CopyCharacterBody(GetCharacterSlot(slot), record);
  }
  ClearSlotFile(slot, 1);
  return S_OK;
}

HRESULT SaveCharacterDatabaseEntry(int slot) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  if (!r) return E_FAIL;
  // The target file comes from the number stored in the record, so a built-in character, numbered
  // 0, is refused. Saving leaves g_list alone; a changed name is listed only after registering
  // again.
  const int32_t number = r->Int32At(chr::kDbNumber);
  if (!ValidNumber(number)) return E_FAIL;
  char path[kMaxPathBytes];
  FormatCharacterDbPath(path, sizeof path, number);
  return WriteEngineDataFile(path, r->Data(), chr::kRecordBytes);
}

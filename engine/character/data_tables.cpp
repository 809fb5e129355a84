/*
 * Clears, resets, loads and saves the engine data tables by number, passing each to the code that
 * holds its data. Loading tables 0 and 2 takes two steps: a file is read into a temporary image,
 * then a Take function checks the image and copies it into the live table, so an image already in
 * memory can share the second step. Table 1 is instead built by BuildPartsDatabase. Saving runs
 * the other way, from live table to byte image to file. Work owned by other modules is reached
 * through a replaceable set of hooks.
 */
#include "engine/character/data_tables.h"

#include <cstring>
#include <memory>

#include "engine/character/character_data_hooks.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_table_files.h"
#include "engine/character/parts_database.h"
#include "engine/limits.h"
#include "engine/util/trace.h"

namespace {

constexpr char kCharacterSlotsFile[] = "data/database/_TV_CHRDB.000";
constexpr size_t kCharacterSlotsBytes = kCharacterSlotCount * chr::kRecordBytes;
// Three records of 89,429 bytes with no padding between them; this stops the build if a layout
// change would alter the file size.
static_assert(kCharacterSlotsBytes == 268287);

CharacterDataHooks g_hooks = DefaultCharacterDataHooks();

void CallHook(void (*hook)()) {
  if (hook) hook();
}

void ClearPartsTable() {
  // The buffers are released before the database is emptied, while the table is still intact.
  CallHook(g_hooks.freeCharacterPartBuffers);
  ClearPartsDatabase();
  CallHook(g_hooks.clearCharacterDbList);
}

HRESULT TakeRootImage(const uint8_t* image, size_t size) {
  if (!image || size != pdb::kRootEntryBytes) return E_FAIL;
  auto& root = PartsDatabaseRootEntry();
  root.CopyIn(0, image, pdb::kRootEntryBytes);
  // Text from a file may fill the whole field, so a zero is forced into it before it is read as a
  // string.
  root.TerminateTextAt(pdb::kRoot, pdb::kRootBytes);
  return S_OK;
}

HRESULT TakeCharacterSlotsImage(const uint8_t* image, size_t size) {
  // The size is checked before any slot is touched, so a rejected image leaves all slots as they
  // were at this point.
  if (!image || size != kCharacterSlotsBytes) return E_FAIL;
  // A record is about 87 KB, so the scratch copy lives on the heap rather than the stack.
  auto record = std::make_unique<CharacterRecord>();
  for (int s = 0; s < kCharacterSlotCount; ++s) {
    record->CopyIn(0, image + static_cast<size_t>(s) * chr::kRecordBytes, chr::kRecordBytes);
    // Going through this call rather than copying into the slot directly gives each record its
    // terminated texts and clamped counts.
    CopyCharacterRecordIn(s, record.get());
  }
  return S_OK;
}

HRESULT LoadRootTable() {
  uint8_t image[pdb::kRootEntryBytes];
  if (ReadEngineDataFileExactSize(pdb::kRootFile, image, sizeof image) != S_OK) return E_FAIL;
  return TakeRootImage(image, sizeof image);
}

HRESULT LoadCharacterSlotsTable() {
  auto image = std::make_unique<uint8_t[]>(kCharacterSlotsBytes);
  if (ReadEngineDataFileExactSize(kCharacterSlotsFile, image.get(), kCharacterSlotsBytes) != S_OK) return E_FAIL;
  return TakeCharacterSlotsImage(image.get(), kCharacterSlotsBytes);
}

}  // namespace

// Replaces the whole set, so a caller that changes one hook should start from
// GetCharacterDataHooks. A null hook is skipped when its turn comes.
void SetCharacterDataHooks(const CharacterDataHooks& hooks) { g_hooks = hooks; }
const CharacterDataHooks& GetCharacterDataHooks() { return g_hooks; }

void ClearDataTable(int table) {
  switch (table) {
    case 0: PartsDatabaseRootEntry().Zero(); break;
    case 1: ClearPartsTable(); break;
    case 2: ClearCharacterSlots(); break;
    default: break;  // tables 3..13 hold nothing in this engine
  }
}

void ClearAllDataTables() {
  for (int t = 0; t < kEngineDataTableCount; ++t) ClearDataTable(t);
}

void ResetDataTable(int table) {
  switch (table) {
    case 0: PartsDatabaseRootEntry().Zero(); break;
    case 1:
      ClearPartsTable();
      EngineTrace("パーツデータベースサイズ[%d]\n", static_cast<int>(pdb::kTableBytes));
      break;
    case 2: ResetCharacterSlots(); break;
    default: break;
  }
}

void ResetAllDataTables() {
  for (int t = 0; t < kEngineDataTableCount; ++t) ResetDataTable(t);
  // Runs after the loop, once the tables themselves have been reset.
  CallHook(g_hooks.emptyPartTextureTable);
}

HRESULT LoadDataTable(int table) {
  HRESULT hr = E_FAIL;
  switch (table) {
    case 0: hr = LoadRootTable(); break;
    // Returns straight away, so a failed build does not pass through the reset below;
    // LoadEngineDataTables does that reset itself.
    case 1: return BuildPartsDatabase();
    case 2: hr = LoadCharacterSlotsTable(); break;
    default: return E_FAIL;
  }
  // A failed load replaces the old contents with defaults; it does not keep what the table held
  // before.
  if (hr != S_OK) ResetDataTable(table);
  return hr;
}

HRESULT LoadDataTableImage(int table, const uint8_t* image, size_t size) {
  HRESULT hr = E_FAIL;
  switch (table) {
    case 0: hr = TakeRootImage(image, size); break;
    case 2: hr = TakeCharacterSlotsImage(image, size); break;
    default: return E_FAIL;
  }
  if (hr != S_OK) ResetDataTable(table);
  return hr;
}

HRESULT LoadEngineDataTables() {
  HRESULT result = S_OK;
  // Goes on after a failure so that one bad file does not stop the other tables from loading.
  // Ascending order puts the root entry in place before the parts database is built.
  for (int t = 0; t <= 2; ++t) {
    if (LoadDataTable(t) != S_OK) {
      ResetDataTable(t);
      result = E_FAIL;
    }
  }
  return result;
}

std::vector<uint8_t> DataTableFileImage(int table) {
  std::vector<uint8_t> image;
  switch (table) {
    case 0: {
      const uint8_t* p = PartsDatabaseRootEntry().Data();
      image.assign(p, p + pdb::kRootEntryBytes);
      break;
    }
    case 1:
      // Only these two blocks are saved for table 1, bone morphs first; the order is part of the
      // file format.
      image.assign(GetBoneMorphBlock(), GetBoneMorphBlock() + pdb::kBoneMorphBytes);
      image.insert(image.end(), GetMotionNameBlock(), GetMotionNameBlock() + pdb::kMotionNameBytes);
      break;
    case 2:
      for (int s = 0; s < kCharacterSlotCount; ++s) {
        // No null check is needed because s stays within the slot range.
        const uint8_t* p = GetCharacterSlot(s)->Data();
        image.insert(image.end(), p, p + chr::kRecordBytes);
      }
      break;
    default: break;
  }
  return image;
}

std::string DataTableFilePath(int table) {
  switch (table) {
    case 0: return pdb::kRootFile;
    // Built from the current parts-database root on each call, so the path follows a change of
    // root.
    case 1: return std::string(GetPartsDatabaseRoot()) + pdb::kPdbsFile;
    case 2: return kCharacterSlotsFile;
    default: return std::string();
  }
}

HRESULT SaveDataTable(int table) {
  const std::vector<uint8_t> image = DataTableFileImage(table);
  // Only a table without a file gives an empty image; stopping here avoids writing with an empty
  // path.
  if (image.empty()) return E_FAIL;
  // The temporary path string lives until the whole call has finished, so its c_str pointer stays
  // valid during the write.
  return WriteEngineDataFile(DataTableFilePath(table).c_str(), image.data(), image.size());
}

HRESULT SaveEngineDataTables() {
  HRESULT result = S_OK;
  for (int t = 0; t <= 2; ++t) {
    // One failed save is remembered, and the remaining tables are still written.
    if (SaveDataTable(t) != S_OK) result = E_FAIL;
  }
  return result;
}

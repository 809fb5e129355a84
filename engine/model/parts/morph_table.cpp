/*
 * Reads a part's morph targets from .vtx files into per-character slot tables, and releases their
 * buffers on request. A load turns the category into a first slot, builds one path per target from
 * the part's folder, letter and file number, and hands each path to the file loader, which empties
 * the slot before it tries to fill it. Tables sit in one array shared by the whole file, are
 * created on first request and are not destroyed by the release, which frees payloads only. That
 * release runs through the character data hooks, so it has to be installed there first.
 */
#include "engine/model/parts/morph_table.h"

#include <cstdio>
#include <cstring>

#include "engine/character/character_data_hooks.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_category.h"
#include "engine/character/part_record.h"
#include "engine/character/parts_database.h"
#include "engine/limits.h"
#include "engine/package/data_buffer.h"
#include "engine/package/data_file.h"
#include "engine/util/trace.h"

namespace {

std::unique_ptr<MorphTable> g_tables[kCharacterSlotCount];

// The number in the file names can differ from the part's own: when the extra block's first value
// is 1, the value at byte 8 replaces it. Part 12 with the values 1 and 7 there reads the files
// numbered 007.
int FilesNumber(const PartRecord* record, int number) {
  const std::uint8_t* extra = GetPartExtraBlock(record);
  std::int32_t kind = 0, other = 0;
  std::memcpy(&kind, extra, 4);
  std::memcpy(&other, extra + 8, 4);
  return kind == 1 ? other : number;
}

int LoadInto(MorphTable* table, int database, int category, int number) {
  const int start = MorphRangeStart(category);
  if (start < 0 || !table) return 0;
  const PartRecord* record = GetPartRecord(database, category, number);
  const char* folder = GetPartFolder(database, category, GetPartExtraBlock(record));
  const int files = FilesNumber(record, number);
  const char letter = PartCategoryLetter(category);
  for (int i = 0; i < kMorphTargetsPerPart; ++i) {
    // The record's bit set names targets 0..kVertexFileBits - 1 (its stored
    // layout); a target past it (the mouth's waveform targets) is loaded
    // when its vertex file is there.
    const bool named = i < kVertexFileBits;
    // The order matters: the bit is tested only for targets inside the bit set.
    bool present = named && TestPartFlagBit(record, i);
    char path[kMaxPathBytes];
    PartRecord* slot = table->Slot(start + i);
    if (present) {
      std::snprintf(path, sizeof path, "%s%c_%03d_%03d.vtx", folder, letter, files, i);
      // The result is not used: a named target that fails to load leaves an empty slot, and in
      // category 3 its sub-targets are still tried.
      LoadMorphTargetFile(path, slot);
    } else if (!named && !IsPartRecordEmpty(record)) {
      std::snprintf(path, sizeof path, "%s%c_%03d_%03d.vtx", folder, letter, files, i);
      present = d3dx::Succeeded(LoadMorphTargetFile(path, slot));
    } else if (slot) {
      // Without this, the target of the part loaded before would stay in the slot.
      slot->Clear();
    }
    if (category != 3) continue;
    for (int j = 0; j < kEyeGazeSubTargets; ++j) {
      // Target 2, sub-target 3 lands in slot 256 + 10 + 3 = 269; the last, 255 and 4, in 1535,
      // just below the eyebrow range.
      PartRecord* sub = table->Slot(kEyeGazeSlotStart + kEyeGazeSubTargets * i + j);
      if (present) {
        std::snprintf(path, sizeof path, "%s%c_%03d_%03d_%d.vtx", folder, letter, files, i, j);
        LoadMorphTargetFile(path, sub);
      } else if (sub) {
        sub->Clear();
      }
    }
  }
  return 1;
}

// The buffers of every morph table made so far; a table nobody used is not made here.
void FreeCharacterMorphBuffers() {
  for (const std::unique_ptr<MorphTable>& table : g_tables) {
    if (!table) continue;
    for (int i = 0; i < kMorphSlotCount; ++i) table->Slot(i)->FreeBuffer();
  }
}

}  // namespace

MorphTable::MorphTable() : m_slots(new PartRecord[kMorphSlotCount]) {}
MorphTable::~MorphTable() = default;

PartRecord* MorphTable::Slot(int index) {
  return index >= 0 && index < kMorphSlotCount ? &m_slots[index] : nullptr;
}

// Each range holds 256 targets, and category 3 also owns the 1280 sub-target slots after its own,
// hence the jump to 1536. The last range ends at 3327, the table's final slot.
int MorphRangeStart(int category) {
  switch (category) {
    case 3: return 0;
    case 5: return 1536;
    case 6: return 1792;
    case 4: return 2048;
    case 29: return 2304;
    case 30: return 2560;
    case 31: return 2816;
    case 32: return 3072;
    default: return -1;
  }
}

MorphTable* GetCharacterMorphTable(int character) {
  if (character < 0 || character >= kCharacterSlotCount) return nullptr;
  if (!g_tables[character]) g_tables[character] = std::make_unique<MorphTable>();
  return g_tables[character].get();
}

HRESULT LoadMorphTargetFile(const char* path, PartRecord* slot) {
  if (!slot) return E_FAIL;
  slot->Clear();
  char* data = nullptr;
  std::uint32_t size = 0;
  if (d3dx::Failed(LoadDataFile(path, &data, &size))) return E_FAIL;
  HRESULT hr = E_FAIL;
  // The header must be there in full before its size field is read.
  if (size > part::kRecordBytes) {
    std::int32_t n = 0;
    std::memcpy(&n, data + part::kDataSize, 4);
    // The sum is made in 64 bits so that it cannot wrap. A payload of 56 bytes needs a file of
    // exactly 2068 + 56 = 2124.
    if (n > 0 && std::uint64_t(size) == part::kRecordBytes + std::uint64_t(n)) {
      auto* payload = static_cast<std::uint8_t*>(AllocZeroedBuffer(std::size_t(n)));
      if (payload) {
        std::memcpy(slot->Data(), data, part::kRecordBytes);
        // These two fields came in with the file's header and mean nothing in memory, so they are
        // zeroed before the slot takes over the real buffer.
        slot->SetInt32At(part::kDataPointerSlot, 0);
        slot->SetInt32At(part::kBorrowed, 0);
        std::memcpy(payload, data + part::kRecordBytes, std::size_t(n));
        slot->AdoptVertexData(payload, n);
        slot->SetInt32At(part::kElementSize, static_cast<std::int32_t>(kMorphElementBytes));
        EngineTrace("loadvtx[%s]\n", path);
        hr = S_OK;
      }
    }
  }
  FreeDataFile(&data);
  if (d3dx::Failed(hr)) slot->Clear();
  return hr;
}

int LoadPartMorphs(int character, int category, int number) {
  return LoadInto(GetCharacterMorphTable(character), GetCharacterPartNumber(character, 0, 0, false), category, number);
}

int LoadPartMorphsInto(MorphTable* table, int category, int number) { return LoadInto(table, 0, category, number); }

void InstallCharacterPartBuffers() {
  // The current hooks are read first and one is changed, so the others stay installed.
  CharacterDataHooks hooks = GetCharacterDataHooks();
  hooks.freeCharacterPartBuffers = &FreeCharacterMorphBuffers;
  SetCharacterDataHooks(hooks);
}

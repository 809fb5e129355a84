#include "tests/fuzz/character/fuzz_entries.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "engine/character/body_shape.h"
#include "engine/character/character_record.h"
#include "engine/character/character_database.h"
#include "engine/character/character_file_layout.h"
#include "engine/character/character_files.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/character/mesh_materials.h"
#include "engine/character/part_entry_names.h"
#include "engine/character/part_category.h"
#include "engine/character/part_files.h"
#include "engine/character/parts_database.h"
#include "engine/character/part_record.h"
#include "engine/model/mesh/draw/texture_animation.h"
#include "engine/package/tv_data.h"
#include "platform/os/file_io.h"
#include "platform/os/paths.h"

namespace {

volatile uint32_t g_sink;

// Values read from hostile data are summed without overflow.
uint32_t U(int64_t v) { return static_cast<uint32_t>(v); }

// Copies n bytes of the input to `to`; nothing for none, since an empty
// input may come as a null pointer, which memcpy must never be given.
void CopyInput(void* to, const uint8_t* data, size_t n) {
  if (n != 0) std::memcpy(to, data, n);
}
// The value as an integer when one can hold it, else 0 (a cast of NaN or of a
// value out of range is undefined).
int64_t Whole(float v) { return std::isfinite(v) && std::fabs(v) < 1e15f ? static_cast<int64_t>(v) : 0; }

// A scratch application folder for the part header file, made once and
// removed at exit.
struct ScratchAppFolder {
  ScratchAppFolder() {
    path = std::filesystem::temp_directory_path() / ("tevora-chara-fuzz-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(path / "data" / "cos", ec);
    std::filesystem::create_directories(path / "data" / "mesh", ec);
    std::filesystem::create_directories(path / "data" / "database", ec);
    os::SetAppFolderForTesting(path);
    // Scratch files need no flush to disk.
    os::SetFileSyncForTesting(false);
  }
  ~ScratchAppFolder() {
    os::SetAppFolderForTesting({});
    os::SetFileSyncForTesting(true);
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

const std::filesystem::path& ScratchApp() {
  static ScratchAppFolder folder;
  return folder.path;
}

void ReadSlot(int slot) {
  const char* name = GetCharacterName(slot);  // null for a bad slot
  uint32_t sum = name ? U(std::strlen(name)) : 0;
  for (int c = -1; c <= 33; ++c) {
    for (int i = -1; i <= 20; ++i) sum += U(GetCharacterPartNumber(slot, c, i, (i & 1) != 0));
    sum += U(GetCharacterPartVariation(slot, c));
    for (int i = -1; i <= 5; ++i) sum += U(GetCharacterAccessoryPart(slot, c, i)) + U(GetCharacterAccessoryVariation(slot, c, i));
  }
  for (int e = 0; e < 48; ++e)
    if (const char* bone = GetFrameScaleBone(slot, e)) sum += U(std::strlen(bone));
  for (int t = 0; t < 12; ++t) {
    int r = 0, g = 0, b = 0;
    GetPartColor(slot, t, &r, &g, &b);
    sum += U(r) + U(g) + U(b);
  }
  sum += U(GetBoneMorphWeight(slot)) + U(GetCharacterFlagByte(slot));
  g_sink = sum;
}

// The bytes as a mesh's material list and texture animation table: the
// loader must keep the count inside the entries the file holds.
void ReadMeshMaterials(const uint8_t* data, size_t size) {
  const std::filesystem::path& app = ScratchApp();
  os::WriteFileAtomic(app / "data" / "mesh" / "m.mat", data, size);
  os::WriteFileAtomic(app / "data" / "mesh" / "m.TXA", data, size);
  if (LoadMeshMaterials("data/mesh/m.XB", 7, 1) != S_OK) return;
  const MeshMaterialBlock& b = *GetMeshMaterialBlock(7);
  uint32_t sum = 0;
  for (int i = 0; i < b.EntryCount(); ++i) {
    sum += U(std::strlen(b.entries[i].MeshName()));
    for (int t = 0; t < mtl::kTextureCount; ++t) sum += U(std::strlen(b.entries[i].TextureName(t)));
    sum += b.txa[i].FrameCount() + b.txa[i].Columns();
  }
  g_sink = sum;
}

// The bytes as a character and a costume file: raw (the older forms), and as
// the payload of both container kinds, and as a character-database record.
void ReadCharacterFiles(const uint8_t* data, size_t size) {
  const std::filesystem::path& app = ScratchApp();
  const std::string raw = (app / "raw.chf").string();
  os::WriteFileAtomic(raw, data, size);
  LoadCharacterFile(2, nullptr, raw.c_str(), false);
  ReadDressFile(2, nullptr, raw.c_str(), false);

  std::vector<uint8_t> payload(chf::kPayloadBytes, 0);
  CopyInput(payload.data(), data, std::min(size, payload.size()));
  // Spread a short input over the lists, where the loaders read counts.
  if (size < chf::kPartNames) CopyInput(payload.data() + chf::kPartIds, data, std::min(size, chf::kPartIdListBytes));
  const int32_t payloadSize = static_cast<int32_t>(chf::kPayloadBytes);
  std::memcpy(payload.data(), &payloadSize, sizeof payloadSize);
  for (uint8_t kind : {kTvKindCharacter, kTvKindCostume}) {
    const std::string path = (app / "file.tvd").string();
    if (WriteTvData(payload.data(), payloadSize, nullptr, kind, path.c_str()) != S_OK) continue;
    LoadCharacterFile(2, nullptr, path.c_str(), false);
    ReadDressFile(2, nullptr, path.c_str(), false);
  }
  ReadSlot(2);

  os::WriteFileAtomic(app / "data" / "database" / "_TV_CHRDB.001", data, size);
  RegisterCharacterDbEntry(1);
  char name[kCharacterDbNameBytes];
  if (GetCharacterDbName(1, name) == S_OK) g_sink = U(std::strlen(name));
  LoadCharacterDatabase(2, 1);
  ReadSlot(2);
}

// [SECTION] The readers on bytes in memory (the fuzzer's path: no file, device
// or thread per input)

// The bytes as a model header and as a vertex file of that header.
void ReadPartHeaderInMemory(const uint8_t* data, size_t size) {
  auto part = std::make_unique<PartRecord>();
  if (ReadPartHeaderImage(data, size, part.get(), 1) != S_OK) return;
  uint32_t sum = U(std::strlen(GetPartName(part.get())));
  for (int i = -1; i <= 40; ++i) sum += U(GetPartAttribute(part.get(), i));
  for (int b = -1; b <= 256; ++b) sum += TestPartFlagBit(part.get(), b) ? 1 : 0;
  if (AdoptPartVertexImage(data, size, part.get()) == S_OK) sum += U(part->VertexDataSize());
  g_sink = sum;
}

// The bytes as a material list (as they are, and cut or padded to the nearest
// whole entry) and as a texture animation table, read through the getters and
// the flip-book clock.
void ReadMeshMaterialsInMemory(const uint8_t* data, size_t size) {
  MeshMaterialBlock& b = *GetMeshMaterialBlock(7);
  ReadMaterialListImage(data, size, &b);
  static std::vector<uint8_t> whole;
  const size_t entries = std::min<size_t>(size > mtl::kEntries ? (size - mtl::kEntries + mtl::kEntryBytes - 1) / mtl::kEntryBytes : 0,
                                          mtl::kMaxEntries);
  whole.assign(mtl::kEntries + entries * mtl::kEntryBytes, 0);
  CopyInput(whole.data(), data, std::min(size, whole.size()));
  ReadMaterialListImage(whole.data(), whole.size(), &b);
  std::memset(b.txa[0].Data(), 0, mtl::kTxaBytes);
  CopyInput(b.txa[0].Data(), data, std::min(size, mtl::kTxaBytes));
  uint32_t sum = 0;
  const TextureAnimationClock clocks[] = {{0.5, false, 1.0}, {7.25, true, 1.0}, {1e9, true, -2.0}};
  for (int i = 0; i < b.EntryCount(); ++i) {
    sum += U(std::strlen(b.entries[i].MeshName()));
    for (int t = 0; t < mtl::kTextureCount; ++t) sum += U(std::strlen(b.entries[i].TextureName(t)));
  }
  for (size_t i = 0; i < std::min<size_t>(mtl::kMaxEntries, size / mtl::kTxaRecordBytes + 1); ++i) {
    for (const TextureAnimationClock& clock : clocks) {
      float u = 0, v = 0;
      ComputeTextureAnimationOffsets(b.txa[i], clock, &u, &v);
      // Hostile records make the offsets anything (NaN, 1e33): only values an
      // integer can hold are folded in.
      sum += U(Whole(u * 16)) + U(Whole(v * 16));
    }
  }
  g_sink = sum;
}

// The bytes as character and costume file images (as they are and padded to
// the older raw record size) and as the payload of an opened container of
// each kind, laid over the record, the costume block and the part-id list.
void ReadCharacterFilesInMemory(const uint8_t* data, size_t size) {
  LoadCharacterFileImage(2, nullptr, data, size);
  ReadDressFileImage(2, nullptr, data, size);
  if (size < chf::kOldRecordBytes) {
    static std::vector<uint8_t> old;
    old.assign(chf::kOldRecordBytes, 0);
    CopyInput(old.data(), data, size);
    LoadCharacterFileImage(2, nullptr, old.data(), old.size());
    ReadDressFileImage(2, nullptr, old.data(), old.size());
  }

  // One zeroed payload, written where the input goes and zeroed again after.
  static std::vector<uint8_t> payload(chf::kPayloadBytes, 0);
  const size_t at[] = {0, chf::kCostumeBlock, chf::kPartIds};
  for (size_t offset : at) CopyInput(payload.data() + offset, data, std::min(size, payload.size() - offset));
  const int32_t payloadSize = static_cast<int32_t>(chf::kPayloadBytes);
  std::memcpy(payload.data(), &payloadSize, sizeof payloadSize);
  LoadCharacterPayload(2, kTvKindCharacter, payload.data(), payload.size());
  ReadDressPayload(2, kTvKindCostume, payload.data(), payload.size());
  ReadDressPayload(2, kTvKindCharacter, payload.data(), payload.size());
  ReadSlot(2);
  for (size_t offset : at) std::memset(payload.data() + offset, 0, std::min(size, payload.size() - offset));
}

// The bytes as a character-database record: listed, then loaded into a slot.
void ReadCharacterDbInMemory(const uint8_t* data, size_t size) {
  auto record = std::make_unique<CharacterRecord>();
  record->CopyIn(0, data, std::min(size, chr::kRecordBytes));
  RegisterCharacterDbRecord(1, *record);
  char name[kCharacterDbNameBytes];
  if (GetCharacterDbName(1, name) == S_OK) g_sink = U(std::strlen(name)) + U(GetCharacterDbFlag(1));
  LoadCharacterDatabaseRecord(0, record.get());
  ReadSlot(0);
}

}  // namespace

void FuzzCharacterData(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const PartEntryName name = ParsePartEntryName(std::string(bytes.substr(0, 300)));
  g_sink = U(name.category) + U(name.number) + U(name.index) + U(name.rest.size());

  auto record = std::make_unique<CharacterRecord>();
  record->CopyIn(0, data, std::min(size, chr::kRecordBytes));
  CopyCharacterRecordIn(1, record.get());
  ReadSlot(1);

  ReadPartHeaderInMemory(data, size);
  ReadMeshMaterialsInMemory(data, size);
  ReadCharacterFilesInMemory(data, size);
  ReadCharacterDbInMemory(data, size);
}

void FuzzCharacterDataThroughFiles(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const PartEntryName name = ParsePartEntryName(bytes.substr(0, 300));
  g_sink = U(name.category) + U(name.number) + U(name.index) + U(name.rest.size());

  auto record = std::make_unique<CharacterRecord>();
  record->CopyIn(0, data, std::min(size, chr::kRecordBytes));
  CopyCharacterRecordIn(1, record.get());
  ReadSlot(1);

  const std::filesystem::path& app = ScratchApp();
  const std::filesystem::path header = app / "data" / "cos" / "M_001.XOJ";
  os::WriteFileAtomic(header, data, size);
  auto part = std::make_unique<PartRecord>();
  if (ReadPartFileHeader("data/cos/", part.get(), 12, 1) == S_OK) {
    uint32_t sum = U(std::strlen(GetPartName(part.get())));
    for (int i = -1; i <= 40; ++i) sum += U(GetPartAttribute(part.get(), i));
    for (int b = -1; b <= 256; ++b) sum += TestPartFlagBit(part.get(), b) ? 1 : 0;
    // The base name comes from the file: the vertex data path it forms must
    // stay inside the data tree and a wrong size must be refused.
    LoadPartVertexFile("data/cos/", part.get());
    g_sink = sum;
  }
  ReadMeshMaterials(data, size);
  ReadCharacterFiles(data, size);
}

namespace {

// Every body-shape and frame-scale getter of a slot.
void ReadBodyShape(int slot) {
  void (*const getters[])(int, int*) = {GetBodyShape00, GetBodyShape01, GetBodyShape02, GetBodyShape03, GetBodyShape04,
                                        GetBodyShape05, GetBodyShape07, GetBodyShape08, GetBodyShape09, GetBodyShape10,
                                        GetBodyShape11, GetBodyShape12, GetBodyShape13, GetBodyShape14, GetBodyShape15};
  uint32_t sum = 0;
  for (auto get : getters) {
    int v = -1;
    get(slot, &v);
    sum += U(v);
  }
  for (int i = -1; i <= 16; ++i) sum += U(GetSliderValue(slot, i));
  for (int e = -1; e <= 48; ++e) {
    float x = 0, y = 0, z = 0;
    GetFrameScale(slot, e, &x, &y, &z);
    sum += U(static_cast<int64_t>(x > 0 && x < 1e6f ? x : 0));
    if (const char* bone = GetFrameScaleBone(slot, e)) sum += U(std::strlen(bone));
  }
  static uint8_t table[6720];
  GetFrameScaleTable(slot, table);
  sum += ApplyFrameScales(slot, 3);
  g_sink = sum;
}

void CountAttachPoint(int, int, const char* bone, float, float, float) { g_sink = U(std::strlen(bone)); }

// Lays the input over a zeroed image of exactly `bytes` bytes at each of the
// offsets, hands the image to `take` and zeroes the image again.
template <typename Take>
void WithPaddedImage(std::vector<uint8_t>& image, size_t bytes, const uint8_t* data, size_t size,
                     std::initializer_list<size_t> offsets, Take take) {
  if (image.size() != bytes) image.assign(bytes, 0);
  for (size_t at : offsets) CopyInput(image.data() + at, data, std::min(size, bytes - at));
  take(image.data(), image.size());
  for (size_t at : offsets) std::memset(image.data() + at, 0, std::min(size, bytes - at));
}

}  // namespace

void FuzzDataTables(const uint8_t* data, size_t size) {
  SetMeshAttachPointHandler(CountAttachPoint);
  static std::vector<uint8_t> root, blocks, slots;

  // Table 0: the parts-database root, which prefixes every part folder.
  auto readRoot = [](const uint8_t* image, size_t n) {
    if (LoadDataTableImage(0, image, n) != S_OK) return;
    uint32_t sum = U(std::strlen(GetPartsDatabaseRoot())) + U(GetPartsDatabaseRootFlag());
    for (int c = -1; c <= 33; ++c) {
      sum += U(std::strlen(GetPartFolderOf(0, c, 5))) + U(std::strlen(GetPartFolderOf(0, c, 705)));
      sum += U(PartModelFileName(GetPartFolderOf(0, c, 5), c, 5).size());
    }
    sum += U(DataTableFilePath(1).size());
    g_sink = sum;
  };
  readRoot(data, size);
  WithPaddedImage(root, pdb::kRootEntryBytes, data, size, {0}, readRoot);

  // Table 1's two blocks.
  auto readBlocks = [](const uint8_t* image, size_t n) {
    if (!SetPartsDatabaseBlocks(image, n)) return;
    uint32_t sum = 0;
    for (size_t e = 0; e < pdb::kMotionNameEntries; ++e) {
      const char* text = reinterpret_cast<const char*>(GetMotionNameBlock() + e * pdb::kMotionNameEntryBytes);
      sum += U(strnlen(text + pdb::kMotionNameTextOffset, pdb::kMotionNameEntryBytes - pdb::kMotionNameTextOffset));
    }
    g_sink = sum;
  };
  readBlocks(data, size);
  WithPaddedImage(blocks, pdb::kPdbsFileBytes, data, size, {0, pdb::kBoneMorphBytes}, readBlocks);

  // Table 2: the three character slots.
  auto readSlots = [](const uint8_t* image, size_t n) {
    if (LoadDataTableImage(2, image, n) != S_OK) return;
    for (int s = -1; s <= 3; ++s) {
      ReadSlot(s);
      ReadBodyShape(s);
    }
  };
  readSlots(data, size);
  WithPaddedImage(slots, 3 * chr::kRecordBytes, data, size, {0, chr::kRecordBytes, 2 * chr::kRecordBytes}, readSlots);
}

#include "tests/fuzz/character/fuzz_entries.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "engine/character/body_shape.h"
#include "engine/character/character_database.h"
#include "engine/character/character_file_layout.h"
#include "engine/character/character_files.h"
#include "engine/character/character_slots.h"
#include "engine/character/mesh_materials.h"
#include "engine/character/part_entry_names.h"
#include "engine/character/part_files.h"
#include "engine/character/part_record.h"
#include "engine/package/tv_data.h"
#include "platform/os/file_io.h"
#include "platform/os/paths.h"

namespace {

volatile uint32_t g_sink;

// Values read from hostile data are summed without overflow.
uint32_t U(int64_t v) { return static_cast<uint32_t>(v); }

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
  uint32_t sum = U(std::strlen(GetCharacterName(slot)));
  for (int c = -1; c <= 33; ++c) {
    for (int i = -1; i <= 20; ++i) sum += U(GetCharacterPartNumber(slot, c, i, (i & 1) != 0));
    sum += U(GetCharacterPartVariation(slot, c));
    for (int i = -1; i <= 5; ++i) sum += U(GetCharacterAccessoryPart(slot, c, i)) + U(GetCharacterAccessoryVariation(slot, c, i));
  }
  for (int e = 0; e < 48; ++e) sum += U(std::strlen(GetFrameScaleBone(slot, e)));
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
  std::memcpy(payload.data(), data, std::min(size, payload.size()));
  // Spread a short input over the lists, where the loaders read counts.
  if (size < chf::kPartNames) std::memcpy(payload.data() + chf::kPartIds, data, std::min(size, chf::kPartIdListBytes));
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

}  // namespace

void FuzzCharacterData(const uint8_t* data, size_t size) {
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

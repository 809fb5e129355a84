/*
 * Keeps one material block per mesh slot and fills it from the files beside a mesh. A load reads
 * the ".mat" list into the slot's block, stamps the variation on the entries in use, preloads the
 * textures they name and reads the ".TXA" table last. These steps find the block again by slot
 * number, so the list must be in before the textures are registered. Two more functions go the
 * other way and build file images from entries or records.
 */
#include "engine/character/mesh_materials.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "engine/graphics/part_texture_table.h"
#include "engine/limits.h"
#include "engine/package/data_file.h"
#include "engine/util/path_names.h"
#include "engine/util/trace.h"

namespace {

static_assert(offsetof(MeshMaterialBlock, entries) == mtl::kEntries);
static_assert(offsetof(MeshMaterialBlock, variations) == mtl::kListBytes);
// 4 bytes of count + 256 x 706 of entries + 256 x 4 of variations + 1,024 carried bytes = 182,788.
static_assert(offsetof(MeshMaterialBlock, txa) == 182788);

// Blocks are made on first use: 256 of them would be 49 MB, and most mesh
// slots never hold a character part.
std::array<std::unique_ptr<MeshMaterialBlock>, kMeshSlotTableSize> g_blocks;

bool ValidSlot(int slot) { return slot >= 0 && slot < kMeshSlotTableSize; }

// An empty result means the new path could not be built; callers test for it before opening
// anything.
std::string CompanionPath(const char* meshPath, const char* extension) {
  char path[kMaxPathBytes];
  return ReplaceExtension(meshPath, path, sizeof path, extension) < 0 ? std::string() : std::string(path);
}

}  // namespace

MeshMaterialBlock* GetMeshMaterialBlock(int slot) {
  if (!ValidSlot(slot)) return nullptr;
  if (!g_blocks[slot]) g_blocks[slot] = std::make_unique<MeshMaterialBlock>();  // value-initialised: zero
  return g_blocks[slot].get();
}

void ResetMeshMaterials(int slot) {
  MeshMaterialBlock* block = GetMeshMaterialBlock(slot);
  if (!block) return;
  // Clears the variations and the animation table as well as the list. Reset has to run after
  // this, or the values it sets would be wiped.
  std::memset(static_cast<void*>(block), 0, sizeof *block);
  for (MaterialEntry& e : block->entries) e.Reset();
}

bool ReadMaterialListImage(const uint8_t* data, size_t size, MeshMaterialBlock* block) {
  if (!data || !block || size < mtl::kEntries || size > mtl::kListBytes) return false;
  // Both size tests come before the first write, which is what leaves the block untouched on
  // false. 1,416 bytes pass as 4 + 2 x 706; 1,417 do not.
  if ((size - mtl::kEntries) % mtl::kEntryBytes != 0) return false;
  const int whole = static_cast<int>((size - mtl::kEntries) / mtl::kEntryBytes);
  block->count = mtl::UsableEntryCount(pkgbytes::LoadI32(data), size);
  for (int i = 0; i < mtl::kMaxEntries; ++i) {
    MaterialEntry& e = block->entries[i];
    // Goes by the entries present in the file, not by count, so entries past a smaller count are
    // still copied.
    if (i < whole) {
      e.CopyIn(0, data + mtl::kEntries + static_cast<size_t>(i) * mtl::kEntryBytes, mtl::kEntryBytes);
      e.TerminateTexts();
    } else {
      e.Zero();
    }
  }
  return true;
}

HRESULT LoadMeshMaterials(const char* meshPath, int slot, int variation) {
  // A slot outside the table is refused: taking it as slot 0 would overwrite
  // the first character's body materials.
  MeshMaterialBlock* block = GetMeshMaterialBlock(slot);
  if (!block) return E_FAIL;
  const std::string listPath = CompanionPath(meshPath, ".mat");
  // One byte more than the largest list tells a too-long file from a full one
  // without reading the rest of it.
  std::vector<uint8_t> image(mtl::kListBytes + 1);
  uint32_t got = 0;
  if (listPath.empty() || LoadDataFileInto(listPath.c_str(), image.data(), static_cast<uint32_t>(image.size()), &got) != S_OK ||
      !ReadMaterialListImage(image.data(), got, block)) {
    EngineTrace("ベタX読み\n");
    // The slot may still hold an earlier mesh's materials, which would otherwise be drawn with the
    // new one.
    ResetMeshMaterials(slot);
    return E_FAIL;
  }
  // The list reader does not touch the variations, so those past the count keep their earlier
  // values.
  for (int i = 0; i < block->EntryCount(); ++i) block->variations[i] = variation;
  RegisterMaterialTextures(GetPathFolder(meshPath).c_str(), slot, variation);
  // The result is dropped on purpose: a mesh without a ".TXA" still counts as loaded.
  LoadMeshTxa(meshPath, slot);
  return S_OK;
}

HRESULT LoadMeshTxa(const char* meshPath, int slot) {
  MeshMaterialBlock* block = GetMeshMaterialBlock(slot);
  if (!block) return E_FAIL;
  const std::string path = CompanionPath(meshPath, ".TXA");
  uint8_t* table = block->txa[0].Data();
  static_assert(sizeof block->txa == mtl::kTxaBytes);
  if (path.empty()) {
    // No read happens on this path, so the previous mesh's table has to be cleared here.
    std::memset(table, 0, mtl::kTxaBytes);
    return E_FAIL;
  }
  return ReadDataFileExact(path.c_str(), table, static_cast<uint32_t>(mtl::kTxaBytes));
}

void RegisterMaterialTextures(const char* folder, int slot, int variation) {
  const MeshMaterialBlock* block = GetMeshMaterialBlock(slot);
  if (!block) return;
  const std::string dir = folder ? folder : "";
  for (int i = 0; i < block->EntryCount(); ++i) {
    for (int t = 0; t < mtl::kTextureCount; ++t) {
      const char* name = block->entries[i].TextureName(t);
      if (!*name) continue;
      // A name may carry a subfolder of the model's folder.
      const std::string full = dir + name;
      // The joined path is split again: folder "data/body/" with name "sub/a.bmp" loads "a.bmp"
      // from "data/body/sub/".
      LoadPartTexture(GetPathFolder(full).c_str(), GetFileNameFromPath(full).c_str(), variation);
    }
  }
}

std::vector<uint8_t> MaterialListFileImage(const MaterialEntry* entries, int count) {
  std::vector<uint8_t> image(mtl::kListBytes, 0);
  // Null entries or a negative count give an empty list, and 300 is cut to 256; the clamped number
  // is the one stored in the image.
  const int n = entries ? std::clamp(count, 0, mtl::kMaxEntries) : 0;
  pkgbytes::StoreI32(image.data(), n);
  for (int i = 0; i < n; ++i)
    std::memcpy(image.data() + mtl::kEntries + static_cast<size_t>(i) * mtl::kEntryBytes, entries[i].Data(), mtl::kEntryBytes);
  return image;
}

// The table has no count field: record i simply sits at i times the record size, and the unused
// tail stays zero.
std::vector<uint8_t> TxaFileImage(const TxaRecord* records, int count) {
  std::vector<uint8_t> image(mtl::kTxaBytes, 0);
  const int n = records ? std::clamp(count, 0, mtl::kMaxEntries) : 0;
  for (int i = 0; i < n; ++i)
    std::memcpy(image.data() + static_cast<size_t>(i) * mtl::kTxaRecordBytes, records[i].Data(), mtl::kTxaRecordBytes);
  return image;
}

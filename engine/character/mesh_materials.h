#pragma once
// The mesh material tables: one block per mesh slot 0..255 holding the mesh's
// material list (".mat"), the colour variation each entry was loaded with and
// its texture animation table (".TXA"). The model code loads them before the
// model itself and draws with them by slot number. User-interface thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/character/mesh_material_layout.h"
#include "engine/package/hresult.h"

// The block of one mesh slot, laid out as the engine has always kept it: the
// ".mat" image, then the variations, 1,024 bytes nobody reads, then the ".TXA".
struct MeshMaterialBlock {
  int32_t count;  // entries in use; a loaded block holds 0..256, clamped to the file
  MaterialEntry entries[mtl::kMaxEntries];
  int32_t variations[mtl::kMaxEntries];
  uint8_t carried[1024];
  TxaRecord txa[mtl::kMaxEntries];

  // The count clamped to 0..256 (the only way readers should take it).
  int EntryCount() const { return count < 0 ? 0 : (count > mtl::kMaxEntries ? mtl::kMaxEntries : count); }
};
static_assert(sizeof(MeshMaterialBlock) == 192004);

// The block of mesh slot 0..255 (all zero until something loads or resets it);
// null for other numbers.
MeshMaterialBlock* GetMeshMaterialBlock(int slot);

// Reads "<mesh>.mat" into the slot's block, sets every entry's colour variation,
// preloads the textures it names (RegisterMaterialTextures, from the mesh's
// folder) and reads "<mesh>.TXA". A material list is 4 + 706 x k bytes for k up
// to 256; its count is clamped to the k entries it holds. 0, or E_FAIL when the
// slot is outside 0..255 (nothing touched) or the list cannot be read (the
// block is then reset). A missing ".TXA" leaves that table zero and the result 0.
HRESULT LoadMeshMaterials(const char* meshPath, int slot, int variation);
// The model code's name for LoadMeshMaterials.
inline HRESULT LoadMeshMaterialList(const char* meshPath, int slot, int variation) {
  return LoadMeshMaterials(meshPath, slot, variation);
}

// Zeroes the slot's block and resets its 256 entries (MaterialEntry::Reset).
// Nothing for slots outside 0..255.
void ResetMeshMaterials(int slot);

// Reads "<mesh>.TXA" (exactly 9,216 bytes) into the slot's texture animation
// table; 0, or E_FAIL with the table zeroed.
HRESULT LoadMeshTxa(const char* meshPath, int slot);

// Loads (without taking a reference) every texture that the first
// EntryCount() entries of the slot name, from folder (a data path ending in a
// separator, or empty) in the given colour variation.
void RegisterMaterialTextures(const char* folder, int slot, int variation);

// Copies a material list file image into block's count and entries: true when
// size is 4 + 706 x k (k <= 256); the count is clamped to k, the entries past k
// are zero and every text field is terminated. On false the block is untouched.
bool ReadMaterialListImage(const uint8_t* data, size_t size, MeshMaterialBlock* block);

// The file images the content tools write: a material list of count entries
// (0..256; always the full 180,740 bytes, unused entries zero) and a texture
// animation table of up to 256 records (9,216 bytes, the rest zero).
std::vector<uint8_t> MaterialListFileImage(const MaterialEntry* entries, int count);
std::vector<uint8_t> TxaFileImage(const TxaRecord* records, int count);

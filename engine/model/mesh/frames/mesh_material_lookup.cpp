/*
 * Answers questions about a mesh slot's material list without ever failing: a missing block or an
 * entry out of range gives an empty name, an empty texture or 0. The two start functions search
 * the names through these same accessors.
 */
#include "engine/model/mesh/frames/mesh_material_lookup.h"

#include "engine/character/mesh_materials.h"

namespace {

// Entry e of the slot's list while it lies below the list's count, else null.
const MaterialEntry* EntryInList(int meshSlot, int entry) {
  const MeshMaterialBlock* block = GetMeshMaterialBlock(meshSlot);
  if (!block || entry < 0 || entry >= block->EntryCount()) return nullptr;
  return &block->entries[entry];
}

}  // namespace

int MeshMaterialEntryCount(int meshSlot) {
  const MeshMaterialBlock* block = GetMeshMaterialBlock(meshSlot);
  return block ? block->EntryCount() : 0;
}

const char* MeshMaterialEntryName(int meshSlot, int entry) {
  const MaterialEntry* e = EntryInList(meshSlot, entry);
  return e ? e->MeshName() : "";
}

const char* MeshMaterialEntryTexture(int meshSlot, int entry, int t) {
  const MaterialEntry* e = EntryInList(meshSlot, entry);
  return e ? e->TextureName(t) : "";
}

int MeshMaterialEntryVariation(int meshSlot, int entry) {
  const MeshMaterialBlock* block = GetMeshMaterialBlock(meshSlot);
  // EntryInList is non-null only when the block exists, so the block is dereferenced only then.
  return EntryInList(meshSlot, entry) ? block->variations[entry] : 0;
}

int FindLoaderMaterialEntryStart(int meshSlot, const char* containerName) {
  // With the names A, B, B, a container b starts at entry 1; a null container name gives -1.
  return FindLastNamedRunStart(
      MeshMaterialEntryCount(meshSlot), [meshSlot](int e) { return MeshMaterialEntryName(meshSlot, e); },
      containerName);
}

int FindMaterialEntryStart(int meshSlot, const char* containerName) {
  const int start = FindLoaderMaterialEntryStart(meshSlot, containerName);
  return start < 0 ? 0 : start;
}

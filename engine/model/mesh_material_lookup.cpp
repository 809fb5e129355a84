#include "engine/model/mesh_material_lookup.h"

// The slot material tables are not in the engine yet: every slot's list is
// empty until they are.
int MeshMaterialEntryCount(int) { return 0; }
const char* MeshMaterialEntryName(int, int) { return ""; }
const char* MeshMaterialEntryTexture(int, int, int) { return ""; }
int MeshMaterialEntryVariation(int, int) { return 0; }

int FindLoaderMaterialEntryStart(int meshSlot, const char* containerName) {
  return FindLastNamedRunStart(
      MeshMaterialEntryCount(meshSlot), [meshSlot](int e) { return MeshMaterialEntryName(meshSlot, e); },
      containerName);
}

int FindMaterialEntryStart(int meshSlot, const char* containerName) {
  const int start = FindLoaderMaterialEntryStart(meshSlot, containerName);
  return start < 0 ? 0 : start;
}

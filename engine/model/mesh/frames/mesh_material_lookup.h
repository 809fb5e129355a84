// How a skinned mesh finds the material list entries of one of its mesh
// containers in its slot's material list: the entries of a container are the
// last run of entries carrying its name (letter case ignored), taken from the
// first entry of that run; material j of the container uses entry start + j.
#pragma once

#include "engine/util/path_names.h"

// Start of the last run of entries named `name` among `count` entries, or -1
// when no entry has that name. nameAt(i) gives entry i's name.
template <class NameAt>
int FindLastNamedRunStart(int count, NameAt nameAt, const char* name) {
  if (!name) return -1;
  for (int i = count - 1; i >= 0; --i) {
    if (!StrEqualNoCase(nameAt(i), name)) continue;
    while (i > 0 && StrEqualNoCase(nameAt(i - 1), name)) --i;
    return i;
  }
  return -1;
}

// The first entry for the container in the slot's list as drawing uses it: 0
// when the list has no entry of that name (entry 0 then serves).
int FindMaterialEntryStart(int meshSlot, const char* containerName);
// The same for loading textures: -1 when the list has no entry of that name.
int FindLoaderMaterialEntryStart(int meshSlot, const char* containerName);

// The entries the slot's list holds (0..256).
int MeshMaterialEntryCount(int meshSlot);
// Name of entry e ("" past the count).
const char* MeshMaterialEntryName(int meshSlot, int entry);
// Texture file t (0 main, 1 second, 2 third) of entry e, relative to the model
// folder; empty for an entry at or past the count, for which loading gives no
// texture.
const char* MeshMaterialEntryTexture(int meshSlot, int entry, int t);
// The colour variation the slot's list was loaded with for entry e (0 past the count).
int MeshMaterialEntryVariation(int meshSlot, int entry);

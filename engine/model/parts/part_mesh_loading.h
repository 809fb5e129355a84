// Loading one character part's binary model into a slot (mesh slot and
// instance slot of the same number) and setting up its instance.
#pragma once

#include <cstdint>

class PartRecord;

// The scene layer places a loaded part as a scene object of the slot through
// this hook, which creates the slot's instance (engine start-up installs it:
// part_scene_objects.h); without one the instance is created directly.
using PartSceneObjectHook = void (*)(int slot);
void SetPartSceneObjectHook(PartSceneObjectHook hook);

// Deletes the slot's instance and mesh, then loads "<folder><model name>" with
// the extension ".XB" (material list first), gives every material entry the
// record's colour category and sets the instance up: set 0 on track 0 from
// its start, end callback key = slot, played once, paused, in the view, no
// sets on tracks 0 and 1. False (and the slot empty) for an empty record or
// a model that does not load.
bool LoadPartMeshEx(int view, int slot, const PartRecord* record, const char* folder, std::uint8_t dropShadow,
                    int variation);
// LoadPartMeshEx with colour variation 0.
bool LoadPartMesh(int view, int slot, const PartRecord* record, const char* folder, std::uint8_t dropShadow);

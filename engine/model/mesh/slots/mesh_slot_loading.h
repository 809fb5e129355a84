// Loading models into mesh slots. Each entry point makes a new CSkinMesh9 for
// the slot (the mesh the slot held is deleted first) and loads into it; on a
// failed load the mesh stays in the slot.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3dx/result.h"

// Reads the model's material list and texture animation table into the slot's
// tables, then loads the model (binary when the extension is ".XB", letter
// case ignored). The load's result; 1 when no mesh can be made (or the slot is
// outside 0..255).
d3dx::HRESULT LoadSkinMeshSlot(const char* path, int slot, std::uint8_t dropShadow, std::int32_t variation,
                               std::int32_t unused);
// LoadSkinMeshSlot of a model file image already in memory (binary 1 for the
// binary format): the slot's material tables are taken as they stand, and the
// path names the model as CSkinMesh9::LoadFromImage takes it.
d3dx::HRESULT LoadSkinMeshSlotFromImage(const void* image, std::size_t size, const char* path, int slot,
                                        std::uint8_t dropShadow, std::uint8_t binary, std::int32_t variation);
// LoadSkinMeshSlot with variation 0.
d3dx::HRESULT LoadSkinMesh(const char* path, int slot, std::uint8_t dropShadow);
// LoadSkinMesh of the path with its extension replaced by ".XB".
d3dx::HRESULT LoadSkinMeshXB(const char* path, int slot, std::uint8_t dropShadow);
// A mesh holding only the animation controller of a text X file on disk.
d3dx::HRESULT LoadMeshAnimationSource(const char* path, int slot);

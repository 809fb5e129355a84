/*
 * Fills a mesh slot by making a fresh CSkinMesh9, handing it to the slot table and then calling
 * one of the mesh's own load methods. The table owns the mesh from the moment it is placed, so
 * nothing here deletes it, even when the load fails. The previous model is therefore gone before
 * the new one has been read.
 */
#include "engine/model/mesh/slots/mesh_slot_loading.h"

#include <new>
#include <string>

#include "engine/character/mesh_materials.h"
#include "engine/graphics/device.h"
#include "engine/limits.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/util/path_names.h"
#include "engine/util/trace.h"

namespace {

// A new mesh stored in the slot, or null (traced) when none can be made.
CSkinMesh9* NewMeshInSlot(int slot) {
  // Checked before allocating, since the table deletes a mesh placed outside its range and the
  // pointer returned here would then be dead.
  if (slot < 0 || slot >= kMeshSlotTableSize) return nullptr;
  auto* mesh = new (std::nothrow) CSkinMesh9(GetD3DDevice(), slot);
  if (!mesh) {
    EngineTrace("CSkinMesh9 alloc error\n");
    return nullptr;
  }
  PlaceSkinMeshInSlot(slot, mesh);
  return mesh;
}

}  // namespace

d3dx::HRESULT LoadSkinMeshSlot(const char* path, int slot, std::uint8_t dropShadow, std::int32_t variation,
                               std::int32_t) {
  CSkinMesh9* mesh = NewMeshInSlot(slot);
  if (!mesh) return 1;
  // The mesh keeps its own copy: callers build the path in a buffer of their own.
  mesh->SetSourcePath(path);
  // The material tables are filled before the model is loaded into the same slot.
  LoadMeshMaterialList(path, slot, variation);
  // The extension is compared in lower case and without its dot: "body.XB" gives 1, "body.x" gives
  // 0, and so does a null path.
  const std::uint8_t binary = path && GetExtensionLower(path) == "xb" ? 1 : 0;
  return mesh->Load(mesh->GetSourcePath(), dropShadow, binary, variation);
}

d3dx::HRESULT LoadSkinMeshSlotFromImage(const void* image, std::size_t size, const char* path, int slot,
                                        std::uint8_t dropShadow, std::uint8_t binary, std::int32_t variation) {
  CSkinMesh9* mesh = NewMeshInSlot(slot);
  if (!mesh) return 1;
  mesh->SetSourcePath(path);
  return mesh->LoadFromImage(image, size, mesh->GetSourcePath(), dropShadow, binary, variation);
}

d3dx::HRESULT LoadSkinMesh(const char* path, int slot, std::uint8_t dropShadow) {
  return LoadSkinMeshSlot(path, slot, dropShadow, 0, 0);
}

d3dx::HRESULT LoadSkinMeshXB(const char* path, int slot, std::uint8_t dropShadow) {
  char binaryPath[kMaxPathBytes];
  // "body.x" becomes "body.XB", which LoadSkinMeshSlot then recognises as binary. If the path is
  // null or the result does not fit, the load still goes ahead with an empty name, so the slot's
  // old mesh is replaced all the same.
  if (!path || ReplaceExtension(path, binaryPath, sizeof binaryPath, ".XB") < 0) binaryPath[0] = '\0';
  return LoadSkinMeshSlot(binaryPath, slot, dropShadow, 0, 0);
}

d3dx::HRESULT LoadMeshAnimationSource(const char* path, int slot) {
  CSkinMesh9* mesh = NewMeshInSlot(slot);
  if (!mesh) return 1;
  return mesh->LoadAnimationSource(path);
}

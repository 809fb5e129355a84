/*
 * Loads a part's model into a slot and leaves a paused instance there, or an empty slot on
 * failure. The slot is emptied first, then the mesh is loaded, its materials are given the part's
 * colour category, its animation is set up and the instance is made, by the installed hook if
 * there is one.
 */
#include "engine/model/parts/part_mesh_loading.h"

#include <string>

#include "engine/character/mesh_materials.h"
#include "engine/character/part_record.h"
#include "engine/limits.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/slots/mesh_slot_loading.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/util/path_names.h"

namespace {

PartSceneObjectHook g_sceneObjectHook = nullptr;

// The instance goes first because it refers to the mesh.
void EmptySlot(int slot) {
  DeleteMeshInstance(slot);
  FreeSkinMeshSlot(slot);
}

}  // namespace

void SetPartSceneObjectHook(PartSceneObjectHook hook) { g_sceneObjectHook = hook; }

bool LoadPartMeshEx(int view, int slot, const PartRecord* record, const char* folder, std::uint8_t dropShadow,
                    int variation) {
  EmptySlot(slot);
  if (IsPartRecordEmpty(record)) return false;
  std::string file = std::string(folder ? folder : "") + record->TextAt(part::kBaseName, part::kBaseNameBytes);
  // Leaves room for the terminator in a path buffer.
  if (file.size() > static_cast<std::size_t>(kMaxPathBytes - 1)) file.resize(kMaxPathBytes - 1);
  char path[kMaxPathBytes];
  if (ReplaceFileExtension(path, sizeof path, file.c_str(), ".XB") < 0) return false;
  if (d3dx::Failed(LoadSkinMeshSlot(path, slot, dropShadow, variation, 0)) || !GetSkinMeshSlot(slot)) {
    EmptySlot(slot);
    return false;
  }
  if (MeshMaterialBlock* block = GetMeshMaterialBlock(slot)) {
    // ApplyPartColourLinks later reads this category to pick the character's colour.
    const std::int32_t category = record->Int32At(part::kColourCategory);
    for (int i = 0; i < block->EntryCount(); ++i) block->entries[i].SetInt32At(mtl::kColourCategory, category);
  }
  ChangeMeshAnimation(slot, 0);
  SetMeshEndCallbackKey(slot, slot);
  SetMeshAnimationPlayback(slot, 1);
  if (g_sceneObjectHook) g_sceneObjectHook(slot);
  else CreateMeshInstance(slot, slot);
  // The hook returns nothing, so whether it worked is judged by the instance being there.
  if (!GetMeshInstance(slot)) {
    EmptySlot(slot);
    return false;
  }
  PauseInstanceAnimation(slot);
  SetInstanceView(slot, view);
  UnregisterInstanceTrackAnimationSet(slot, 0);
  UnregisterInstanceTrackAnimationSet(slot, 1);
  return true;
}

bool LoadPartMesh(int view, int slot, const PartRecord* record, const char* folder, std::uint8_t dropShadow) {
  return LoadPartMeshEx(view, slot, record, folder, dropShadow, 0);
}

#pragma once
// A default character standing at x on the real engine whose body can take
// motions. The sample body comes without animation: its mesh gets a
// controller whose outputs cover the rig (from the idle motion), and the body
// instance is made again over it, as an instance clones its mesh's.
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/mesh_slots.h"
#include "engine/model/mesh/skin_mesh.h"
#include "engine/package/data_file.h"
#include "korvel/preview/character_scene.h"
#include "korvel/scene/render_state.h"
#include "korvel/timeline/motion_time.h"

namespace korvel::timeline::testing_records {

// Null when the character stands ready, else what failed.
inline const char* PrepareEngineDancer(int c, float x) {
  CharacterRecord record;
  ResetCharacterRecord(&record);
  CopyCharacterRecordIn(c, &record);
  korvel::StoreCharacterPosition(c, x, 0, 0);
  if (!korvel::LoadCharacterEditData(c)) return "the character does not load";
  const int body = kCharacterBodySlots[c];
  if (!GetSkinMeshSlot(body)->GetAnimationController()) {
    if (d3dx::Failed(CreateMeshAnimationController(body, 256, 4, 2, 0))) return "no animation controller";
    char* image = nullptr;
    uint32_t size = 0;
    if (LoadDataFile(kIdleMotionPath, &image, &size) != 0) return "no idle motion";
    float displacement[9] = {}, length = 0;
    d3dx::KeyframedAnimationSet* set = MeshLoadAnimetionSetInMemory(body, image, size, "idle", displacement, &length);
    FreeDataFile(&image);
    if (!set) return "the idle motion does not load";
    MeshSetupAnimationSets(body, 1, &set);
    set->Release();
    CreateMeshInstance(body, body);
  }
  korvel::ApplyCharacterPosition(c);
  korvel::SetCharacterVisible(c, 1);
  return nullptr;
}

}  // namespace korvel::timeline::testing_records

#include "korvel/preview/camera_set.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/slots/mesh_slot_loading.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/package/data_file.h"
#include "engine/scene/content_tables.h"
#include "engine/scene/scene_objects.h"
#include "engine/util/trace.h"
#include "platform/d3dx/anim_set.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/preview/fixed_camera.h"
#include "korvel/preview/preview_host.h"
#include "korvel/preview/preview_limits.h"
#include "korvel/scene/scene_host.h"
#include "korvel/scene/scene_slot_map.h"

namespace korvel {

namespace {

int32_t g_sceneCamera = 0;
// The camera set whose moving model slot 147 holds.
int32_t g_loadedSet = 0;

constexpr int kTempoBase = 120;
constexpr int16_t kCameraDrawGroup = 1;
// The clock of a set that stands in for one that could not be loaded.
constexpr double kEmptySetTicksPerSecond = 4800.0;

void FreeCameraSlot() {
  DeleteMeshInstance(kStageCameraSlot);
  FreeSkinMeshSlot(kStageCameraSlot);
}

std::vector<std::string> SetNames(const ContentCatalog& catalog, int32_t set) {
  std::vector<std::string> names;
  for (const CameraItemRecord& item : catalog.cameraItems)
    if (item.cameraSet == set) names.emplace_back(item.animationSet);
  return names;
}

// The model in slot 147 as a visible scene object with the named sets
// registered; the number of sets registered.
int SetUpCameraModel(const std::vector<std::string>& names, double baseSpeed, const char* trace) {
  ExtendMeshAnimationStart(kStageCameraSlot, 0, 0, 0, static_cast<uint32_t>(names.size()));
  SetSceneObject(kStageCameraSlot, 0, kCameraDrawGroup, 0, 0, 0, 0, 0, 0, kSceneObjectInstance, kStageCameraSlot);
  SetSceneObjectModes(kStageCameraSlot, 2, 0);
  SetInstanceVisible(kStageCameraSlot, 1);
  SetInstanceBaseSpeed(kStageCameraSlot, baseSpeed);
  std::vector<d3dx::KeyframedAnimationSet*> sets;
  // The first set that loads goes on track 0. A name whose file is missing or
  // unreadable keeps its place as a set that moves nothing, so every later
  // set stays at its index among the names.
  int first = -1;
  for (const std::string& name : names) {
    char* image = nullptr;
    uint32_t size = 0;
    d3dx::KeyframedAnimationSet* set = nullptr;
    if (LoadDataFile(name.c_str(), &image, &size) == 0) {
      float displacement[9] = {}, length = 0;
      set = MeshLoadAnimetionSetInMemory(kStageCameraSlot, image, size, name.c_str(), displacement, &length);
      FreeDataFile(&image);
    }
    if (set && first < 0) first = static_cast<int>(sets.size());
    if (!set && d3dx::Failed(d3dx::CreateKeyframedAnimationSet(name.c_str(), kEmptySetTicksPerSecond,
                                                                d3dx::PLAYBACK_LOOP, 0, 0, nullptr, &set))) {
      set = nullptr;
    }
    if (set) sets.push_back(set);
  }
  if (first < 0) {
    for (d3dx::KeyframedAnimationSet* set : sets) set->Release();
    return 0;
  }
  InstanceSetupAnimetionSets(kStageCameraSlot, static_cast<uint32_t>(sets.size()), sets.data());
  for (d3dx::KeyframedAnimationSet* set : sets) {
    void* address = set;
    EngineTrace(trace, static_cast<int>(set->Release()), address);
  }
  // By index: the sets keep their motion files' paths as names, which a
  // lookup by name does not find.
  SetInstanceAnimationSet(kStageCameraSlot, static_cast<uint32_t>(first));
  return static_cast<int>(sets.size());
}

}  // namespace

void FormatCameraFilePath(char* out, int size, int32_t cameraSet, const char* suffix) {
  std::snprintf(out, static_cast<size_t>(size), "%s%s%02d%s", kCameraFolder, kCameraFilePrefix, cameraSet + 1, suffix);
}

void LoadStageCameraSet() {
  PreviewHost& host = GetPreviewHost();
  const ContentCatalog* catalog = host.Catalog();
  int32_t set = 0;
  if (catalog) {
    const int32_t stage = host.StageNumber();
    for (const StageRecord& s : catalog->stages)
      if (s.number == stage) {
        set = s.cameraSet;
        break;
      }
  }
  const std::vector<std::string> none;
  char path[128];

  FreeCameraSlot();
  FormatCameraFilePath(path, sizeof path, set, ".x");
  if (d3dx::Failed(LoadSkinMesh(path, kStageCameraSlot, 0))) return FreeCameraSlot();
  const double tempo = GetSceneHost().Tempo();
  if (SetUpCameraModel(catalog ? SetNames(*catalog, kPlainCameraSetBase + set) : none, tempo / kTempoBase,
                       "[34.1] AnimSet->Release ref = %d %p\n") > 0)
    host.RebuildCameraTable(set);

  FreeCameraSlot();
  FormatCameraFilePath(path, sizeof path, set, "_AC.x");
  if (d3dx::Failed(LoadSkinMesh(path, kStageCameraSlot, 0))) return FreeCameraSlot();
  g_loadedSet = set;
  if (SetUpCameraModel(catalog ? SetNames(*catalog, set) : none, kStageBaseSpeed,
                       "[34.2] AnimSet->Release ref = %d %p\n") > 0)
    PlayInstanceAnimation(kStageCameraSlot);
  g_sceneCamera = 1;
}

void UnloadCameraSet() {
  if (!g_sceneCamera) return;
  FreeCameraSlot();
  g_sceneCamera = 0;
}

int32_t IsSceneCameraActive() { return g_sceneCamera; }

void PauseCameraMotion() { PauseInstanceAnimation(kStageCameraSlot); }

std::string PutCameraMotionOnTrack(int32_t cameraNumber) {
  const ContentCatalog* catalog = GetPreviewHost().Catalog();
  const CameraBlock* block = GetCameraTableEntry(cameraNumber);
  if (!g_sceneCamera || !catalog || !block) return {};
  // The moving model registered one set per item of its set, in catalogue
  // order, a set that did not load keeping its place.
  uint32_t index = 0;
  for (const CameraItemRecord& item : catalog->cameraItems) {
    if (item.cameraSet != g_loadedSet) continue;
    if (item.key == block->itemKey) {
      SetInstanceAnimationSet(kStageCameraSlot, index);
      return {item.animationSet, strnlen(item.animationSet, sizeof item.animationSet)};
    }
    ++index;
  }
  return {};
}

void PlayCameraMotion() {
  if (GetFixedCamera().item < 0) return;
  PlayInstanceAnimation(kStageCameraSlot);
  SetInstanceTrackEnable(kStageCameraSlot, 0, 1);
}

}  // namespace korvel

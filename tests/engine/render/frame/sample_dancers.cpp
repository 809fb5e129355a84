#include "tests/engine/render/frame/sample_dancers.h"

#include "engine/model/instance/instance_slots.h"
#include "engine/package/data_file.h"
#include "engine/model/mesh/slots/mesh_slot_loading.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/view/camera.h"
#include "engine/view/lights.h"

namespace {

// The parts a default dancer wears, body first (the eye look part carries the irises).
constexpr const char* kDancerParts[] = {
    "data/body/A_000.x",    "data/eye/D_000.x",  "data/eye/D_000_V.x",   "data/eyebrow/F_000.x", "data/mouth/G_000.x",
    "data/mouth/H_000.x",   "data/body/I_000.x", "data/body/J_000.x",    "data/body/K_000.x",
    "data/body/L_000.x",    "data/cos/M_000.x",  "data/cos/O_000.x",     "data/cos/U_000.x",
    "data/cos/V_000.x",     "data/cos/W_000.x",
};

constexpr std::uint32_t kControllerOutputs = 256, kControllerSets = 4, kControllerTracks = 2;

// The dance as the body mesh's one set: the builder names the animated frames
// as outputs of the mesh's controller, which the instance then clones.
bool RegisterMotion(int slot, const char* motion, std::string* error) {
  char* image = nullptr;
  std::uint32_t size = 0;
  if (LoadDataFile(motion, &image, &size) != 0) {
    *error = std::string("cannot read ") + motion;
    return false;
  }
  float displacement[9] = {}, length = 0;  // the file's displacement block is nine floats
  d3dx::KeyframedAnimationSet* set =
      MeshLoadAnimetionSetInMemory(slot, image, size, "dance", displacement, &length);
  FreeDataFile(&image);
  if (!set) {
    *error = std::string("cannot build a set from ") + motion;
    return false;
  }
  MeshSetupAnimationSets(slot, 1, &set);
  set->Release();
  return true;
}

bool PlaceInstance(int slot, int kind, int owner, std::string* error) {
  CreateMeshInstance(slot, slot);
  if (!GetMeshInstance(slot)) {
    *error = "no instance for slot " + std::to_string(slot);
    return false;
  }
  SetInstanceKind(slot, kind);
  SetInstanceOwnerIndex(slot, owner);
  SetInstanceView(slot, 0);
  SetInstanceVisible(slot, 1);
  return true;
}

}  // namespace

bool LoadSampleDancer(int firstSlot, int character, float x, const char* motion, SampleDancer* out,
                      std::string* error) {
  out->first = firstSlot;
  out->end = firstSlot;
  for (const char* part : kDancerParts) {
    const int slot = out->end;
    const bool body = slot == firstSlot;
    if (d3dx::Failed(LoadSkinMesh(part, slot, body ? 1 : 0))) {
      *error = std::string("cannot load ") + part;
      return false;
    }
    // The models carry no motion of their own: the body gets a controller
    // for the dance, which its instance clones.
    if (body) {
      CreateMeshAnimationController(slot, kControllerOutputs, kControllerSets, kControllerTracks, 0);
      if (motion && !RegisterMotion(slot, motion, error)) return false;
    }
    if (!PlaceInstance(slot, 0, character, error)) return false;
    SetInstancePosition(slot, x, 0, 0);
    ++out->end;
  }
  SetInstanceAnimationSet(firstSlot, 0);
  PlayInstanceAnimation(firstSlot);
  return true;
}

void PoseSampleDancer(const SampleDancer& dancer, double seconds) { InstanceSetAnimetionOffs(dancer.first, seconds); }

void FreeSampleDancer(const SampleDancer& dancer) {
  for (int s = dancer.first; s < dancer.end; ++s) {
    DeleteMeshInstance(s);
    FreeSkinMeshSlot(s);
  }
}

bool LoadSampleStage(int slot, std::string* error) {
  if (d3dx::Failed(LoadSkinMesh("data/stage/stage_000.x", slot, 1))) {
    *error = "cannot load the stage";
    return false;
  }
  return PlaceInstance(slot, 2, 0, error);
}

void PlaceSampleCamera() {
  SetCameraF(0, 11, 42, 0, 9, 0, 0, 1, 0, 40);
  // Directions point towards the lights: the key light high on the right in
  // front of the dancers, a fill light low on the left.
  SetDirectionalLight(0, 1.2f, 0.6f, 1.0f);
  SetDirectionalLight(1, -1, 0.5f, 1);
}

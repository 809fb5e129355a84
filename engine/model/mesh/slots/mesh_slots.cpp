// The mesh slot table and its forwarding entry points.
#include "engine/model/mesh/slots/mesh_slots.h"

#include "engine/graphics/mesh_shadow_targets.h"
#include "engine/limits.h"
#include "engine/model/mesh/skin/skin_mesh.h"

namespace {

CSkinMesh9* g_meshSlots[kMeshSlotTableSize] = {};

bool InTable(int slot) { return slot >= 0 && slot < kMeshSlotTableSize; }

}  // namespace

CSkinMesh9* GetSkinMeshSlot(int slot) { return InTable(slot) ? g_meshSlots[slot] : nullptr; }

void PlaceSkinMeshInSlot(int slot, CSkinMesh9* mesh) {
  if (!InTable(slot)) {
    delete mesh;
    return;
  }
  SetMeshSlotTargets(slot, nullptr);
  if (g_meshSlots[slot] != mesh) delete g_meshSlots[slot];
  g_meshSlots[slot] = mesh;
  if (mesh) SetMeshSlotTargets(slot, &mesh->GetRenderTargets());
}

int FreeSkinMeshSlot(int slot) {
  CSkinMesh9* mesh = GetSkinMeshSlot(slot);
  if (!mesh) return slot;
  SetMeshSlotTargets(slot, nullptr);
  g_meshSlots[slot] = nullptr;
  delete mesh;
  return 1;
}

void CreateMeshLock(int slot) {
  if (CSkinMesh9* m = GetSkinMeshSlot(slot)) m->CreateLock();
}

d3dx::HRESULT CreateMeshAnimationController(int slot, std::uint32_t maxOutputs, std::uint32_t maxSets,
                                            std::uint32_t maxTracks, std::uint32_t maxEvents) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  return m ? m->CreateAnimationController(maxOutputs, maxSets, maxTracks, maxEvents) : 1;
}

void ChangeMeshAnimation(int slot, std::uint32_t setIndex) {
  if (CSkinMesh9* m = GetSkinMeshSlot(slot)) m->ChangeAnimation(setIndex);
}

void ChangeMeshAnimationSet(int slot, std::uint32_t setIndex) {
  if (CSkinMesh9* m = GetSkinMeshSlot(slot)) m->ChangeAnimationSet(setIndex);
}

void MeshPlayAnimation(int slot) {
  if (CSkinMesh9* m = GetSkinMeshSlot(slot)) m->PlayMeshAnimation();
}

void ExtendMeshAnimationStart(int slot, std::uint32_t n, std::uint32_t startTime, std::uint32_t maxOutputs,
                              std::uint32_t maxSets) {
  if (CSkinMesh9* m = GetSkinMeshSlot(slot)) m->ExtendAnimationStart(n, startTime, maxOutputs, maxSets);
}

void MeshAddAnimatedFrame(int slot, const char* newName, const char* existingName, int asChild) {
  if (CSkinMesh9* m = GetSkinMeshSlot(slot)) m->AddAnimatedFrame(newName, existingName, asChild);
}

int MeshSetupAnimationSets(int slot, std::uint32_t count, d3dx::KeyframedAnimationSet* const* sets) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  return m ? m->SetupAnimationSets(count, sets) : 0;
}

d3dx::HRESULT SetMeshAnimationPlayback(int slot, std::uint32_t playback) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  return m ? m->SetAnimationPlayback(playback) : 0;
}

void SetMeshEndCallbackKey(int slot, std::int32_t value) {
  if (CSkinMesh9* m = GetSkinMeshSlot(slot)) m->SetEndCallbackKey(value);
}

void SetMeshCallbackFunction(int slot, CBHandler::Function function) {
  if (CSkinMesh9* m = GetSkinMeshSlot(slot)) m->SetCallbackFunction(function);
}

d3dx::KeyframedAnimationSet* MeshLoadAnimetionSetInMemory(int slot, const void* image, std::size_t size,
                                                          const char* setName, float* displacement, float* length) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  return m ? m->LoadAnimetionSetInMemory(image, size, setName, displacement, length, nullptr, 1) : nullptr;
}

int RegisterMeshAttachPoint(int slot, int point, const char* frameName, float x, float y, float z) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  return m ? m->RegisterAttachPoint(point, frameName, x, y, z) : 0;
}

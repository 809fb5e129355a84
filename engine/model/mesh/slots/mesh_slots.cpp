// The mesh slot table and its forwarding entry points.
#include "engine/model/mesh/slots/mesh_slots.h"

#include "engine/graphics/mesh_shadow_targets.h"
#include "engine/limits.h"
#include "engine/model/mesh/skin/skin_mesh.h"

namespace {

// The owning pointers, null for an empty slot. PlaceSkinMeshInSlot and FreeSkinMeshSlot are the
// only writers, which keeps the shadow target registration in step with the table.
CSkinMesh9* g_meshSlots[kMeshSlotTableSize] = {};

// Covers the whole table, cached slots included, whereas FindFreeMeshSlotRun stops at
// kMeshSlotCount.
bool InTable(int slot) { return slot >= 0 && slot < kMeshSlotTableSize; }

}  // namespace

// A number outside the table and an empty slot both give null, so the forwarders below need a
// single test for the two cases.
CSkinMesh9* GetSkinMeshSlot(int slot) { return InTable(slot) ? g_meshSlots[slot] : nullptr; }

// Takes ownership in every case: with a slot outside the table the mesh is deleted at once, and
// the caller must not use it afterwards. A null mesh simply empties the slot.
void PlaceSkinMeshInSlot(int slot, CSkinMesh9* mesh) {
  if (!InTable(slot)) {
    delete mesh;
    return;
  }
  // The registered targets live inside the old mesh, so they are withdrawn before it is deleted.
  SetMeshSlotTargets(slot, nullptr);
  // Placing the mesh that is already there must not delete it; it is only registered again.
  if (g_meshSlots[slot] != mesh) delete g_meshSlots[slot];
  g_meshSlots[slot] = mesh;
  if (mesh) SetMeshSlotTargets(slot, &mesh->GetRenderTargets());
}

int FreeSkinMeshSlot(int slot) {
  CSkinMesh9* mesh = GetSkinMeshSlot(slot);
  // A number outside the table is also handed back unchanged.
  if (!mesh) return slot;
  // The targets and the table entry are cleared before the delete, so nothing that looks the slot
  // up during destruction finds a half-destroyed mesh.
  SetMeshSlotTargets(slot, nullptr);
  g_meshSlots[slot] = nullptr;
  delete mesh;
  return 1;
}

// Searches only the slots below kMeshSlotCount, so cached slots are never offered. It reserves
// nothing: the run stays free only until something is placed in it. Starts keep the parity of
// `first` while whole steps of two are taken, so pass an even number to get an even start.
int FindFreeMeshSlotRun(int first, int count) {
  int i = first < 0 ? 0 : first;
  while (i < kMeshSlotCount) {
    if (g_meshSlots[i]) {
      // An occupied start rules out its pair, even if the second slot of the pair is empty.
      i += 2;
      continue;
    }
    // j stops at the first occupied slot, at the end of the range, or once the run is long enough.
    int j = i;
    while (j < kMeshSlotCount && !g_meshSlots[j] && j - i < count) ++j;
    // Tested before the end of the range, because a run may finish exactly there: with 256 slots,
    // a request for 2 from 254 leaves j at 256 and still succeeds.
    if (j - i >= count) return i;
    // The free slots reach the end and are too few, so any later start would have fewer still.
    if (j >= kMeshSlotCount) break;
    // A run from 4 that is blocked at 6 resumes at 8; blocked at 7, it resumes at 10.
    i = ((j + 1) & ~1) + 2;  // the occupied slot rounded up to even, then the next pair
  }
  return -1;
}

// This is the pattern for the void forwarders: an empty slot is skipped silently, and the caller
// gets no sign of it.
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

void MeshPauseAnimation(int slot) {
  if (CSkinMesh9* m = GetSkinMeshSlot(slot)) m->PauseMeshAnimation();
}

void MeshPlayAnimation(int slot) {
  if (CSkinMesh9* m = GetSkinMeshSlot(slot)) m->PlayMeshAnimation();
}

// Any nonzero answer from the mesh is reduced to 1.
int IsMeshAnimationRunning(int slot) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  return m && m->IsMeshRunning() ? 1 : 0;
}

void ExtendMeshAnimationStart(int slot, std::uint32_t n, std::uint32_t startTime, std::uint32_t maxOutputs,
                              std::uint32_t maxSets) {
  if (CSkinMesh9* m = GetSkinMeshSlot(slot)) m->ExtendAnimationStart(n, startTime, maxOutputs, maxSets);
}

void MeshAddAnimatedFrame(int slot, const char* newName, const char* existingName, int asChild) {
  if (CSkinMesh9* m = GetSkinMeshSlot(slot)) m->AddAnimatedFrame(newName, existingName, asChild);
}

// An empty slot's 0.0 looks the same as a real local time of zero; check the slot first where that
// matters.
double GetMeshAnimationLocalTime(int slot, std::uint32_t setIndex, double time) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  return m ? m->GetAnimationLocalTime(setIndex, time) : 0.0;
}

// For an empty slot the result is 0, the same value as S_OK, and the three outputs are not
// written. Callers should set them beforehand.
d3dx::HRESULT GetMeshBonePose(int slot, std::uint32_t setIndex, std::uint32_t animation, double position,
                              d3dx::Vector3* scale, d3dx::Quaternion* rotation, d3dx::Vector3* translation) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  return m ? m->GetBonePose(setIndex, animation, position, scale, rotation, translation) : 0;
}

// Zero is also what an empty slot gives, so a loop over the animations or keys of a missing model
// simply does not run.
std::uint32_t GetMeshNumAnimations(int slot, std::uint32_t setIndex) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  return m ? m->GetNumAnimations(setIndex) : 0;
}

std::uint32_t GetMeshNumScaleKeys(int slot, std::uint32_t setIndex, std::uint32_t animation) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  return m ? m->GetNumScaleKeys(setIndex, animation) : 0;
}

std::uint32_t GetMeshNumRotationKeys(int slot, std::uint32_t setIndex, std::uint32_t animation) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  return m ? m->GetNumRotationKeys(setIndex, animation) : 0;
}

std::uint32_t GetMeshNumTranslationKeys(int slot, std::uint32_t setIndex, std::uint32_t animation) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  return m ? m->GetNumTranslationKeys(setIndex, animation) : 0;
}

d3dx::KeyframedAnimationSet* GetMeshAnimationSet(int slot, std::uint32_t setIndex) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  return m ? m->GetAnimationSet(setIndex) : nullptr;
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

// With an empty slot, displacement and length keep whatever the caller had in them; test the
// returned pointer before using either.
d3dx::KeyframedAnimationSet* LoadMeshDxanmFile(int slot, const char* path, float* displacement, float* length) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  return m ? m->LoadDxanmFile(path, displacement, length) : nullptr;
}

// The output arrays are left untouched when the slot is empty.
void GetMeshKeyValues(int slot, std::uint32_t setIndex, std::uint32_t animation, std::uint32_t key, float* scale,
                      float* rotation, float* translation) {
  if (CSkinMesh9* m = GetSkinMeshSlot(slot)) m->GetKeyValues(setIndex, animation, key, scale, rotation, translation);
}

void GetMeshKeyRecord(int slot, std::uint32_t setIndex, std::uint32_t animation, std::uint32_t key, KeyRecord* out) {
  if (CSkinMesh9* m = GetSkinMeshSlot(slot)) m->GetKeyRecord(setIndex, animation, key, out);
}

void SetMeshKeyRecord(int slot, std::uint32_t setIndex, std::uint32_t animation, std::uint32_t key,
                      const KeyRecord* record) {
  if (CSkinMesh9* m = GetSkinMeshSlot(slot)) m->SetKeyRecord(setIndex, animation, key, record);
}

void SaveMeshDxanmFile(int slot, const char* path, const char* const* frameNames, double displacementTime,
                       double tickUnit, const char* const* boneList, const std::int32_t* samples) {
  if (CSkinMesh9* m = GetSkinMeshSlot(slot))
    m->SaveDxanmFile(path, frameNames, displacementTime, tickUnit, boneList, samples);
}

d3dx::KeyframedAnimationSet* MeshLoadAnimetionSetInMemory(int slot, const void* image, std::size_t size,
                                                          const char* setName, float* displacement, float* length) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  // The two fixed arguments stand for no root offset and a single playback.
  return m ? m->LoadAnimetionSetInMemory(image, size, setName, displacement, length, nullptr, 1) : nullptr;
}

d3dx::KeyframedAnimationSet* MeshCreateSetFromKeyArrays(int slot, const char* setName, double ticksPerSecond,
                                                        std::uint32_t count, std::uint32_t callbackKeyCount,
                                                        const AnimationKeyArrays* arrays) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  return m ? m->CreateSetFromKeyArrays(setName, ticksPerSecond, count, callbackKeyCount, arrays) : nullptr;
}

d3dx::KeyframedAnimationSet* MeshBuildMergedAnimationSet(int slot, const void* mainImage, std::size_t mainSize,
                                                         const void* secondary, std::size_t secondarySize,
                                                         const char* setName, const char* const* boneList,
                                                         float* displacement, float* length, const float* rootOffset,
                                                         int holdIndex, int shift, std::uint32_t leadCount) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  return m ? m->BuildMergedAnimationSet(mainImage, mainSize, secondary, secondarySize, setName, boneList,
                                        displacement, length, rootOffset, holdIndex, shift, leadCount)
           : nullptr;
}

// 0 means that nothing was registered, either because the slot is empty or because the mesh
// refused the point number or the name. A 1 does not promise that the frame exists in the model.
int RegisterMeshAttachPoint(int slot, int point, const char* frameName, float x, float y, float z) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  return m ? m->RegisterAttachPoint(point, frameName, x, y, z) : 0;
}

// Here 0 reports that the mesh received the setting, unlike RegisterMeshAttachPoint and
// RemoveMeshFrame, where 0 means nothing was done.
int SetMeshSkippedContainer(int slot, std::uint8_t flag, const char* containerName) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  if (!m) return slot;
  m->SetSkippedContainer(flag, containerName);
  return 0;
}

// After a result of 1, frame pointers into the removed subtree are dead, and the mesh has released
// its animation controller, so callers must fetch or create these again.
int RemoveMeshFrame(int slot, const char* frameName) {
  CSkinMesh9* m = GetSkinMeshSlot(slot);
  return m ? m->RemoveFrame(frameName) : 0;
}

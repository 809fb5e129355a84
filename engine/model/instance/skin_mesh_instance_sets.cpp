// CSkinMeshInstance: animation-set registration on the instance's controller.
#include "engine/model/instance/skin_mesh_instance.h"
#include "engine/model/mesh/anim/set_name.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/util/trace.h"
#include "platform/os/crit_sec.h"

// Empties the controller by unregistering set 0 over and over, relying on the next set moving down
// to index 0. The bound is the controller's maximum, so rounds after the last set find nothing and
// do no harm. Callers hold the mesh lock and have checked Controller.
void CSkinMeshInstance::UnregisterAll() {
  for (std::uint32_t i = Controller->GetMaxNumAnimationSets(); i > 0; --i) {
    d3dx::KeyframedAnimationSet* set = nullptr;
    if (d3dx::Succeeded(Controller->GetAnimationSet(0, &set))) {
      Controller->UnregisterAnimationSet(set);
      // GetAnimationSet handed out a reference of its own, which is given back here; the
      // controller drops its own when it unregisters the set.
      set->Release();
    }
  }
}

// Takes over the caller's reference to a freshly built set: after registration the controller
// keeps its own, and if registration fails this release lets the set go. A null set is still
// passed to the controller, whose answer becomes the result. Callers hold the lock and have
// checked Controller.
d3dx::HRESULT CSkinMeshInstance::RegisterBuilt(d3dx::KeyframedAnimationSet* set, const char* trace) {
  const d3dx::HRESULT hr = Controller->RegisterAnimationSet(set);
  if (d3dx::Failed(hr)) EngineTrace("%s", trace);
  if (set) set->Release();
  return hr;
}

d3dx::HRESULT CSkinMeshInstance::SetupAnimetionSets(std::uint32_t count,
                                                    d3dx::KeyframedAnimationSet* const* sets) {
  // Replaces the whole registration. The old sets go first, even when count is 0 or sets is null,
  // and track 0 then ends up without a set. Unlike RegisterBuilt, this leaves the caller's
  // references alone, so the caller still has to release them.
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return 1;
  UnregisterAll();
  for (std::uint32_t i = 0; i < count && sets; ++i) {
    if (!sets[i]) continue;
    // A set the controller refuses is traced and skipped, so the others still get registered.
    if (d3dx::Failed(Controller->RegisterAnimationSet(sets[i])))
      EngineTrace("D3DERR_INVALIDCALL[SetupAnimetionSets::RegisterAnimationSet]\n");
  }
  // Track 0 takes entry 0 of the array, not the first usable one: with {null, X}, X is registered
  // but the track is cleared.
  return Controller->SetTrackAnimationSet(0, count && sets ? sets[0] : nullptr);
}

d3dx::HRESULT CSkinMeshInstance::UnregisterTrackAnimationSet(std::uint32_t track) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return 1;
  d3dx::KeyframedAnimationSet* set = nullptr;
  // A failed lookup means there is nothing to unregister and counts as success.
  if (d3dx::Failed(Controller->GetTrackAnimationSet(track, &set))) return 0;
  // Removes the set from the controller altogether, not just from this track.
  const d3dx::HRESULT hr = Controller->UnregisterAnimationSet(set);
  set->Release();
  return hr;
}

// Returns 0 whether or not the name was found; 1 only says that there is no controller.
int CSkinMeshInstance::UnregisterAnimationSetByName(const char* name) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return 1;
  d3dx::KeyframedAnimationSet* set = nullptr;
  if (d3dx::Succeeded(Controller->GetAnimationSetByName(name, &set))) {
    Controller->UnregisterAnimationSet(set);
    set->Release();
  }
  return 0;
}

int CSkinMeshInstance::UnregisterAnimationSets() {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return 1;
  UnregisterAll();
  return 0;
}

d3dx::HRESULT CSkinMeshInstance::RegisterAnimationSetByName(const char* path) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return 1;
  CSkinMesh9* mesh = GetMesh();
  // Without a mesh nothing can be loaded, and RegisterBuilt receives null.
  d3dx::KeyframedAnimationSet* set = mesh ? mesh->LoadDxanmFile(path, nullptr, nullptr) : nullptr;
  return RegisterBuilt(set, "D3DERR_INVALIDCALL[RegisterAnimationSetByName::RegisterAnimationSet]\n");
}

d3dx::HRESULT CSkinMeshInstance::RegisterAnimationSetByNameInMemory(
    const char* path, const void* image, std::size_t size, float* displacement, float* length,
    const float* rootOffset, std::uint32_t playback) {
  CCritSecLock lock(GetMeshLock());
  // A null image is turned away before a name or a set is made.
  if (!Controller || !image) return 1;
  // The local string must outlive the build call, which gets a pointer into it.
  const std::string name = SetNameFromPath(path);
  CSkinMesh9* mesh = GetMesh();
  d3dx::KeyframedAnimationSet* set =
      mesh ? mesh->LoadAnimetionSetInMemory(image, size, name.c_str(), displacement, length,
                                            rootOffset, playback)
           : nullptr;
  return RegisterBuilt(set,
                       "D3DERR_INVALIDCALL[RegisterAnimationSetByNameInMemory::RegisterAnimationSet]\n");
}

d3dx::HRESULT CSkinMeshInstance::RegisterMergedAnimationSet(
    const void* mainImage, std::size_t mainSize, const void* secondary, std::size_t secondarySize,
    const char* path, const char* const* boneList, float* displacement, float* length,
    const float* rootOffset, int holdIndex, int shift, std::uint32_t leadCount) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return 1;
  const std::string name = SetNameFromPath(path);
  CSkinMesh9* mesh = GetMesh();
  // The mesh does the merging; this method adds the set name, the lock and the registration.
  d3dx::KeyframedAnimationSet* set =
      mesh ? mesh->BuildMergedAnimationSet(mainImage, mainSize, secondary, secondarySize,
                                           name.c_str(), boneList, displacement, length, rootOffset,
                                           holdIndex, shift, leadCount)
           : nullptr;
  return RegisterBuilt(set, "D3DERR_INVALIDCALL[RegisterMergedAnimationSet::RegisterAnimationSet]\n");
}

d3dx::HRESULT CSkinMeshInstance::RegisterVariationAnimationSet(
    const void* mainImage, std::size_t mainSize, const void* variation1, std::size_t size1,
    const void* variation2, std::size_t size2, const char* path, const char* const* boneList1,
    const char* const* boneList2, float* displacement, float* length, const float* rootOffset,
    int holdIndex, int shift, std::uint32_t leadCount) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return 1;
  const std::string name = SetNameFromPath(path);
  CSkinMesh9* mesh = GetMesh();
  // Works like RegisterMergedAnimationSet, but with two secondary images, each with its own bone
  // list.
  d3dx::KeyframedAnimationSet* set =
      mesh ? mesh->BuildVariationAnimationSet(mainImage, mainSize, variation1, size1, variation2,
                                              size2, name.c_str(), boneList1, boneList2,
                                              displacement, length, rootOffset, holdIndex, shift,
                                              leadCount)
           : nullptr;
  return RegisterBuilt(set,
                       "D3DERR_INVALIDCALL[RegisterVariationAnimationSet::RegisterAnimationSet]\n");
}

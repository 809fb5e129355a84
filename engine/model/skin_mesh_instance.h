// CSkinMeshInstance, one placed model playing through its own controller (a
// clone of its mesh's). This header holds the animation-set registration of
// the instance: sets read from DXANM files or images, or merged from several
// images, registered on the instance's controller.
//
// Each operation first waits for the mesh lock (enters and leaves it at once)
// so that it never runs while the mesh loads, poses or rebuilds sets, and
// returns 1 when the instance has no controller.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3dx/anim_controller.h"

class CSkinMesh9;

class CSkinMeshInstance {
 public:
  // An instance over a mesh (not owned, may be null) with its own controller
  // (a reference is taken; may be null).
  CSkinMeshInstance(CSkinMesh9* mesh, d3dx::AnimationController* controller);
  ~CSkinMeshInstance();
  CSkinMeshInstance(const CSkinMeshInstance&) = delete;
  CSkinMeshInstance& operator=(const CSkinMeshInstance&) = delete;

  CSkinMesh9* GetMesh() const { return Mesh; }
  d3dx::AnimationController* GetController() const { return Controller; }

  // Unregisters every set, registers the non-null given sets in order and puts
  // the first given set on track 0; the result of that last step.
  d3dx::HRESULT SetupAnimetionSets(std::uint32_t count, d3dx::KeyframedAnimationSet* const* sets);
  // Unregisters the set on that track; 0 when the track has no set.
  d3dx::HRESULT UnregisterTrackAnimationSet(std::uint32_t track);
  int UnregisterAnimationSetByName(const char* name);
  int UnregisterAnimationSets();
  // Reads the file with the mesh's LoadDxanmFile and registers the set.
  d3dx::HRESULT RegisterAnimationSetByName(const char* path);
  // Builds the set from an image of `size` bytes, named after the path's file
  // title, and registers it; 1 when the image is null.
  d3dx::HRESULT RegisterAnimationSetByNameInMemory(const char* path, const void* image,
                                                   std::size_t size, float* displacement,
                                                   float* length, const float* rootOffset,
                                                   std::uint32_t playback);
  d3dx::HRESULT RegisterMergedAnimationSet(const void* mainImage, std::size_t mainSize,
                                           const void* secondary, std::size_t secondarySize,
                                           const char* path, const char* const* boneList,
                                           float* displacement, float* length,
                                           const float* rootOffset, int holdIndex, int shift,
                                           std::uint32_t leadCount);
  d3dx::HRESULT RegisterVariationAnimationSet(
      const void* mainImage, std::size_t mainSize, const void* variation1, std::size_t size1,
      const void* variation2, std::size_t size2, const char* path, const char* const* boneList1,
      const char* const* boneList2, float* displacement, float* length, const float* rootOffset,
      int holdIndex, int shift, std::uint32_t leadCount);

 protected:
  // Enters and leaves the mesh lock, so that no loader or poser holds it.
  void WaitForMesh() const;
  // Registers a built set (null fails with D3DERR_INVALIDCALL) and drops the builder's reference.
  d3dx::HRESULT RegisterBuilt(d3dx::KeyframedAnimationSet* set, const char* trace);
  void UnregisterAll();

  CSkinMesh9* Mesh = nullptr;
  d3dx::AnimationController* Controller = nullptr;
};

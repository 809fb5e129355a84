// The table of mesh slots that owns every loaded model, and the entry points
// that address a model by its slot number: the editors' slots 0..255, then the
// cached slots 256..319 (engine/limits.h). An empty slot (or a number outside
// the table) makes each entry point return its stated empty result.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/model/mesh/anim/cb_handler.h"
#include "platform/d3dx/anim_set.h"
#include "platform/d3dx/result.h"

class CSkinMesh9;
struct KeyRecord;
struct AnimationKeyArrays;

// The mesh in the slot, or null.
CSkinMesh9* GetSkinMeshSlot(int slot);
// Stores a new mesh in the slot, deleting the mesh the slot held first (the
// table owns its meshes; storing over one must not leak it).
void PlaceSkinMeshInSlot(int slot, CSkinMesh9* mesh);
// Deletes the slot's mesh and empties the slot: the slot number when it was
// already empty, 1 otherwise.
int FreeSkinMeshSlot(int slot);
// Gives the slot's mesh its lock.
void CreateMeshLock(int slot);
// Makes an empty controller with these maxima the slot's mesh's controller:
// the result of that, 1 for an empty slot.
d3dx::HRESULT CreateMeshAnimationController(int slot, std::uint32_t maxOutputs, std::uint32_t maxSets,
                                            std::uint32_t maxTracks, std::uint32_t maxEvents);

// Forwarders to the slot's mesh; results for an empty slot as noted.
void ChangeMeshAnimation(int slot, std::uint32_t setIndex);
void ChangeMeshAnimationSet(int slot, std::uint32_t setIndex);
void MeshPlayAnimation(int slot);
void ExtendMeshAnimationStart(int slot, std::uint32_t n, std::uint32_t startTime,
                              std::uint32_t maxOutputs, std::uint32_t maxSets);
void MeshAddAnimatedFrame(int slot, const char* newName, const char* existingName, int asChild);
int MeshSetupAnimationSets(int slot, std::uint32_t count, d3dx::KeyframedAnimationSet* const* sets);  // 0
d3dx::HRESULT SetMeshAnimationPlayback(int slot, std::uint32_t playback);    // 0
void SetMeshEndCallbackKey(int slot, std::int32_t value);
void SetMeshCallbackFunction(int slot, CBHandler::Function function);
// The set built from a DXANM image with no root offset, played once; null.
d3dx::KeyframedAnimationSet* MeshLoadAnimetionSetInMemory(int slot, const void* image, std::size_t size,
                                                          const char* setName, float* displacement,
                                                          float* length);
int RegisterMeshAttachPoint(int slot, int point, const char* frameName, float x, float y,
                            float z);  // 0

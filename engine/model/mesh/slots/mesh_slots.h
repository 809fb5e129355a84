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
// The first slot of `count` consecutive empty slots, searching from `first` in
// steps of two (runs start at even slots); -1 when there is none.
int FindFreeMeshSlotRun(int first, int count);
// Gives the slot's mesh its lock.
void CreateMeshLock(int slot);
// Makes an empty controller with these maxima the slot's mesh's controller:
// the result of that, 1 for an empty slot.
d3dx::HRESULT CreateMeshAnimationController(int slot, std::uint32_t maxOutputs, std::uint32_t maxSets,
                                            std::uint32_t maxTracks, std::uint32_t maxEvents);

// Forwarders to the slot's mesh; results for an empty slot as noted.
void ChangeMeshAnimation(int slot, std::uint32_t setIndex);
void ChangeMeshAnimationSet(int slot, std::uint32_t setIndex);
void MeshPauseAnimation(int slot);
void MeshPlayAnimation(int slot);
int IsMeshAnimationRunning(int slot);                                        // 0
void ExtendMeshAnimationStart(int slot, std::uint32_t n, std::uint32_t startTime,
                              std::uint32_t maxOutputs, std::uint32_t maxSets);
void MeshAddAnimatedFrame(int slot, const char* newName, const char* existingName, int asChild);
double GetMeshAnimationLocalTime(int slot, std::uint32_t setIndex, double time);  // 0.0
d3dx::HRESULT GetMeshBonePose(int slot, std::uint32_t setIndex, std::uint32_t animation, double position,
                              d3dx::Vector3* scale, d3dx::Quaternion* rotation,
                              d3dx::Vector3* translation);                   // 0
std::uint32_t GetMeshNumAnimations(int slot, std::uint32_t setIndex);        // 0
std::uint32_t GetMeshNumScaleKeys(int slot, std::uint32_t setIndex, std::uint32_t animation);
std::uint32_t GetMeshNumRotationKeys(int slot, std::uint32_t setIndex, std::uint32_t animation);
std::uint32_t GetMeshNumTranslationKeys(int slot, std::uint32_t setIndex, std::uint32_t animation);
d3dx::KeyframedAnimationSet* GetMeshAnimationSet(int slot, std::uint32_t setIndex);  // null
int MeshSetupAnimationSets(int slot, std::uint32_t count, d3dx::KeyframedAnimationSet* const* sets);  // 0
d3dx::HRESULT SetMeshAnimationPlayback(int slot, std::uint32_t playback);    // 0
void SetMeshEndCallbackKey(int slot, std::int32_t value);
void SetMeshCallbackFunction(int slot, CBHandler::Function function);
d3dx::KeyframedAnimationSet* LoadMeshDxanmFile(int slot, const char* path, float* displacement,
                                               float* length);               // null
void GetMeshKeyValues(int slot, std::uint32_t setIndex, std::uint32_t animation, std::uint32_t key,
                      float* scale, float* rotation, float* translation);
void GetMeshKeyRecord(int slot, std::uint32_t setIndex, std::uint32_t animation, std::uint32_t key,
                      KeyRecord* out);
void SetMeshKeyRecord(int slot, std::uint32_t setIndex, std::uint32_t animation, std::uint32_t key,
                      const KeyRecord* record);
void SaveMeshDxanmFile(int slot, const char* path, const char* const* frameNames, double displacementTime,
                       double tickUnit, const char* const* boneList, const std::int32_t* samples);
// The set built from a DXANM image with no root offset, played once; null.
d3dx::KeyframedAnimationSet* MeshLoadAnimetionSetInMemory(int slot, const void* image, std::size_t size,
                                                          const char* setName, float* displacement,
                                                          float* length);
d3dx::KeyframedAnimationSet* MeshCreateSetFromKeyArrays(int slot, const char* setName, double ticksPerSecond,
                                                        std::uint32_t count, std::uint32_t callbackKeyCount,
                                                        const AnimationKeyArrays* arrays);  // null
d3dx::KeyframedAnimationSet* MeshBuildMergedAnimationSet(
    int slot, const void* mainImage, std::size_t mainSize, const void* secondary, std::size_t secondarySize,
    const char* setName, const char* const* boneList, float* displacement, float* length,
    const float* rootOffset, int holdIndex, int shift, std::uint32_t leadCount);  // null
int RegisterMeshAttachPoint(int slot, int point, const char* frameName, float x, float y,
                            float z);  // 0
// The slot number for an empty slot, else 0.
int SetMeshSkippedContainer(int slot, std::uint8_t flag, const char* containerName);
int RemoveMeshFrame(int slot, const char* frameName);  // 0

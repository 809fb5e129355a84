// CSkinMesh9, one loaded model: its frame tree with skinned mesh containers,
// the source animation controller that came with it, the textures of its
// materials, two off-screen render targets, the draw tables built after a
// load, attach points, a frame pin, the callback handler with the one
// end-of-motion callback key, and the mesh lock. Sections: construction and
// loading, the frame hierarchy services, the animation side (keyframed sets,
// the DXANM motion file, key access, track set-up, merged sets), posing and
// drawing.
//
// Every operation that touches the controller holds the mesh lock (when the
// mesh has one) for its whole run; the lock is the innermost of the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <string>
#include <vector>

#include "engine/graphics/mesh_shadow_targets.h"
#include "engine/limits.h"
#include "engine/model/mesh/frames/allocate_hierarchy.h"
#include "engine/model/mesh/anim/cb_handler.h"
#include "engine/model/mesh/draw/distance_sort.h"
#include "engine/model/mesh/draw/texture_animation.h"
#include "engine/model/mesh/anim/dxanm_file.h"
#include "engine/model/mesh/frames/skin_frame.h"
#include "engine/model/mesh/frames/skin_mesh_container.h"
#include "engine/model/mesh/skin/posed_bound.h"
#include "platform/d3dx/anim_controller.h"
#include "platform/d3dx/anim_set.h"
#include "platform/math/math.h"
#include "platform/d3dx/mesh.h"
#include "platform/gfx/types.h"
#include "platform/os/crit_sec.h"

namespace gfx {
class Device;
class Texture;
}  // namespace gfx

struct AnimationKeys;

// One key of each kind as GetKeyRecord and SetKeyRecord pass it.
struct KeyRecord {
  float rotation[4];     // x, y, z, w
  float scale[3];
  float translation[3];
};

// The keys of one animation for CreateSetFromKeyArrays.
struct AnimationKeyArrays {
  const char* frameName = nullptr;
  std::uint32_t numScaleKeys = 0;
  std::uint32_t numRotationKeys = 0;
  std::uint32_t numTranslationKeys = 0;
  const d3dx::KeyVector3* scaleKeys = nullptr;
  const d3dx::KeyQuaternion* rotationKeys = nullptr;
  const d3dx::KeyVector3* translationKeys = nullptr;
};

// The bone whose translation keys a root offset moves.
inline constexpr char kRootBoneName[] = "DanceBiped_COG";

// The outline width ("Lines") a model's draw starts with, before its materials set theirs.
inline constexpr float kDefaultOutlineWidth = 3.0f;

// A matrix kept on a 16-byte boundary (palette arrays and skinning temporaries).
struct alignas(16) MatrixA16 : d3dx::Matrix {
  using d3dx::Matrix::Matrix;
  MatrixA16() = default;
  MatrixA16(const d3dx::Matrix& m) : d3dx::Matrix(m) {}  // NOLINT: plain conversion
};
static_assert(sizeof(MatrixA16) == sizeof(d3dx::Matrix));

// One attach point: the frame name it was registered with and the offset that
// scales the frame's local scale per axis.
struct AttachName {
  d3dx::Vector3 offset;
  char frameName[kFrameBlockNameBytes] = {};
};
// The frame found for an attach point (null when absent) and the parent
// rotation the frame update stored for it.
struct AttachFrame {
  d3dx::Matrix parentRotation;
  SkinFrame* frame = nullptr;
};

class CSkinMesh9 : public SkinMeshAllocation {
 public:
  // A mesh on the device (null: the engine device is taken at load) for the
  // mesh slot whose material list it uses.
  CSkinMesh9(gfx::Device* device, int meshSlot);
  explicit CSkinMesh9(int meshSlot = 0) : CSkinMesh9(nullptr, meshSlot) {}
  // Release, then nothing else is held.
  ~CSkinMesh9();
  CSkinMesh9(const CSkinMesh9&) = delete;
  CSkinMesh9& operator=(const CSkinMesh9&) = delete;

  // ------------------------------------------------------------ loading
  // Loads a text X model (binary 0) or a binary frame/mesh model (binary 1);
  // dropShadow asks for the two render targets. S_OK or the failing result
  // (after a message box for E_OUTOFMEMORY and D3DERR_INVALIDCALL).
  d3dx::HRESULT Load(const char* path, std::uint8_t dropShadow, std::uint8_t binary,
                     std::int32_t variation = 0);
  // Load of a model file image already in memory (the file's bytes, null for
  // none); the path names the model (its folder for the textures, the physics
  // file beside it, the caption of a message box) and is not read here.
  d3dx::HRESULT LoadFromImage(const void* image, std::size_t size, const char* path, std::uint8_t dropShadow,
                              std::uint8_t binary, std::int32_t variation = 0);
  // Loads only the animation controller of a text X file on disk; the frame
  // tree is destroyed again afterwards.
  d3dx::HRESULT LoadAnimationSource(const char* path);
  // Empties the mesh for reuse or destruction: frames, draw tables, palettes,
  // callback handler, controller, lock, render targets, texture override.
  void Release();
  // Points every skinned container's bone matrix pointers at the combined
  // matrices of the frames named by its bones (depth-first from `frame`).
  // E_FAIL for a bone without a frame, E_OUTOFMEMORY when memory runs out.
  d3dx::HRESULT SetupBoneMatrixPointers(SkinFrame* frame);
  // Rebuilds the draw tables: the collected containers with their frames,
  // frame matrices and material list starts, the attribute range buffer and
  // the palette arrays.
  d3dx::HRESULT FinishLoad();
  // Registers the textures of every container again from the material list
  // (binary models, whose files name no textures).
  void ReloadTextures();
  // Converts one skinned container to indexed skinning with a palette of
  // min(26, bones) entries; S_OK for a rigid container.
  d3dx::HRESULT GenerateSkinnedMesh(SkinMeshContainer* container);
  // A new controller with the source's maxima holding the source's sets in
  // order, their animations bound to the frames of `root` (excluding the
  // given names, frames driven by bone physics and names without a frame);
  // the source is released when a new one was made. Null for a null source
  // or when no controller can be made.
  d3dx::AnimationController* RebuildAnimationController(SkinFrame* root,
                                                        d3dx::AnimationController* source,
                                                        const char* const* excludedNames,
                                                        std::uint32_t nameCount);
  // Optimises the mesh of every container of the tree in place for drawing
  // (attribute sort, vertex-cache order, compaction), each mesh once; the
  // containers' adjacency and conversion tables follow the new order.
  void OptimizeMeshes();
  // Makes an empty controller with these maxima the mesh's controller.
  d3dx::HRESULT CreateAnimationController(std::uint32_t maxOutputs, std::uint32_t maxSets,
                                          std::uint32_t maxTracks, std::uint32_t maxEvents);

  // ------------------------------------------------------------ state
  SkinFrame* GetFrameRoot() const { return m_frameRoot; }
  // Replaces the tree pointer without freeing the old tree. The mesh frees the
  // tree it holds on Release through its own allocator, so a tree built by
  // another allocator must be taken back (set to null) before that.
  void SetFrameRoot(SkinFrame* root) {
    m_frameRoot = root;
    BumpTreeGeneration();
  }
  // A number that changes whenever the frame tree may have gained, lost or
  // renamed frames: every load, release, merge into or out of it, added or
  // removed frame and replaced root. The numbers come from one counter shared
  // by all meshes and never repeat (0 is never one), so a generation seen once
  // never stands for another tree, not even one a later mesh builds at the
  // same addresses. What caches frame pointers of the tree keeps it to check.
  std::uint64_t GetTreeGeneration() const { return m_treeGeneration; }
  // Code that changes the tree through its root pointer (the part merge) calls this.
  void BumpTreeGeneration();
  d3dx::AnimationController* GetAnimationController() const { return m_controller; }
  // Takes a reference to the controller (null clears) and drops the old one.
  void SetAnimationController(d3dx::AnimationController* controller);
  CBHandler* GetCallbackHandler() const { return m_callbackHandler; }
  // Makes the callback handler (once; flags cleared); E_OUTOFMEMORY when it cannot.
  d3dx::HRESULT CreateCallbackHandler();
  CCritSec* GetLock() const { return m_lock; }
  // Creates the mesh lock on the first call; later calls do nothing.
  void CreateLock();
  int GetMeshSlot() const { return m_meshSlot; }
  // The clock the flip-books of the next draws run on: the drawing
  // instance's, set by it under the mesh lock for its draw and cleared after
  // (null: the clock of the instance slot of the mesh's own number).
  void SetTextureClock(const TextureAnimationClock* clock) { m_textureClock = clock; }
  bool IsMeshRunning() const { return MeshRunning; }
  gfx::Device* GetDevice() const { return m_device; }
  const gfx::Caps& GetDeviceCaps() const { return m_deviceCaps; }
  // The path the mesh was loaded from (a copy).
  const char* GetSourcePath() const { return m_sourcePath.c_str(); }
  void SetSourcePath(const char* path) { m_sourcePath = path ? path : ""; }
  std::int32_t GetLoadOption() const { return m_loadOption; }
  bool IsLoadedFromBinary() const { return m_loadedFromBinary != 0; }
  bool IsAllSkinned() const { return m_allSkinned != 0; }
  d3dx::Vector3 GetBoundingCenter() const { return m_boundingCenter; }
  float GetBoundingRadius() const { return m_boundingRadius; }

  // ------------------------------------------------------------ draw tables
  int GetContainerCount() const { return m_containerCount; }
  bool AreContainersCollected() const { return m_containersCollected != 0; }
  // Collected container i (0..count-1) with its frame, the frame's combined
  // matrix at collection and its first material list entry; null/0 outside.
  SkinMeshContainer* GetContainer(int i) const;
  SkinFrame* GetContainerFrame(int i) const;
  const d3dx::Matrix* GetContainerFrameMatrix(int i) const;
  std::int32_t GetContainerMaterialStart(int i) const;
  // Room for the largest attribute table among the collected containers.
  d3dx::AttributeRange* GetAttributeRangeBuffer() { return m_attributeRanges.data(); }
  std::size_t GetAttributeRangeCapacity() const { return m_attributeRanges.size(); }
  std::int32_t GetPaletteSize() const { return m_paletteSize; }
  // Grows the three palette arrays to at least n entries; false when memory runs out.
  bool EnsurePaletteSize(std::int32_t n);
  MatrixA16* GetWorldViewPalette() { return m_paletteWorldView.data(); }
  MatrixA16* GetWorldPalette() { return m_paletteWorld.data(); }

  // ------------------------------------------------------------ frames, attach points, pin
  // Translation row of the combined matrix of the first frame of that name;
  // (0, 0, 0) when there is none.
  d3dx::Vector3 GetFrameWorldPosition(const char* name) const;
  // Unlinks the first frame of exactly that name (depth-first) and destroys it
  // with its children; drops the controller, whose outputs pointed into the
  // tree. 1 when a frame was removed, else 0.
  int RemoveFrame(const char* name);
  // Point i (0..47) takes the name (at most 127 characters), the offset and
  // the frame of that name (null when absent); 0 and nothing changed otherwise.
  int RegisterAttachPoint(int i, const char* name, float x, float y, float z);
  // Scans the points in order, stopping at the first without a frame.
  bool IsAttachFrame(const SkinFrame* frame) const;
  // The frame's point (scanning all 48): stores its parent rotation; the
  // offset or the stored rotation, or null when the frame is no attach point.
  void StoreAttachRotation(const SkinFrame* frame, const d3dx::Matrix& rotation);
  const d3dx::Vector3* FindAttachOffset(const SkinFrame* frame) const;
  const d3dx::Matrix* FindAttachRotation(const SkinFrame* frame) const;
  // Holds the named frame at (x, y, z); a null name does nothing.
  void PinFrame(float x, float y, float z, const char* name);
  // Clears the pin; the name and target stay for the next pin.
  void UnpinFrame() { m_pinned = 0; }
  bool IsPinned() const { return m_pinned != 0; }
  const char* GetPinnedFrameName() const { return m_pinnedFrameName; }
  d3dx::Vector3 GetPinTarget() const { return m_pinTarget; }
  // The world translation of the model after the pin and toe corrections of
  // the last update.
  d3dx::Vector3 GetPinOutput() const { return m_pinOutput; }
  // Set by posing done outside the update (the instance's pose fix).
  void SetPinOutput(const d3dx::Vector3& output) { m_pinOutput = output; }

  // ------------------------------------------------------------ plain settings
  void SetPoseOnly(std::int32_t flag) { m_poseOnly = flag; }
  std::int32_t IsPoseOnly() const { return m_poseOnly; }
  std::int32_t GetKeepToesAboveGround() const { return m_keepToesAboveGround; }
  // The editors move their models below the floor on purpose (the view
  // transform shifts the roots): they switch the floor clamp off.
  void SetKeepToesAboveGround(std::int32_t keep) { m_keepToesAboveGround = keep; }
  std::uint32_t GetVisibleGroupMask() const { return m_visibleGroupMask; }
  void SetVisibleGroupMask(std::uint32_t mask) { m_visibleGroupMask = mask; }
  std::uint32_t GetHiddenGroupMask() const { return m_hiddenGroupMask; }
  void SetHiddenGroupMask(std::uint32_t mask) { m_hiddenGroupMask = mask; }
  bool GetAlternativePassFlag() const { return m_alternativePass != 0; }
  void SetAlternativePassFlag(bool on) { m_alternativePass = on ? 1 : 0; }
  // The depth-sorted draw skips the container of that name while the flag is
  // set (the name is not copied).
  void SetSkippedContainer(std::uint8_t flag, const char* name) {
    m_skipContainer = flag;
    m_skippedContainerName = name;
  }
  // The texture drawn instead of the materials' own under the named frame (no
  // reference is taken; a null texture switches the override off).
  void SetTextureOverride(gfx::Texture* texture, const char* frameName) {
    m_overrideTexture = texture;
    m_overrideFrameName = frameName;
  }
  gfx::Texture* GetOverrideTexture() const { return m_overrideTexture; }
  // Whether the override replaces the textures drawn under that frame.
  bool IsTextureOverridden(const SkinFrame* frame) const {
    return m_overrideTexture && m_overrideFrameName && frame && frame->Name &&
           std::strcmp(m_overrideFrameName, frame->Name) == 0;
  }
  const char* GetOverrideFrameName() const { return m_overrideFrameName; }
  void SetShadowProjection(const d3dx::Matrix& m) { m_shadowProjection = m; }

  // ------------------------------------------------------------ render targets
  // The second (character map) and drop-shadow targets with presence flags.
  MeshShadowTargets& GetRenderTargets() { return m_targets; }
  // Releases both targets and clears both presence flags (device lost).
  void ReleaseRenderTargets();
  // Re-creates the drop-shadow target, then the second one; 1 when both were
  // made, 0 at the first failure (the failed one left null).
  int CreateRenderTargets();

  // ------------------------------------------------------------ sets and DXANM files
  void SetCallbackFunction(CBHandler::Function function);
  // Sets the one end callback key one tick before the end of set 0, pointing at
  // the stored value; only with a controller. Sets built afterwards carry it.
  void SetEndCallbackKey(std::int32_t value);
  // Rebuilds set 0 with that playback type (0 loop, 1 once, 2 ping-pong) and puts
  // it on track 0; the last result, 0 without controller.
  d3dx::HRESULT SetAnimationPlayback(std::uint32_t playback);
  // Replaces the controller by one with the given maxima (0 keeps the old one's)
  // holding set 0 with n leading copies of each first key at startTime ticks.
  // 0 done, 1 without controller or set.
  int ExtendAnimationStart(std::uint32_t n, std::uint32_t startTime, std::uint32_t maxOutputs,
                           std::uint32_t maxSets);
  // Writes set 0 (rebuilt with playback once) as a DXANM file; 0 done or without
  // controller, 1 when the file cannot be written (after a message box).
  // frameNames: three names or null; boneList: names ending with a null entry,
  // or null for all bones; samples: 8 values or null.
  int SaveDxanmFile(const char* path, const char* const* frameNames, double displacementTime,
                    double tickUnit, const char* const* boneList, const std::int32_t* samples);
  // Reads a DXANM file, keeping the bones named in set 0; a new set (playback
  // once, named after the file title) with one reference for the caller, or null.
  d3dx::KeyframedAnimationSet* LoadDxanmFile(const char* path, float* displacement, float* length);
  // LoadDxanmFile of the file's bytes already in memory (null: a file not
  // found); the path names the set and the message boxes and is not read.
  d3dx::KeyframedAnimationSet* LoadDxanmImage(const void* image, std::size_t size, const char* path,
                                              float* displacement, float* length);
  // Reads a DXANM image of `size` bytes, keeping the bones that have a frame in
  // the tree; a new set or null.
  d3dx::KeyframedAnimationSet* LoadAnimetionSetInMemory(const void* image, std::size_t size,
                                                        const char* setName, float* displacement,
                                                        float* length, const float* rootOffset,
                                                        std::uint32_t playback);
  static bool IsDxanmImage(const void* image, std::size_t size);
  // As LoadAnimetionSetInMemory against the given root, without the lock and
  // without registering outputs; the set's callback keys come from `keys`
  // (numKeys of them), or one zero key when none are given.
  d3dx::KeyframedAnimationSet* CreateSetFromDxanmImage(const void* image, std::size_t size,
                                                       const char* setName, SkinFrame* root,
                                                       std::uint32_t playback,
                                                       const d3dx::KeyCallback* keys,
                                                       std::uint32_t numKeys, const float* rootOffset,
                                                       float* displacement, float* length);
  // A new set (playback once) of the given animations, outputs registered on
  // the source controller.
  d3dx::KeyframedAnimationSet* CreateSetFromKeyArrays(const char* setName, double ticksPerSecond,
                                                      std::uint32_t count,
                                                      std::uint32_t callbackKeyCount,
                                                      const AnimationKeyArrays* arrays);
  // Registers an output for each animation of the set that names a frame of the tree.
  d3dx::HRESULT RegisterAnimationOutputs(d3dx::AnimationController* controller,
                                         d3dx::KeyframedAnimationSet* set, SkinFrame* root);
  // Inserts a new frame (identity matrices, no children or container) as the
  // last child (asChild 1) or the last sibling of the named frame; 0.
  int AddFrame(const char* newName, const char* existingName, int asChild);
  // Inserts a new frame as the first child of the deepest first child below the
  // named frame (asChild 1) or as its last sibling, and rebuilds the controller
  // and set 0 with one more animation for it (one identity key of each kind at
  // time 0); the last result.
  d3dx::HRESULT AddAnimatedFrame(const char* newName, const char* existingName, int asChild);
  // Sorts keys[0..last] by time, ascending (equal times in no fixed order).
  static void SortVectorKeys(d3dx::KeyVector3* keys, int last);
  static void SortRotationKeys(d3dx::KeyQuaternion* keys, int last);

  // ------------------------------------------------------------ keys and tracks
  int ChangeAnimation(std::uint32_t setIndex);
  int ChangeAnimationSet(std::uint32_t setIndex);
  int PauseMeshAnimation();
  int PlayMeshAnimation();
  int RewindMeshAnimation();
  double GetAnimationLocalTime(std::uint32_t setIndex, double time);
  // The pose of one animation at a periodic position, rotation conjugated.
  d3dx::HRESULT GetBonePose(std::uint32_t setIndex, std::uint32_t animation, double position,
                            d3dx::Vector3* scale, d3dx::Quaternion* rotation,
                            d3dx::Vector3* translation);
  d3dx::HRESULT GetKeyValues(std::uint32_t setIndex, std::uint32_t animation, std::uint32_t key,
                             float* scale, float* rotation, float* translation);
  d3dx::HRESULT GetKeyRecord(std::uint32_t setIndex, std::uint32_t animation, std::uint32_t key,
                             KeyRecord* out);
  d3dx::HRESULT SetKeyRecord(std::uint32_t setIndex, std::uint32_t animation, std::uint32_t key,
                             const KeyRecord* record);
  std::uint32_t GetNumAnimations(std::uint32_t setIndex);
  std::uint32_t GetNumScaleKeys(std::uint32_t setIndex, std::uint32_t animation);
  std::uint32_t GetNumRotationKeys(std::uint32_t setIndex, std::uint32_t animation);
  std::uint32_t GetNumTranslationKeys(std::uint32_t setIndex, std::uint32_t animation);
  // The set with one reference for the caller, or null.
  d3dx::KeyframedAnimationSet* GetAnimationSet(std::uint32_t setIndex);
  const char* GetFolderPath() const { return m_folderPath; }
  void SetFolderPath(const char* path);

  // Unregisters every set of the mesh's controller, registers each given set
  // (null entries too, which fail) and puts the first on track 0; 1 without controller.
  int SetupAnimationSets(std::uint32_t count, d3dx::KeyframedAnimationSet* const* sets);

  // ------------------------------------------------------------ merged sets
  // Bones of the main image with a frame in the tree; a bone named in list 1
  // (variation 1 present) or list 2 takes the final pose of that variation.
  d3dx::KeyframedAnimationSet* BuildVariationAnimationSet(
      const void* mainImage, std::size_t mainSize, const void* variation1, std::size_t size1,
      const void* variation2, std::size_t size2, const char* setName, const char* const* boneList1,
      const char* const* boneList2, float* displacement, float* length, const float* rootOffset,
      int holdIndex, int shift, std::uint32_t leadCount);
  // Bones named in the list take the secondary image's keys unchanged.
  d3dx::KeyframedAnimationSet* BuildMergedAnimationSet(
      const void* mainImage, std::size_t mainSize, const void* secondary, std::size_t secondarySize,
      const char* setName, const char* const* boneList, float* displacement, float* length,
      const float* rootOffset, int holdIndex, int shift, std::uint32_t leadCount);

  // ------------------------------------------------------------ posing and drawing
  // Posing pass 1, for the frame, its children and its later siblings:
  // combined = local x parent (local alone for a null parent); an attach frame
  // also stores the rotation of its parent.
  void UpdateFrameMatrices(SkinFrame* frame, const d3dx::Matrix* parent);
  // Posing pass 2: as pass 1, except that an attach frame's own scale is
  // multiplied per axis by the point's offset and the frame takes the stored
  // parent rotation and the parent's position, but not the parent's scale.
  void UpdateAttachFrames(SkinFrame* frame, const d3dx::Matrix* parent);
  // The per-frame update: advances the controller (by elapsedSeconds with the
  // callback handler when `advance`, else by 0), poses the tree at `world`
  // (identity when null) with the pin and toe corrections, and unless the mesh
  // is pose-only sends the per-model effect constants and draws every
  // container (back to front when `sorted`, else in table order). Runs under
  // the mesh lock; S_OK. lightDirections and lightColours hold two entries
  // each (null: a white light along +z). The device and the last two values
  // are not used.
  d3dx::HRESULT UpdateAndDraw(gfx::Device* device, double elapsedSeconds, const d3dx::Matrix* world,
                              const d3dx::Matrix* view, const d3dx::Matrix* projection,
                              const d3dx::Vector4* lightDirections, const d3dx::Color* lightColours,
                              d3dx::AnimationController* controller, int advance,
                              const d3dx::Matrix* lightView, int silhouette, int glow, int sorted,
                              int unused1 = 0, int unused2 = 0);
  // Under the mesh lock: advances the mesh's own controller by `seconds` and
  // poses the tree at `world` (identity when null) with the corrections; draws nothing.
  void AdvanceAndPose(double seconds, const d3dx::Matrix* world);
  // Adds to `bound` the screen area that the draws of the model as it is
  // posed now can cover under `view` and `projection`: each bone's box of the
  // vertices it moves placed by the bone's palette matrix (the box of a rigid
  // container by its frame), widened in view space by the reach of the widest
  // outline any material of the mesh slot gives. Everything, when a vertex
  // cannot be bounded so (see PosedBound).
  void AddPosedBound(const d3dx::Matrix& view, const d3dx::Matrix& projection, PosedBound* bound);
  // How far the pinned frame stood from the pin target before the last
  // update moved the model; (0, 0, 0) when nothing is pinned.
  d3dx::Vector3 GetPinDisplacement() const { return m_pinDisplacement; }

  // Draws one container of the posed model with the main effect in the
  // technique the frame renderer chose: per material (rigid) or per attribute
  // group (skinned) it decides whether the current pass draws it, sends the
  // material's settings from the slot's material list (entries from
  // materialStart; the start is looked up again for a rigid container) and
  // picks the effect pass. lightSpace places the extra lights (the view
  // matrix); groupOrder, when given, orders the first 512 groups.
  void DrawMeshContainer(SkinMeshContainer* container, SkinFrame* frame, int materialStart,
                         const d3dx::Matrix* lightSpace, int silhouette, int glow,
                         const DistanceIndexPair* groupOrder);
  // Every collected container, farthest from the eye first, each skinned one
  // with its groups ordered the same way; the skipped container is left out.
  // A full container table draws by frame tree instead.
  void DrawContainersSorted(SkinFrame* root, const d3dx::Matrix* lightSpace, int silhouette, int glow);
  // Every container of the tree, depth-first, with its list start looked up by name.
  void DrawFrameTree(SkinFrame* frame, const d3dx::Matrix* lightSpace, int silhouette, int glow);

  // Fields read by the slot functions and the instances.
  std::int32_t CurrentMeshSetIndex = 0;
  bool MeshRunning = false;
  std::int32_t SkinningMode = 4;

 private:
  // What the allocator asks of the mesh (SkinMeshAllocation).
  int AllocationMeshSlot() const override { return m_meshSlot; }
  const char* AllocationFolder() const override { return m_folderPath; }
  d3dx::HRESULT ConvertSkinnedContainer(SkinMeshContainer* container) override {
    return GenerateSkinnedMesh(container);
  }

  // The containers of the tree, depth-first (a frame's list, its siblings,
  // then its children), at most kMaxMeshContainers.
  void CollectMeshContainers(SkinFrame* frame);
  // Releases the palette arrays.
  void FreePalettes();
  // Model folder = drive and folder of the full path, trailing separator kept.
  void SetModelFolderFromPath(const char* path);
  // What every load sets first: the load option, the device and its caps,
  // the model folder.
  void BeginLoad(const char* path, std::int32_t variation);
  // Creates one shadow-map-sized target, setting its presence flag first and
  // clearing it again on failure.
  bool CreateTarget(RenderTexture& target, std::uint8_t& present);

  // The output registration rule: a frame of that name in `root`, not driven
  // by bone physics, gets an output writing its local matrix.
  d3dx::HRESULT RegisterFrameOutput(d3dx::AnimationController* controller, SkinFrame* root,
                                    const char* name);
  // ExtendAnimationStart's rebuild, optionally with one more animation.
  int ReplaceController(std::uint32_t n, std::uint32_t startTime, std::uint32_t maxOutputs,
                        std::uint32_t maxSets, const AnimationKeys* extra);
  // The callback keys sets built here carry: min(wanted, the mesh's count) of the mesh's key.
  std::uint32_t CallbackKeysFor(std::int32_t wanted) const;
  // The empty set a merged motion is built into: one animation per bone of
  // `main`, with the mesh's end callback key; null (traced) when it cannot be made.
  d3dx::KeyframedAnimationSet* CreateMergedSet(const DxanmMotion& main, const char* setName);
  // Poses the tree from the controller at its current state with an identity root.
  void PoseFrames();
  // Both posing passes from the root at `world`.
  void PoseTree(const d3dx::Matrix* world);
  // Poses at `world` (identity when null), then moves the model so that the
  // pinned frame meets its target and the toes stay above the floor, posing
  // again after each move; writes the pin output and the pin displacement and
  // gives the corrected world matrix.
  void PoseWithCorrections(const d3dx::Matrix* world, d3dx::Matrix* corrected);
  // The per-model effect constants of an update (eye, main lights, soft-shadow
  // samples, matrices, default material values); nothing without the effect.
  void SetModelConstants(const d3dx::Matrix& world, const d3dx::Matrix& projection,
                         const d3dx::Vector4* lightDirections, const d3dx::Color* lightColours);
  void DrawSkinnedContainer(gfx::Device* device, SkinMeshContainer* container, SkinFrame* frame, int start,
                            const d3dx::Matrix* lightSpace, int silhouette, int glow,
                            const DistanceIndexPair* groupOrder);
  void DrawRigidContainer(gfx::Device* device, SkinMeshContainer* container, SkinFrame* frame,
                          const d3dx::Matrix* lightSpace, int silhouette, int glow);
  // Builds a set from a parsed motion, keeping the bones `accept` says yes to.
  template <class Accept>
  d3dx::KeyframedAnimationSet* BuildFromMotion(const DxanmMotion& motion, const char* name,
                                               std::uint32_t playback, const d3dx::KeyCallback* keys,
                                               std::uint32_t numKeys, const float* rootOffset,
                                               d3dx::AnimationController* outputs, SkinFrame* root,
                                               Accept accept, bool logFailures);

  gfx::Device* m_device = nullptr;
  SkinFrame* m_frameRoot = nullptr;
  std::uint64_t m_treeGeneration = 0;
  d3dx::AnimationController* m_controller = nullptr;
  CCritSec* m_lock = nullptr;

  // Draw tables, rebuilt by FinishLoad.
  std::vector<d3dx::AttributeRange> m_attributeRanges;
  SkinMeshContainer* m_containers[kMaxMeshContainers] = {};
  d3dx::Matrix m_containerFrameMatrices[kMaxMeshContainers];
  SkinFrame* m_containerFrames[kMaxMeshContainers] = {};
  std::int32_t m_containerMaterialStarts[kMaxMeshContainers] = {};
  std::int32_t m_containerCount = 0;
  std::int32_t m_containersCollected = 0;

  gfx::Caps m_deviceCaps;
  // Palette: bone offset x bone combined x view; a third array kept at the
  // same size; bone offset x bone combined.
  std::vector<MatrixA16> m_paletteWorldView;
  std::vector<MatrixA16> m_paletteThird;
  std::vector<MatrixA16> m_paletteWorld;
  std::int32_t m_paletteSize = 0;

  d3dx::Matrix m_viewMatrix;
  d3dx::Matrix m_lightViewMatrix;
  d3dx::Vector3 m_boundingCenter;
  float m_boundingRadius = 0;
  // Drive and folder of the model file with trailing separator; base of every
  // texture path.
  char m_folderPath[kMaxPathBytes] = {};

  std::uint8_t m_skipContainer = 0;
  const char* m_skippedContainerName = nullptr;
  CBHandler* m_callbackHandler = nullptr;
  d3dx::KeyCallback m_endCallbackKey;
  std::int32_t m_callbackValue = 0;
  std::int32_t m_callbackKeyCount = 0;
  std::int32_t m_loadOption = 0;

  AttachName m_attachNames[kAttachPointCount];
  AttachFrame m_attachFrames[kAttachPointCount];

  gfx::Texture* m_overrideTexture = nullptr;
  const char* m_overrideFrameName = nullptr;
  d3dx::Matrix m_shadowProjection;
  std::string m_sourcePath;
  std::uint8_t m_loadedFromBinary = 0;
  std::int32_t m_keepToesAboveGround = 1;
  std::uint32_t m_hiddenGroupMask = 0;
  std::int32_t m_poseOnly = 0;
  int m_meshSlot;
  const TextureAnimationClock* m_textureClock = nullptr;
  // hasShadowTex / m_pShadowTex: the second target; hasShadowTexSub /
  // m_pShadowTexSub: the drop-shadow target.
  MeshShadowTargets m_targets;
  std::uint8_t m_allSkinned = 0;

  std::uint8_t m_pinned = 0;
  d3dx::Vector3 m_pinTarget;
  // Final world translation of the model after pin and toe corrections.
  d3dx::Vector3 m_pinOutput;
  // The pinned frame's distance from the pin target before the correction.
  d3dx::Vector3 m_pinDisplacement;
  char m_pinnedFrameName[kMaxPathBytes] = {};
  // Scratch orders of the sorted draw (filled per update, never allocated).
  DistanceIndexPair m_containerOrder[kMaxMeshContainers];
  DistanceIndexPair m_groupOrder[kMaxOrderedGroups];
  std::uint8_t m_alternativePass = 0;
  std::uint32_t m_visibleGroupMask = 1;
};

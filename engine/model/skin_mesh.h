// CSkinMesh9, one loaded model: its frame tree, the source animation
// controller that came with it, the callback handler with the one end-of-motion
// callback key, and the mesh lock. This header holds the animation side of the
// mesh: building and rebuilding keyframed sets, the DXANM motion file, key
// access, track set-up on the mesh's own controller and merged sets.
//
// Every operation that touches the controller holds the mesh lock (when the
// mesh has one) for its whole run; the lock is the innermost of the engine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/model/cb_handler.h"
#include "engine/model/dxanm_file.h"
#include "engine/model/skin_frame.h"
#include "platform/d3dx/anim_controller.h"
#include "platform/d3dx/anim_set.h"
#include "platform/d3dx/math.h"
#include "platform/os/crit_sec.h"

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

class CSkinMesh9 {
 public:
  explicit CSkinMesh9(int meshSlot = 0);
  ~CSkinMesh9();
  CSkinMesh9(const CSkinMesh9&) = delete;
  CSkinMesh9& operator=(const CSkinMesh9&) = delete;

  // ------------------------------------------------------------ state
  SkinFrame* GetFrameRoot() const { return m_frameRoot; }
  // The loaders set the tree; the mesh does not free it here.
  void SetFrameRoot(SkinFrame* root) { m_frameRoot = root; }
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
  bool IsMeshRunning() const { return MeshRunning; }

  // Translation row of the combined matrix of the first frame of that name;
  // (0, 0, 0) when there is none.
  d3dx::Vector3 GetFrameWorldPosition(const char* name) const;
  // Combined = local x parent for the frame, its children and its later siblings.
  void UpdateFrameMatrices(SkinFrame* frame, const d3dx::Matrix* parent);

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

  // Fields the Parts name (read by the slot functions and the instances).
  std::int32_t CurrentMeshSetIndex = 0;
  bool MeshRunning = false;
  std::int32_t SkinningMode = 4;

 private:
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
  // Builds a set from a parsed motion, keeping the bones `accept` says yes to.
  template <class Accept>
  d3dx::KeyframedAnimationSet* BuildFromMotion(const DxanmMotion& motion, const char* name,
                                               std::uint32_t playback, const d3dx::KeyCallback* keys,
                                               std::uint32_t numKeys, const float* rootOffset,
                                               d3dx::AnimationController* outputs, SkinFrame* root,
                                               Accept accept, bool logFailures);

  int m_meshSlot;
  SkinFrame* m_frameRoot = nullptr;
  d3dx::AnimationController* m_controller = nullptr;
  CCritSec* m_lock = nullptr;
  CBHandler* m_callbackHandler = nullptr;
  d3dx::KeyCallback m_endCallbackKey;
  std::int32_t m_callbackValue = 0;
  std::int32_t m_callbackKeyCount = 0;
  char m_folderPath[260] = {};
};

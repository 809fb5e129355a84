// CSkinMeshInstance, one placed model (a character body, a part, the stage, an
// effect or scene object) over a loaded mesh held in a mesh slot. Several
// instances may share a mesh; each owns a clone of the mesh's animation
// controller and a clock over it, so each plays its own tracks at its own time,
// speed and weights. The instance also carries its placement, a lighting
// override, a frame pin, a two-track cross-fade, an attachment to frames of a
// parent instance, its billboard mode, visibility and its bone-physics job.
//
// The mesh is looked up in the mesh slot table by `MeshSlot` on every call, so
// a freed or replaced mesh is seen at once (and may be null).
//
// Locking: every operation that touches the controller, poses or reads posed
// frames holds the mesh's lock for its whole run. The lock is recursive and the
// innermost of the engine, and the playback and user-interface threads both
// call these operations, so holding it (rather than only waiting for it) keeps
// two threads from interleaving advances and poses on one controller. The
// destructor takes no lock: it waits for the physics job, which takes the mesh
// lock itself.
//
// Times are in seconds. Editor time is the timeline's; track time is the
// controller's track position; track time = editor time x kEditorToTrackTime.
// Operations that need the controller do nothing and return their "nothing
// done" result (0, false or 0.0 unless noted) when there is none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/model/instance/pose_copy_pairs.h"
#include "engine/model/mesh/anim/cb_handler.h"
#include "platform/d3dx/anim_controller.h"
#include "platform/math/math.h"

class CSkinMesh9;
class CTimeCtrl;
class CGameDataWorkPile;
class CCritSec;
struct SkinFrame;

namespace gfx {
class Device;
}

inline constexpr int kInstancePartGroups = 6;        // part types 23..28
inline constexpr int kInstancePartIdsPerGroup = 5;
inline constexpr int kInstanceShadingParams = 18;
inline constexpr std::size_t kInstanceNameBytes = 256;  // focus and attachment frame names
inline constexpr std::size_t kPinNameBytes = 260;       // the pinned frame name buffer
inline constexpr int kFadeCurveCount = 5;

// The view, lights and pass switches the per-frame update hands to the mesh's
// update-and-draw unchanged.
struct InstanceDrawInputs {
  const d3dx::Matrix* view = nullptr;
  const d3dx::Matrix* projection = nullptr;
  const d3dx::Vector4* lightDirections = nullptr;  // two: lights 0 and 1, w = 0
  const d3dx::Color* lightColours = nullptr;       // two: diffuse r, g, b, a
  const d3dx::Matrix* lightView = nullptr;
  bool silhouette = false;
  bool glow = false;
  bool sorted = false;
  bool passC = false;  // handed down, changes nothing in the drawing
  float weight = 0;    // handed down, changes nothing in the drawing
};

class CSkinMeshInstance {
 public:
  // An instance of the mesh in meshSlot. owner is the number its physics job
  // steps (the instance slot the table stores it in). An empty mesh slot gives
  // an instance without controller and clock that draws and animates nothing.
  CSkinMeshInstance(int meshSlot, int owner);
  // Deletes the physics job (waiting until no worker runs it), releases the
  // held sets and the controller, deletes the clock.
  ~CSkinMeshInstance();
  CSkinMeshInstance(const CSkinMeshInstance&) = delete;
  CSkinMeshInstance& operator=(const CSkinMeshInstance&) = delete;

  // ------------------------------------------------------------ mesh and controller
  // The mesh of the instance's mesh slot, or null.
  CSkinMesh9* GetMesh() const;
  // The mesh's lock, or null.
  CCritSec* GetMeshLock() const;
  d3dx::AnimationController* GetController() const { return Controller; }
  CTimeCtrl* GetClock() const { return Clock; }
  // Only without a controller: sets the instance up over the mesh as the
  // constructor does; the instance, or null without mesh or source controller.
  CSkinMeshInstance* InitController();
  // Unregisters every set, then replaces the controller by a fresh clone of
  // the mesh's source controller with these maxima (0 = the source's value).
  // Without a source controller the old controller stays. The clock moves to
  // the new controller, keeping its speed and offset.
  void ResetController(std::uint32_t maxOutputs, std::uint32_t maxSets, std::uint32_t maxTracks,
                       std::uint32_t maxEvents);
  // Replaces the controller by one with the same sets whose outputs drive the
  // frames of the model (the mesh's controller rebuild), the clock moving with
  // it; true.
  bool RebuildController();

  // ------------------------------------------------------------ sets and tracks
  // Set `index` on track 0 at speed BaseSpeed, enabled, position 0; time reset
  // and re-evaluated. 0 done or without controller, 1 for an unknown index.
  int SetAnimationSet(std::uint32_t index);
  // Moves the current set to track 1 with track 0's former description, puts
  // set `index` on track 0 at BaseSpeed and enables both; the time is not
  // reset. false when index is not a registered set.
  bool ChangeAnimationSet(std::uint32_t index);
  // Swaps the sets and descriptions of tracks 0 and 1; true.
  bool ChangeAnimationFromInside();
  // Set `index` (none when unknown) on the track at BaseSpeed, enabled, position 0; true.
  bool SetTrackAnimationSetByIndex(std::uint32_t track, std::uint32_t index);
  // The set named after the path's file title, else the set whose index is the
  // track number, on the track at BaseSpeed, enabled, position 0; re-evaluated
  // when one was found (else the track is left without a set); true.
  bool SetAnimationToTrack(std::uint32_t track, const char* path);
  // The registered set `index` with a reference for the caller, or null.
  d3dx::KeyframedAnimationSet* GetAnimationSet(std::uint32_t index);
  bool SetTrackEnable(std::uint32_t track, bool enable);
  // false when the controller has fewer than two tracks (as the next two).
  bool SetTrackWeight(std::uint32_t track, double weight);
  // Track speed = BaseSpeed x factor; TrackSpeedFactor = factor.
  bool SetTrackSpeed(std::uint32_t track, double factor);
  // Track speed / BaseSpeed; 0 with fewer than two tracks or a base speed of 0.
  double GetTrackSpeed(std::uint32_t track);
  // Multiplied into track speeds set from now on.
  void SetBaseSpeed(double speed);
  bool Play();
  bool Pause();
  bool IsRunning() const { return Running; }
  // The target track takes the source track's description; re-evaluated.
  // 0 done, 1 without controller or when the re-evaluation fails.
  int CopyTrackDesc(std::uint32_t source, std::uint32_t target);
  // The track's raw position (track time); 0.0 without controller.
  double GetTrackPosition(std::uint32_t track);

  // ------------------------------------------------------------ time positions
  // Each ends with a re-evaluation so that the pose follows at once.
  // Time reset; track 0 at editor time t.
  void SetAnimetionOffs(double t);
  // Time reset; the track at track time t.
  void SetAnimetionOffsNative(std::uint32_t track, double t);
  // Time reset; track 0 at 0, then advanced by editor time t.
  void SetAnimetionOffsByAdvance(double t);
  void UpdateAnimetion();
  // Time reset, track 0 at 0; the last result (E_FAIL without controller).
  d3dx::HRESULT Rewind();
  // The track's position as editor time; 0.0 when the re-evaluation fails.
  double GetTrackTime(std::uint32_t track);
  // The track at editor time t / track time t; false when the re-evaluation fails.
  bool SetTrackTime(std::uint32_t track, double t);
  bool SetTrackTimeNative(std::uint32_t track, double t);

  // ------------------------------------------------------------ cross-fade
  // Arms a fade of tracks 0 (out) and 1 (in): `remaining` seconds still to
  // run of `total`, after `delay` seconds, along curve kind 0..4; 1. The
  // weights change in the following updates. A total of 0 or less ends the
  // fade at its first step (track 0 weight 0, track 1 weight 1).
  int SetCrossFade(double remaining, double total, double delay, int curve);
  // FadeRemaining / FadeTotal; 0 when the total is 0 or less.
  double GetCrossFadeProgress() const;
  // One step of dt seconds: the delay, then the fade; sets the track weights.
  void StepCrossFade(double dt);
  // The track-0 weight curve kind `curve` gives for remaining/total (0..1);
  // exposed for the fade tests.
  static double FadeWeight(int curve, double remaining, double total);

  // ------------------------------------------------------------ per frame
  // Steps the cross-fade while `running`, hands the pin to the mesh for this
  // update only, and lets the mesh advance (by dt while running), pose and
  // draw with this instance's controller; 1.
  int Update(gfx::Device* device, double dt, const d3dx::Matrix* world,
             const InstanceDrawInputs& inputs, bool running);
  // Poses the model after a time jump: steps the cross-fade, advances by dt
  // with the handler (may be null), keeps a pinned frame in place and the
  // toes above the floor. A pin lasts only while a cross-fade runs.
  void FrameFixed(double dt, CBHandler* handler);

  // ------------------------------------------------------------ placement
  void SetPosition(double x, double y, double z);
  void SetPositionX(double x) { Position[0] = x; }
  void SetPositionY(double y) { Position[1] = y; }
  void SetPositionZ(double z) { Position[2] = z; }
  void SetPlacedPosition(double x, double y, double z);
  void GetPlacedPosition(double* out) const;
  void SetScale(double x, double y, double z);
  void GetScale(double* out) const;
  void SetRotation(double x, double y, double z);
  void SetRotationX(double x) { Rotation[0] = x; }
  void SetRotationY(double y) { Rotation[1] = y; }
  void SetRotationZ(double z) { Rotation[2] = z; }
  void GetRotation(double* out) const;
  // Stores the rotation offset and sets the rotation to 0.
  void SetRotationOffsetClearRotation(double x, double y, double z);
  void GetRotationOffset(double* out) const;
  void SetOffset(double x, double y, double z);
  void GetOffset(double* out) const;
  // Stores the position offset and sets the position to 0.
  void SetOffsetClearPosition(double x, double y, double z);
  // Stores the scale factor and sets the scale to 1, 1, 1.
  void SetScaleFactor(double x, double y, double z);
  void GetPosition(double* out) const;
  // The character's height on the stage it stands on, added to the drawn y
  // position after the toe clamp, like the position offset.
  void SetGroundOffset(double h) { GroundOffset = h; }
  void SetFocusHeightOffset(double h) { FocusHeightOffset = h; }
  double GetFocusHeightOffset() const { return FocusHeightOffset; }
  double GetFieldOfView() const { return FieldOfView; }
  // The three factors of the plain world transform S x R x T: scaling by
  // Scale x ScaleFactor, yaw-pitch-roll of Rotation + RotationOffset (degrees),
  // translation by Position + PositionOffset.
  d3dx::Matrix BuildScaling() const;
  d3dx::Matrix BuildRotation() const;
  d3dx::Matrix BuildTranslation() const;
  // The world matrix for drawing: S x R x T, or hung on three frames of the
  // parent instance when attached (plain when a frame is missing or the
  // frames give no usable axes).
  d3dx::Matrix BuildWorldMatrix() const;
  // The point a view aims at: the world position of "DanceBiped_COG", replaced
  // by "Frame_harasita", replaced by FocusFrameName, each when it exists.
  d3dx::Vector3 GetFocusPoint() const;

  // ------------------------------------------------------------ frames of the model
  SkinFrame* GetFrameRoot() const;
  SkinFrame* FindFrame(const char* name) const;
  // Translation of the frame's combined matrix; (0, 0, 0) when not found.
  d3dx::Vector3 GetFrameWorldPosition(const char* name) const;
  // Translation of the frame's own matrix; (0, 0, 0) when not found.
  d3dx::Vector3 GetFrameLocalPosition(const char* name) const;
  // The frame's combined / own matrix; identity when not found.
  d3dx::Matrix GetFrameWorldMatrix(const char* name) const;
  d3dx::Matrix GetFrameLocalMatrix(const char* name) const;

  // ------------------------------------------------------------ pin
  // Pins the named frame at the target; a name over 259 characters (or null)
  // keeps the previous name.
  void SetPin(const float* target, const char* frameName);
  // Only while pinned.
  void MovePin(const float* target);
  void ClearPin() { Pinned = false; }
  // The target while pinned, else (0, 0, 0).
  d3dx::Vector3 GetPin() const;
  bool IsPinned() const { return Pinned; }
  const char* GetPinFrameName() const { return PinFrameName; }

  // ------------------------------------------------------------ other
  void SetViewId(int view) { ViewId = view; }
  int GetViewId() const { return ViewId; }
  void SetLoopClock(bool loop) { LoopClock = loop; }
  bool IsLoopClock() const { return LoopClock; }
  CGameDataWorkPile* GetPhysicsJob() const { return PhysicsJob; }
  // Deletes the current job, if any, and keeps the given one.
  void SetPhysicsJob(CGameDataWorkPile* job);
  // 18 values into ShadingParams; switches the override on.
  void SetShadingParams(const float* params);
  // With the override the 18 values; without it the scene lighting: [0..2]
  // the WADJ, SIMASIMA and light distance of characters (kind 0) or of other
  // objects, [3..17] the directions of lights 0 and 1 and the diffuse,
  // specular and ambient colours of light 0.
  void GetShadingParams(float* out) const;

  // ------------------------------------------------------------ animation-set registration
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

  // ------------------------------------------------------------ fields
  // Plain fields, read and written by the slot functions, the frame renderer
  // and character assembly (defaults as the constructor sets them).
  bool Running = false;
  std::int32_t ViewId = 0;
  float BaseSpeed = 1.0f;
  // Sets the instance holds one reference to; released at destruction.
  std::vector<d3dx::KeyframedAnimationSet*> HeldAnimationSets;
  std::uint32_t PartTypeBits = 0;
  std::uint32_t FlagBits = 0;
  std::int32_t PartCounts[kInstancePartGroups] = {};
  std::int32_t PartIds[kInstancePartGroups][kInstancePartIdsPerGroup];
  std::int32_t Kind = -1;
  std::int32_t OwnerIndex = -1;
  char FocusFrameName[kInstanceNameBytes] = {};
  bool Attached = false;
  std::int32_t ParentInstance = -1;
  char AttachFrameNames[3][kInstanceNameBytes] = {};
  bool ShadingOverride = false;
  float ShadingParams[kInstanceShadingParams];
  bool LoopClock = false;
  double TrackSpeedFactor = 1.0;
  std::int32_t CurrentSetIndex = -1;
  std::int32_t MeshSlot;
  std::int32_t OwnerCharacter;
  double FadeRemaining = 0;
  double FadeTotal = 0;
  double FadeDelay = 0;
  std::int32_t FadeCurve = 0;
  d3dx::Matrix WorldMatrix;
  double Position[3] = {};
  double PlacedPosition[3] = {};
  double Scale[3] = {1, 1, 1};
  double Rotation[3] = {};  // degrees: x pitch, y yaw, z roll
  double RotationOffset[3] = {};
  double ScaleFactor[3] = {1, 1, 1};
  double FocusHeightOffset = 0;
  double GroundOffset = 0;
  double FieldOfView = 40;
  float PositionOffset[3] = {};
  bool PhysicsPaused = false;
  bool HasPhysics = false;
  bool Pinned = false;
  float PinTarget[3] = {};
  // The mesh's pin output after this instance's last draw.
  float LastRootPosition[3] = {};
  char PinFrameName[kPinNameBytes] = {};
  bool Visible = true;
  bool Alive = true;
  std::int32_t BillboardMode = 0;
  // As a group's follower: the frames the leader's pose is copied between
  // (CopyInstancePose resolves them again when either tree has changed).
  PoseCopyPairs PosePairs;

 private:
  // Clones the mesh's source controller and makes the clock and, when the
  // model has bone physics, the physics job (construction and InitController).
  void SetUpFromMesh();
  // Registers a built set (null fails with D3DERR_INVALIDCALL) and drops the builder's reference.
  d3dx::HRESULT RegisterBuilt(d3dx::KeyframedAnimationSet* set, const char* trace);
  void UnregisterAll();
  // Drops the controller for this one (a reference the caller hands over) and
  // puts the clock on it.
  void ReplaceController(d3dx::AnimationController* controller);
  // The set on a track with its description at BaseSpeed, enabled, position 0.
  void PlaceOnTrack(std::uint32_t track, d3dx::KeyframedAnimationSet* set);
  // Re-evaluates the pose without advancing; the result.
  d3dx::HRESULT AdvanceZero(const char* trace);
  // The pose passes of FrameFixed with `world` as the root transform.
  void PoseWithRoot(CSkinMesh9* mesh, const d3dx::Matrix& world);
  // Raises `world` so that neither toe is below the floor, posing after each fix.
  void KeepToesAboveGround(CSkinMesh9* mesh, d3dx::Matrix& world);

  d3dx::AnimationController* Controller = nullptr;
  CTimeCtrl* Clock = nullptr;
  CGameDataWorkPile* PhysicsJob = nullptr;
};

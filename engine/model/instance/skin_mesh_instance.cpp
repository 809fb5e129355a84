// CSkinMeshInstance: construction and destruction, the controller clone,
// placement, frame queries, the pin and the lighting override.
#include "engine/model/instance/skin_mesh_instance.h"

#include <algorithm>
#include <cstring>

#include "engine/model/instance/physics_job_maker.h"
#include "engine/model/instance/shadow_view_settings.h"
#include "engine/model/mesh/clock/time_ctrl.h"
#include "engine/model/mesh/frames/physics_frame_query.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/util/job_pile.h"
#include "engine/view/lights.h"
#include "platform/os/crit_sec.h"

namespace {

// Every instance's controller can hold at least this many outputs, and this
// many sets and tracks, whatever its source was made with.
constexpr std::uint32_t kMinCloneOutputs = 512;
constexpr std::uint32_t kMinCloneSetsAndTracks = 64;

// Pi / 180, for angles kept in degrees.
constexpr float kDegToRad = 0.017453292f;

// In the order GetShadingParams writes: WADJ, SIMASIMA and light distance, then the directions of
// lights 0 and 1, then light 0's diffuse, specular and ambient colours, 18 values in all.
constexpr float kDefaultShading[kInstanceShadingParams] = {
    150, 0.5f, 80, -1, 1, 2, -1, 1, 2, 1, 1, 1, 0, 0, 0, 0.6f, 0.6f, 0.6f};

d3dx::Matrix Identity() {
  d3dx::Matrix m;
  d3dx::MatrixIdentity(&m);
  return m;
}

void Copy3(double* out, const double* in) {
  if (out) std::copy(in, in + 3, out);
}

void Set3(double* field, double x, double y, double z) {
  field[0] = x;
  field[1] = y;
  field[2] = z;
}

}  // namespace

// ---------------------------------------------------------------- construction

CSkinMeshInstance::CSkinMeshInstance(int meshSlot, int owner)
    : MeshSlot(meshSlot), OwnerCharacter(owner) {
  for (auto& group : PartIds) std::fill(std::begin(group), std::end(group), 999);
  // GetShadingParams reads this array only while ShadingOverride is set; otherwise it answers from
  // the current scene values.
  std::copy(std::begin(kDefaultShading), std::end(kDefaultShading), ShadingParams);
  d3dx::MatrixIdentity(&WorldMatrix);
  SetUpFromMesh();
}

CSkinMeshInstance::~CSkinMeshInstance() {
  // The job's own destructor waits until no worker runs it (and takes it out
  // of a pile that nothing drains), so no mesh lock may be held here.
  delete PhysicsJob;
  PhysicsJob = nullptr;
  // The job is gone by now, so nothing it steps is still in use when the sets, the controller and
  // the clock are given up. Each entry of the list stands for one reference to release.
  for (d3dx::KeyframedAnimationSet* set : HeldAnimationSets) d3dx::SafeRelease(set);
  HeldAnimationSets.clear();
  d3dx::SafeRelease(Controller);
  delete Clock;
  Clock = nullptr;
}

// Called by the constructor, and again by InitController when there is no controller yet. A mesh
// without a controller can still give the instance a physics job.
void CSkinMeshInstance::SetUpFromMesh() {
  CSkinMesh9* mesh = GetMesh();
  if (!mesh) return;
  CCritSecLock lock(mesh->GetLock());
  HasPhysics = ModelHasPhysics(mesh->GetFrameRoot());
  // The check for an existing job keeps a second call from leaking the first one. The number
  // passed is the owner given to the constructor, which CreateMeshInstance sets to the slot
  // number. The result may be null.
  if (HasPhysics && !PhysicsJob) PhysicsJob = MakePhysicsJob(OwnerCharacter);
  d3dx::AnimationController* source = mesh->GetAnimationController();
  if (!source) return;
  // The minimum is a floor, not a fixed size: a source with 100 outputs gives 512, one with 700
  // keeps 700.
  const std::uint32_t outputs = std::max(kMinCloneOutputs, source->GetMaxNumAnimationOutputs());
  // One number serves as the limit for both sets and tracks: a source with 20 sets and 80 tracks
  // gives 80 of each.
  const std::uint32_t setsAndTracks = std::max(
      {kMinCloneSetsAndTracks, source->GetMaxNumAnimationSets(), source->GetMaxNumTracks()});
  d3dx::AnimationController* clone = nullptr;
  if (d3dx::Failed(source->CloneAnimationController(outputs, setsAndTracks, setsAndTracks,
                                                    source->GetMaxNumEvents(), &clone)))
    return;
  // The old controller is released only after the clone has succeeded, so a failure leaves the
  // controller and its clock as they were.
  d3dx::SafeRelease(Controller);
  Controller = clone;
  delete Clock;
  // Starts a new absolute clock without the speed and offset of the old one; ReplaceController is
  // the path that carries them over.
  Clock = new CAnimationCtrlTimeCtrl(Controller, true);
}

// Looked up on each call and not stored, so a mesh replaced or removed in the slot is noticed at
// once. The result can become null between two calls.
CSkinMesh9* CSkinMeshInstance::GetMesh() const { return GetSkinMeshSlot(MeshSlot); }

CCritSec* CSkinMeshInstance::GetMeshLock() const {
  CSkinMesh9* mesh = GetMesh();
  return mesh ? mesh->GetLock() : nullptr;
}

// Makes the controller on demand, for instance when the mesh got one after the instance was
// created. Null means that the mesh has no controller or that the clone failed.
CSkinMeshInstance* CSkinMeshInstance::InitController() {
  if (Controller) return this;
  CSkinMesh9* mesh = GetMesh();
  if (!mesh || !mesh->GetAnimationController()) return nullptr;
  SetUpFromMesh();
  return Controller ? this : nullptr;
}

void CSkinMeshInstance::ResetController(std::uint32_t maxOutputs, std::uint32_t maxSets,
                                        std::uint32_t maxTracks, std::uint32_t maxEvents) {
  CCritSecLock lock(GetMeshLock());
  if (!Controller) return;
  // The sets go first, so if the mesh has no source controller or the clone fails, the old
  // controller stays but without them.
  UnregisterAll();
  CSkinMesh9* mesh = GetMesh();
  d3dx::AnimationController* source = mesh ? mesh->GetAnimationController() : nullptr;
  if (!source) return;
  d3dx::AnimationController* clone = nullptr;
  // The minimums of SetUpFromMesh do not apply here: with a source of 2 tracks, 0 gives 2 and 1
  // gives 1.
  if (d3dx::Failed(source->CloneAnimationController(
          maxOutputs ? maxOutputs : source->GetMaxNumAnimationOutputs(),
          maxSets ? maxSets : source->GetMaxNumAnimationSets(),
          maxTracks ? maxTracks : source->GetMaxNumTracks(),
          maxEvents ? maxEvents : source->GetMaxNumEvents(), &clone)))
    return;
  ReplaceController(clone);
}

// The result is true on every path and does not tell whether a rebuild took place.
bool CSkinMeshInstance::RebuildController() {
  CCritSecLock lock(GetMeshLock());
  CSkinMesh9* mesh = GetMesh();
  if (!Controller || !mesh) return true;
  // On success the rebuild has released the old controller (it took its
  // sets); on failure the old one stays.
  if (d3dx::AnimationController* rebuilt =
          mesh->RebuildAnimationController(mesh->GetFrameRoot(), Controller, nullptr, 0)) {
    // Cleared so that ReplaceController does not release the old controller a second time.
    Controller = nullptr;
    ReplaceController(rebuilt);
  }
  return true;
}

// Takes over the caller's reference without adding one. An instance that had no clock still has
// none afterwards.
void CSkinMeshInstance::ReplaceController(d3dx::AnimationController* controller) {
  d3dx::SafeRelease(Controller);
  Controller = controller;
  // The clock follows the new controller: one left on the old controller would
  // read a time that no longer moves, and the texture animations on it would
  // stand still.
  if (Clock) {
    auto* clock = new CAnimationCtrlTimeCtrl(Controller, Clock->IsAbsolute());
    // Speed and offset are copied before the old clock is deleted, so a clock time set earlier
    // through its offset is not lost.
    clock->SetSpeed(Clock->GetSpeed());
    clock->SetSubtractOffset(Clock->GetSubtractOffset());
    delete Clock;
    Clock = clock;
  }
}

// ---------------------------------------------------------------- placement

void CSkinMeshInstance::SetPosition(double x, double y, double z) { Set3(Position, x, y, z); }
// Kept apart from Position: BuildTranslation does not read it, so setting it does not move the
// drawn model.
void CSkinMeshInstance::SetPlacedPosition(double x, double y, double z) { Set3(PlacedPosition, x, y, z); }
void CSkinMeshInstance::GetPlacedPosition(double* out) const { Copy3(out, PlacedPosition); }
void CSkinMeshInstance::SetScale(double x, double y, double z) { Set3(Scale, x, y, z); }
void CSkinMeshInstance::GetScale(double* out) const { Copy3(out, Scale); }
void CSkinMeshInstance::SetRotation(double x, double y, double z) { Set3(Rotation, x, y, z); }
void CSkinMeshInstance::GetRotation(double* out) const { Copy3(out, Rotation); }

// BuildRotation adds both arrays. With a rotation of 30 and an offset of 10, a call with 40 gives
// offset 40 and rotation 0, so the drawn angle stays 40.
void CSkinMeshInstance::SetRotationOffsetClearRotation(double x, double y, double z) {
  Set3(RotationOffset, x, y, z);
  Set3(Rotation, 0, 0, 0);
}

void CSkinMeshInstance::GetRotationOffset(double* out) const { Copy3(out, RotationOffset); }

// Stored as floats, so GetOffset can return a slightly different double: 0.1 comes back as about
// 0.1000000015.
void CSkinMeshInstance::SetOffset(double x, double y, double z) {
  PositionOffset[0] = static_cast<float>(x);
  PositionOffset[1] = static_cast<float>(y);
  PositionOffset[2] = static_cast<float>(z);
}

void CSkinMeshInstance::GetOffset(double* out) const {
  if (!out) return;
  for (int i = 0; i < 3; ++i) out[i] = PositionOffset[i];
}

void CSkinMeshInstance::SetOffsetClearPosition(double x, double y, double z) {
  SetOffset(x, y, z);
  Set3(Position, 0, 0, 0);
}

// Scale goes back to 1, so the factor alone counts at first. A later SetScale multiplies it:
// factor 2 and scale 1.5 draw at 3.
void CSkinMeshInstance::SetScaleFactor(double x, double y, double z) {
  Set3(ScaleFactor, x, y, z);
  Set3(Scale, 1, 1, 1);
}

void CSkinMeshInstance::GetPosition(double* out) const { Copy3(out, Position); }

d3dx::Matrix CSkinMeshInstance::BuildScaling() const {
  d3dx::Matrix m;
  d3dx::MatrixScaling(&m, static_cast<float>(Scale[0] * ScaleFactor[0]),
                      static_cast<float>(Scale[1] * ScaleFactor[1]),
                      static_cast<float>(Scale[2] * ScaleFactor[2]));
  return m;
}

d3dx::Matrix CSkinMeshInstance::BuildRotation() const {
  d3dx::Matrix m;
  // D3DX takes yaw, pitch, roll, which is y, x, z here, hence the index order 1, 0, 2. Offsets are
  // added in degrees before conversion: 60 + 30 gives about 1.5708 radians.
  d3dx::MatrixRotationYawPitchRoll(&m, static_cast<float>(Rotation[1] + RotationOffset[1]) * kDegToRad,
                                   static_cast<float>(Rotation[0] + RotationOffset[0]) * kDegToRad,
                                   static_cast<float>(Rotation[2] + RotationOffset[2]) * kDegToRad);
  return m;
}

d3dx::Matrix CSkinMeshInstance::BuildTranslation() const {
  d3dx::Matrix m;
  // The ground offset enters y only: position 10, offset -2 and ground 5 draw at 13. GetPosition
  // still reports 10.
  d3dx::MatrixTranslation(&m, static_cast<float>(Position[0] + PositionOffset[0]),
                          static_cast<float>(Position[1] + PositionOffset[1] + GroundOffset),
                          static_cast<float>(Position[2] + PositionOffset[2]));
  return m;
}

// ---------------------------------------------------------------- frames

SkinFrame* CSkinMeshInstance::GetFrameRoot() const {
  CSkinMesh9* mesh = GetMesh();
  return mesh ? mesh->GetFrameRoot() : nullptr;
}

SkinFrame* CSkinMeshInstance::FindFrame(const char* name) const {
  SkinFrame* root = GetFrameRoot();
  // The cast relies on each frame of the mesh's tree having been allocated as a SkinFrame. If a
  // name occurs twice, the first match is used.
  return root && name ? static_cast<SkinFrame*>(d3dx::FrameFind(root, name)) : nullptr;
}

d3dx::Vector3 CSkinMeshInstance::GetFrameWorldPosition(const char* name) const {
  // Held over both the search and the read, so the pose cannot change in between. The three
  // getters below take no lock, so callers that need a steady pose hold GetMeshLock themselves.
  CCritSecLock lock(GetMeshLock());
  const SkinFrame* f = FindFrame(name);
  if (!f) return {0, 0, 0};
  const d3dx::Matrix& m = f->CombinedTransformationMatrix;
  // The fourth row of a D3D matrix holds the translation.
  return {m._41, m._42, m._43};
}

d3dx::Vector3 CSkinMeshInstance::GetFrameLocalPosition(const char* name) const {
  const SkinFrame* f = FindFrame(name);
  if (!f) return {0, 0, 0};
  const d3dx::Matrix& m = f->TransformationMatrix;
  return {m._41, m._42, m._43};
}

d3dx::Matrix CSkinMeshInstance::GetFrameWorldMatrix(const char* name) const {
  const SkinFrame* f = FindFrame(name);
  return f ? f->CombinedTransformationMatrix : Identity();
}

d3dx::Matrix CSkinMeshInstance::GetFrameLocalMatrix(const char* name) const {
  const SkinFrame* f = FindFrame(name);
  return f ? f->TransformationMatrix : Identity();
}

d3dx::Vector3 CSkinMeshInstance::GetFocusPoint() const {
  d3dx::Vector3 point{0, 0, 0};
  const char* candidates[3] = {"DanceBiped_COG", "Frame_harasita",
                               FocusFrameName[0] ? FocusFrameName : nullptr};
  for (const char* name : candidates) {
    // There is no early exit, so the last candidate found wins, and a set FocusFrameName beats the
    // two fixed names. The FindFrame test is needed because an unknown name would overwrite an
    // earlier hit with (0, 0, 0).
    if (name && FindFrame(name)) point = GetFrameWorldPosition(name);
  }
  return point;
}

// ---------------------------------------------------------------- pin

void CSkinMeshInstance::SetPin(const float* target, const char* frameName) {
  Pinned = true;
  if (target) std::copy(target, target + 3, PinTarget);
  // The length must leave room for the terminator. A name that is too long is ignored and the
  // earlier one stays, while the pin itself is already set.
  if (frameName && std::strlen(frameName) < kPinNameBytes) {
    std::memset(PinFrameName, 0, kPinNameBytes);
    std::strcpy(PinFrameName, frameName);
  }
}

void CSkinMeshInstance::MovePin(const float* target) {
  if (Pinned && target) std::copy(target, target + 3, PinTarget);
}

d3dx::Vector3 CSkinMeshInstance::GetPin() const {
  return Pinned ? d3dx::Vector3{PinTarget[0], PinTarget[1], PinTarget[2]} : d3dx::Vector3{0, 0, 0};
}

// ---------------------------------------------------------------- other

void CSkinMeshInstance::SetPhysicsJob(CGameDataWorkPile* job) {
  // Passing the current job again must not delete it, or the instance would keep a dangling
  // pointer. A different job is owned from here on, and the old one's destructor may wait for a
  // worker.
  if (job == PhysicsJob) return;
  delete PhysicsJob;
  PhysicsJob = job;
}

// Expects kInstanceShadingParams floats. Null changes nothing and does not turn the override on.
void CSkinMeshInstance::SetShadingParams(const float* params) {
  if (!params) return;
  std::copy(params, params + kInstanceShadingParams, ShadingParams);
  ShadingOverride = true;
}

void CSkinMeshInstance::GetShadingParams(float* out) const {
  if (!out) return;
  if (ShadingOverride) {
    std::copy(ShadingParams, ShadingParams + kInstanceShadingParams, out);
    return;
  }
  const ShadowViewSettings& s = GetShadowViewSettings();
  // Kind 0 is a character body; other kinds use the object values.
  const bool character = Kind == 0;
  out[0] = character ? s.characterWadj : s.objectWadj;
  out[1] = character ? s.characterSimasima : s.objectSimasima;
  out[2] = character ? s.characterLightDistance : s.objectLightDistance;
  gfx::Light l0, l1;
  GetLightRecord(0, &l0);
  GetLightRecord(1, &l1);
  const float values[15] = {l0.direction.x, l0.direction.y, l0.direction.z,
                            l1.direction.x, l1.direction.y, l1.direction.z,
                            l0.diffuse.r,   l0.diffuse.g,   l0.diffuse.b,
                            l0.specular.r,  l0.specular.g,  l0.specular.b,
                            l0.ambient.r,   l0.ambient.g,   l0.ambient.b};
  // The 3 values above and these 15 fill the 18 places of the override layout, so a new parameter
  // must be added here, in kDefaultShading and in the count together.
  std::copy(std::begin(values), std::end(values), out + 3);
}

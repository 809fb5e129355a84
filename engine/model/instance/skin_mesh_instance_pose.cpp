// CSkinMeshInstance: the per-frame update and the pose fix after a time jump.
#include "engine/model/instance/skin_mesh_instance.h"
#include "engine/model/instance/instance_texture_clock.h"
#include "engine/model/mesh/draw/texture_animation.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "platform/os/crit_sec.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
// The toes the floor clamp keeps at or above y = 0, right first.
constexpr const char* kToeFrames[] = {"DanceBiped_RightToe", "DanceBiped_LeftToe"};

void SetTranslation(d3dx::Matrix* m, const d3dx::Vector3& t) {
  m->_41 = t.x;
  m->_42 = t.y;
  m->_43 = t.z;
}

d3dx::Vector3 TranslationOf(const d3dx::Matrix& m) { return {m._41, m._42, m._43}; }

}  // namespace

int CSkinMeshInstance::Update(gfx::Device* device, double dt, const d3dx::Matrix* world,
                              const InstanceDrawInputs& in, bool running) {
  CSkinMesh9* mesh = GetMesh();
  if (!mesh) return 1;
  CCritSecLock lock(mesh->GetLock());
  if (running) StepCrossFade(dt);
  // Several instances may share the mesh: the pin is the mesh's only for this update.
  mesh->UnpinFrame();
  if (Pinned) mesh->PinFrame(PinTarget[0], PinTarget[1], PinTarget[2], PinFrameName);
  // The flip-books follow this instance's clock, whichever slot the mesh is
  // in (several effects draw one cached mesh); without a clock they show
  // their first frame.
  TextureAnimationClock clock;
  if (!InstanceTextureClock(*this, &clock)) clock = TextureAnimationClock{};
  mesh->SetTextureClock(&clock);
  mesh->UpdateAndDraw(device, dt, world, in.view, in.projection, in.lightDirections, in.lightColours,
                      Controller, running ? 1 : 0, in.lightView, in.silhouette ? 1 : 0, in.glow ? 1 : 0,
                      in.sorted ? 1 : 0, in.passC ? 1 : 0, static_cast<int>(in.weight));
  mesh->SetTextureClock(nullptr);
  if (Pinned) mesh->UnpinFrame();
  return 1;
}

void CSkinMeshInstance::PoseWithRoot(CSkinMesh9* mesh, const d3dx::Matrix& world) {
  mesh->UpdateFrameMatrices(mesh->GetFrameRoot(), &world);
  mesh->UpdateAttachFrames(mesh->GetFrameRoot(), &world);
}

void CSkinMeshInstance::KeepToesAboveGround(CSkinMesh9* mesh, d3dx::Matrix& world) {
  if (!mesh->GetKeepToesAboveGround()) return;
  for (const char* toe : kToeFrames) {
    const float y = mesh->GetFrameWorldPosition(toe).y;
    if (y < 0.0f) {
      world._42 -= y;
      PoseWithRoot(mesh, world);
    }
  }
}

void CSkinMeshInstance::FrameFixed(double dt, CBHandler* handler) {
  CSkinMesh9* mesh = GetMesh();
  if (!mesh) return;
  CCritSecLock lock(mesh->GetLock());
  StepCrossFade(dt);
  // A pin lasts only while a cross-fade is in progress.
  if (FadeRemaining == 0) Pinned = false;
  mesh->UnpinFrame();
  if (Pinned) mesh->PinFrame(PinTarget[0], PinTarget[1], PinTarget[2], PinFrameName);

  // The placement without scale factor, rotation offset and position offset.
  d3dx::Matrix s, r, t, m;
  d3dx::MatrixScaling(&s, static_cast<float>(Scale[0]), static_cast<float>(Scale[1]), static_cast<float>(Scale[2]));
  d3dx::MatrixRotationYawPitchRoll(&r, static_cast<float>(Rotation[1]) * kDegToRad,
                                   static_cast<float>(Rotation[0]) * kDegToRad,
                                   static_cast<float>(Rotation[2]) * kDegToRad);
  d3dx::MatrixTranslation(&t, static_cast<float>(Position[0]), static_cast<float>(Position[1]),
                          static_cast<float>(Position[2]));
  d3dx::MatrixMultiply(&m, &s, &r);
  d3dx::MatrixMultiply(&m, &m, &t);

  if (Controller) Controller->AdvanceTime(dt, handler);
  PoseWithRoot(mesh, m);
  const d3dx::Vector3 root = TranslationOf(m);
  if (mesh->IsPinned()) {
    const d3dx::Vector3 d = mesh->GetFrameWorldPosition(PinFrameName) -
                            d3dx::Vector3{PinTarget[0], PinTarget[1], PinTarget[2]};
    SetTranslation(&m, root - d);
    PoseWithRoot(mesh, m);
  }
  KeepToesAboveGround(mesh, m);
  // The mesh reports the corrected placement as its drawn position, as after an update.
  mesh->SetPinOutput(TranslationOf(m));
  m._41 += PositionOffset[0];
  m._42 += PositionOffset[1] + static_cast<float>(GroundOffset);
  m._43 += PositionOffset[2];
  PoseWithRoot(mesh, m);
  if (Pinned) mesh->UnpinFrame();
}

// Drawing a group of instances in one window view.
#include "engine/model/instance/instance_draw.h"

#include <cmath>

#include "engine/graphics/device_holder.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/view_slots.h"
#include "engine/limits.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/shadow_view_settings.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/model/instance/view_shift.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/view/camera.h"
#include "engine/view/lights.h"
#include "platform/gfx/device.h"

namespace {

// Camera and instance fields of view are held in degrees, while the projection call takes radians:
// 40 degrees becomes about 0.698.
constexpr float kDegToRad = 0.017453292f;
constexpr float kHalfPi = 3.14159265358979f / 2;
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 100000.0f;
constexpr int kStageKind = 2;

d3dx::Vector3 LookAtPoint() {
  const CameraState& c = CameraRecord();
  return {static_cast<float>(c.lookAt[0]), static_cast<float>(c.lookAt[1]), static_cast<float>(c.lookAt[2])};
}

d3dx::Vector3 EyePoint() {
  d3dx::Vector3 eye;
  GetEyePosition(&eye);
  return eye;
}

// The highest slot whose instance is the stage (kind 2), or -1.
int FindStageSlot() {
  // The scan runs downward, so with stages in slots 3 and 90 the answer is 90. DrawMeshInstances
  // hands the -1 of a missing stage straight to GetInstanceFov, which then falls back to its
  // default.
  for (int slot = kInstanceSlotCount - 1; slot >= 0; --slot) {
    const CSkinMeshInstance* i = GetMeshInstance(slot);
    if (i && i->Kind == kStageKind) return slot;
  }
  return -1;
}

// Width / height of the window the view draws into; 1 when it has no size yet
// (a projection with an infinite aspect would be all NaN).
float ViewAspect(int view) {
  const ViewWindow window = GetViewWindow(view);
  if (!window || window->ClientHeight() == 0) return 1.0f;
  return static_cast<float>(window->ClientWidth()) / static_cast<float>(window->ClientHeight());
}

// Builds a right-handed projection from an angle in degrees. The view shift is multiplied on the
// right, so with row vectors it acts on the result of the projection, not on camera space.
d3dx::Matrix Perspective(double fovDegrees, float aspect) {
  d3dx::Matrix p;
  d3dx::MatrixPerspectiveFovRH(&p, static_cast<float>(fovDegrees) * kDegToRad, aspect, kNearPlane, kFarPlane);
  if (GetViewShiftFlag()) {
    d3dx::Matrix shift;
    BuildViewShiftMatrix(&shift);
    d3dx::MatrixMultiply(&p, &p, &shift);
  }
  return p;
}

// The leader passes this test against itself, so the draw loop handles it like its followers.
bool SameGroup(const CSkinMeshInstance& i, const CSkinMeshInstance& leader) {
  return i.Kind == leader.Kind && i.OwnerIndex == leader.OwnerIndex;
}

}  // namespace

// ---------------------------------------------------------------- the group

void DrawMeshInstances(int view, int first, int end, std::uint8_t shadowView, std::uint8_t advance,
                       std::uint8_t passA, std::uint8_t passB, std::uint8_t kind2Light,
                       std::uint8_t passC, float weight) {
  CSkinMeshInstance* leader = GetMeshInstance(first);
  if (!leader || !leader->GetMesh() || end == 0) return;
  d3dx::Matrix V = CameraRecord().view;

  // The shadow light looks from along light 0's direction at the group.
  gfx::Light light0;
  GetLightRecord(0, &light0);
  const d3dx::Vector3 dir{light0.direction.x, light0.direction.y, light0.direction.z};
  d3dx::Vector3 E;
  // E starts as the unit direction of light 0, is scaled by a distance and finally moved by the
  // target T. A direction of (0, 0, 2) with distance 50 and T = (0, 10, 0) puts the light's eye at
  // (0, 10, 50).
  d3dx::Vec3Normalize(&E, &dir);
  d3dx::Vector3 T{0, 0, 0};
  const d3dx::Vector3 U{0, 1, 0};
  const int stage = FindStageSlot();
  const ShadowViewSettings& s = GetShadowViewSettings();
  float wadj, simasima;
  // Stages, objects and groups lit as the stage keep T at the world origin. A character group
  // moves T to its leader, so the light follows the character.
  if (leader->Kind != 0 || kind2Light) {
    E *= s.objectLightDistance;
    wadj = s.objectWadj;
    simasima = s.objectSimasima;
  } else {
    if (leader->ShadingOverride) {
      const float* p = leader->ShadingParams;
      // The override's direction is used at its own length, so p[2] is a plain distance just for a
      // unit vector: (0, 0, 2) with p[2] = 30 lands 60 units away. ApplyInstanceLighting gives the
      // same three values to light 0.
      E = d3dx::Vector3{p[3], p[4], p[5]} * p[2];
      wadj = p[0];
      simasima = p[1];
    } else {
      E *= s.characterLightDistance;
      wadj = s.characterWadj;
      simasima = s.characterSimasima;
    }
    T = leader->GetFocusPoint();
    T.y += static_cast<float>(leader->GetFocusHeightOffset());
  }
  // Both values come from the leader and are set once, ahead of the loop, so followers are drawn
  // with the leader's shading even if they carry an override of their own.
  MainEffect::SetFloat(kFxWADJ, wadj);
  MainEffect::SetFloat(kFxSIMASIMA, simasima);
  E += T;
  d3dx::Matrix L;
  d3dx::MatrixLookAtRH(&L, &E, &T, &U);
  // Must precede the SetTransform calls and the loop, which both take V as the view to draw with.
  if (shadowView) V = L;

  const float aspect = ViewAspect(view);
  // f1 makes P, the projection drawn with, and f2 makes Q, which each mesh receives as its shadow
  // projection. In the shadow view the two angles are made equal, so the group is drawn through
  // the same projection the meshes are given.
  double f1 = CameraRecord().fov;
  double f2 = GetInstanceFov(first);
  if (shadowView) {
    if (kind2Light) f2 = GetInstanceFov(stage);  // 40 without a stage
    f1 = f2;
  }
  const d3dx::Matrix P = Perspective(f1, aspect);
  const d3dx::Matrix Q = Perspective(f2, aspect);
  if (gfx::Device* device = CD3DDeviceHolder::GetDevice()) {
    device->SetTransform(gfx::ts::kView, &V);
    device->SetTransform(gfx::ts::kProjection, &P);
  }

  // Slots run upward from the leader. Its Update has therefore been called before a follower
  // copies the pose, and followers take this frame's pose instead of the previous one.
  for (int slot = first; slot < end && slot < kInstanceSlotCount; ++slot) {
    CSkinMeshInstance* i = GetMeshInstance(slot);
    if (!i || i->ViewId != view || !SameGroup(*i, *leader)) continue;
    if (slot > first) CopyInstancePose(first, slot);
    double dt = 0;
    // A nonzero fixed step wins over the measured time: fixed 0.02 against measured 0.035 gives
    // 0.02. Without the advance flag dt stays 0, so a further pass over the same frame does not
    // move the animation on.
    if (advance) dt = GetFixedTimeStep() != 0 ? GetFixedTimeStep() : GetViewFrameTime(view);
    if (CSkinMesh9* mesh = i->GetMesh()) mesh->SetShadowProjection(Q);
    DrawMeshInstance(slot, &V, &P, dt, &L, shadowView, passA, passB, passC, weight);
  }
}

// ---------------------------------------------------------------- one instance

d3dx::Matrix InstanceDrawWorldMatrix(const CSkinMeshInstance& instance) {
  // The billboard modes build their matrix here from scale, camera and position; the instance's
  // Rotation is not read for them.
  if (instance.BillboardMode != 1 && instance.BillboardMode != 2) return instance.BuildWorldMatrix();
  const float sx = static_cast<float>(instance.Scale[0]);
  const float sy = static_cast<float>(instance.Scale[1]);
  const float sz = static_cast<float>(instance.Scale[2]);
  // D is the camera's viewing direction and does not depend on the instance's position, so
  // billboards of the same mode all turn the same way wherever they stand.
  const d3dx::Vector3 D = LookAtPoint() - EyePoint();
  d3dx::Matrix W;
  if (instance.BillboardMode == 1) {
    // atan covers just -90 to 90 degrees, so the sign of D.x selects the half circle, and a zero
    // D.x is kept out of the division. D = (1, 0, 1) gives 90 - 45 = 45 degrees, which turns the
    // model's +z axis along the horizontal part of D.
    if (D.x > 0) d3dx::MatrixRotationY(&W, kHalfPi - std::atan(D.z / D.x));
    else if (D.x < 0) d3dx::MatrixRotationY(&W, -std::atan(D.z / D.x) - kHalfPi);
    else d3dx::MatrixIdentity(&W);
    // Scaling whole rows scales the model before it is turned. The elements left out are zero in a
    // rotation about y.
    W._11 *= sx;
    W._13 *= sx;
    W._22 *= sy;
    W._31 *= sz;
    W._33 *= sz;
  } else {
    const CameraState& c = CameraRecord();
    const d3dx::Vector3 origin{0, 0, 0}, up{c.up[0], c.up[1], c.up[2]};
    d3dx::Matrix M, inverse;
    // The look-at matrix takes world space to camera space; its inverse holds the camera's axes as
    // rows, which is the orientation a model facing the camera needs.
    d3dx::MatrixLookAtRH(&M, &origin, &D, &up);
    M._41 = M._42 = M._43 = 0;
    // A camera without direction has no facing; the model keeps the look-at rows.
    if (d3dx::MatrixInverse(&inverse, nullptr, &M)) M = inverse;
    W = M;
    for (int col = 0; col < 3; ++col) {
      W.m[0][col] = sx * M.m[0][col];
      W.m[1][col] = sy * M.m[1][col];
      W.m[2][col] = sz * M.m[2][col];
    }
  }
  // Position is written last because the steps above work on the rotation and scale part alone.
  W._41 = static_cast<float>(instance.Position[0]);
  W._42 = static_cast<float>(instance.Position[1]);
  W._43 = static_cast<float>(instance.Position[2]);
  return W;
}

void DrawMeshInstance(int slot, const d3dx::Matrix* view, const d3dx::Matrix* projection, double dt,
                      const d3dx::Matrix* lightView, std::uint8_t shadowView, std::uint8_t passA,
                      std::uint8_t passB, std::uint8_t passC, float weight) {
  gfx::Light lights[2];
  GetLightRecord(0, &lights[0]);
  GetLightRecord(1, &lights[1]);
  d3dx::Vector4 directions[2];
  d3dx::Color colours[2];
  for (int k = 0; k < 2; ++k) {
    directions[k] = {lights[k].direction.x, lights[k].direction.y, lights[k].direction.z, 0};
    colours[k] = {lights[k].diffuse.r, lights[k].diffuse.g, lights[k].diffuse.b, lights[k].diffuse.a};
  }
  CSkinMeshInstance* i = GetMeshInstance(slot);
  // A hidden or dead instance leaves before Update, so its animation time stands still and its
  // WorldMatrix and LastRootPosition keep the values of its last draw.
  if (!i || !i->Visible || !i->Alive) return;
  const d3dx::Matrix W = InstanceDrawWorldMatrix(*i);
  // The inputs refer to the local light arrays and to the caller's matrices, so they are valid
  // just for the duration of this call.
  InstanceDrawInputs in;
  in.view = view;
  in.projection = projection;
  in.lightDirections = directions;
  in.lightColours = colours;
  in.lightView = lightView;
  in.silhouette = shadowView != 0;
  in.glow = passA != 0;
  in.sorted = passB != 0;
  in.passC = passC != 0;
  in.weight = weight;
  i->Update(CD3DDeviceHolder::GetDevice(), dt, &W, in, i->IsRunning());
  i->WorldMatrix = W;
  // Read after Update, so that the stored position belongs to the draw just made.
  if (CSkinMesh9* mesh = i->GetMesh()) {
    const d3dx::Vector3 drawn = mesh->GetPinOutput();
    i->LastRootPosition[0] = drawn.x;
    i->LastRootPosition[1] = drawn.y;
    i->LastRootPosition[2] = drawn.z;
  }
}

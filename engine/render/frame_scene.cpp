/*
 * Answers the renderer's questions about instances, camera, lights and view shift, and carries its
 * changes back. Every FrameScene call tests one function pointer in the shared g_hooks: when it is
 * set, the hook alone handles the call; when it is null, the engine's own table does. Many
 * fallbacks turn array and out-parameter interfaces into plain return values, and several give a
 * neutral answer where a slot has no instance or mesh.
 */
#include "engine/render/frame_scene.h"

#include "engine/model/physics/bone_physics.h"
#include "engine/model/physics/physics_job.h"
#include "engine/model/instance/instance_draw.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/instance/view_shift.h"
#include "engine/view/camera.h"
#include "engine/view/lights.h"

namespace {

// Every pointer starts null, so the engine's tables answer until hooks are installed. It is read
// on each call without a lock: install hooks only while no other thread is inside FrameScene.
FrameSceneHooks g_hooks;

d3dx::Vector3 ToVector(const float* v) { return {v[0], v[1], v[2]}; }

// Null means either an empty slot or an instance without a mesh, so the callers below need a
// single test for both.
CSkinMesh9* MeshOf(int slot) {
  const CSkinMeshInstance* instance = GetMeshInstance(slot);
  return instance ? instance->GetMesh() : nullptr;
}

}  // namespace

// Replaces the whole set, so a field left null in the argument drops a hook installed earlier.
// Each pointer works alone: hooking instanceExists but not instanceKind still takes the kinds from
// the real slot table.
void SetFrameSceneHooks(const FrameSceneHooks& hooks) { g_hooks = hooks; }
// Refers to the live set, not a snapshot: copy it before installing other hooks if it is to be put
// back.
const FrameSceneHooks& GetFrameSceneHooks() { return g_hooks; }

// [SECTION] Instance slots

bool FrameScene::Exists(int slot) {
  return g_hooks.instanceExists ? g_hooks.instanceExists(slot) : GetMeshInstance(slot) != nullptr;
}

int FrameScene::Kind(int slot) { return g_hooks.instanceKind ? g_hooks.instanceKind(slot) : GetInstanceKind(slot); }

int FrameScene::Owner(int slot) {
  return g_hooks.instanceOwner ? g_hooks.instanceOwner(slot) : GetInstanceOwnerIndex(slot);
}

int FrameScene::Character(int slot) {
  return g_hooks.instanceCharacter ? g_hooks.instanceCharacter(slot) : GetInstanceCharacterIndex(slot);
}

int FrameScene::View(int slot) {
  if (g_hooks.instanceView) return g_hooks.instanceView(slot);
  const CSkinMeshInstance* instance = GetMeshInstance(slot);
  return instance ? instance->GetViewId() : -1;
}

bool FrameScene::MeshLoaded(int slot) {
  if (g_hooks.instanceMeshLoaded) return g_hooks.instanceMeshLoaded(slot);
  return MeshOf(slot) != nullptr;
}

bool FrameScene::Visible(int slot) {
  return g_hooks.instanceVisible ? g_hooks.instanceVisible(slot) : IsInstanceVisible(slot) != 0;
}

float FrameScene::ZScale(int slot) {
  if (g_hooks.instanceZScale) return g_hooks.instanceZScale(slot);
  const CSkinMeshInstance* instance = GetMeshInstance(slot);
  // An empty slot answers 1, so a distance divided by the scale stays as it is.
  if (!instance) return 1.0f;
  double scale[3];
  instance->GetScale(scale);
  return static_cast<float>(scale[2]);
}

d3dx::Vector3 FrameScene::FocusPoint(int slot) {
  if (g_hooks.instanceFocusPoint) return g_hooks.instanceFocusPoint(slot);
  const CSkinMeshInstance* instance = GetMeshInstance(slot);
  return instance ? instance->GetFocusPoint() : d3dx::Vector3{};
}

d3dx::Vector3 FrameScene::FrameWorldPosition(int slot, const char* frame) {
  if (g_hooks.instanceFrameWorldPosition) return g_hooks.instanceFrameWorldPosition(slot, frame);
  // Zeroed first so that the result is defined even if the call writes nothing.
  float p[3] = {};
  GetInstanceFrameWorldPosition(p, slot, frame);
  return ToVector(p);
}

// The mesh's second render target is its character map; the drop-shadow
// target is the other one.
RenderTexture FrameScene::CharMap(int slot) {
  if (g_hooks.instanceCharMap) return g_hooks.instanceCharMap(slot);
  CSkinMesh9* mesh = MeshOf(slot);
  return mesh ? mesh->GetRenderTargets().m_pShadowTex : RenderTexture{};
}

RenderTexture FrameScene::DropShadow(int slot) {
  if (g_hooks.instanceDropShadow) return g_hooks.instanceDropShadow(slot);
  CSkinMesh9* mesh = MeshOf(slot);
  return mesh ? mesh->GetRenderTargets().m_pShadowTexSub : RenderTexture{};
}

uint8_t FrameScene::IsPoseOnly(int slot) {
  if (g_hooks.isInstancePoseOnly) return g_hooks.isInstancePoseOnly(slot);
  CSkinMesh9* mesh = MeshOf(slot);
  // A slot without a mesh counts as pose-only. The condition groups as (!mesh || IsPoseOnly()) ? 1
  // : 0, so the fallback gives exactly 0 or 1, while a hook's byte is passed on as it is.
  return !mesh || mesh->IsPoseOnly() ? 1 : 0;
}

// Without a mesh the fallback drops the flag, so clearing it there still leaves IsPoseOnly
// answering 1.
void FrameScene::SetPoseOnly(int slot, uint8_t flag) {
  if (g_hooks.setInstancePoseOnly) g_hooks.setInstancePoseOnly(slot, flag);
  else if (CSkinMesh9* mesh = MeshOf(slot)) mesh->SetPoseOnly(flag);
}

// The fallback spells the flags out by position. Six bytes stand in a row, so a swapped pair would
// still compile; keep the order in step with DrawMeshInstances.
void FrameScene::Draw(int view, int first, int end, const MeshDrawFlags& flags) {
  if (g_hooks.drawMeshInstances) g_hooks.drawMeshInstances(view, first, end, flags);
  else
    DrawMeshInstances(view, first, end, flags.shadowView, flags.advance, flags.passA, flags.passB,
                      flags.kind2Light, flags.passC, flags.weight);
}

// The :: picks the free function: inside the class the bare name finds this member, which takes a
// slot number and not an instance pointer.
void FrameScene::ApplyInstanceLighting(int slot) {
  if (g_hooks.applyInstanceLighting) g_hooks.applyInstanceLighting(slot);
  else ::ApplyInstanceLighting(GetMeshInstance(slot));
}

void FrameScene::SetAlternativePassFlag(int slot, bool on) {
  if (g_hooks.setAlternativePassFlag) {
    g_hooks.setAlternativePassFlag(slot, on);
    return;
  }
  if (CSkinMesh9* mesh = MeshOf(slot)) mesh->SetAlternativePassFlag(on);
}

// [SECTION] Pose override

d3dx::Vector3 FrameScene::Offset(int slot) {
  if (g_hooks.getInstanceOffset) return g_hooks.getInstanceOffset(slot);
  float v[3] = {};
  GetInstanceOffset(slot, v);
  return ToVector(v);
}

void FrameScene::SetOffset(int slot, const d3dx::Vector3& offset) {
  if (g_hooks.setInstanceOffset) g_hooks.setInstanceOffset(slot, offset);
  else SetInstanceOffset(slot, offset.x, offset.y, offset.z);
}

d3dx::Vector3 FrameScene::Rotation(int slot) {
  if (g_hooks.getInstanceRotation) return g_hooks.getInstanceRotation(slot);
  float v[3] = {};
  GetInstanceRotation(slot, v);
  return ToVector(v);
}

void FrameScene::SetRotation(int slot, const d3dx::Vector3& degrees) {
  if (g_hooks.setInstanceRotation) g_hooks.setInstanceRotation(slot, degrees);
  else SetInstanceRotation(slot, degrees.x, degrees.y, degrees.z);
}

bool FrameScene::IsPinned(int slot) {
  return g_hooks.isInstanceFramePinned ? g_hooks.isInstanceFramePinned(slot) : IsInstanceFramePinned(slot) != 0;
}

d3dx::Vector3 FrameScene::Pin(int slot) {
  if (g_hooks.getInstanceFramePin) return g_hooks.getInstanceFramePin(slot);
  float v[3] = {};
  GetInstanceFramePin(v, slot);
  return ToVector(v);
}

void FrameScene::MovePin(int slot, const d3dx::Vector3& position) {
  if (g_hooks.moveInstanceFramePin) {
    g_hooks.moveInstanceFramePin(slot, position);
    return;
  }
  const float p[3] = {position.x, position.y, position.z};
  MoveInstanceFramePin(slot, p);
}

// [SECTION] Physics

CGameDataWorkPile* FrameScene::SimulatedPhysicsJob(int slot) {
  if (g_hooks.simulatedPhysicsJob) return g_hooks.simulatedPhysicsJob(slot);
  const CSkinMeshInstance* instance = GetMeshInstance(slot);
  // Physics that is off or paused gives null even if the instance still holds a job, so one null
  // test tells the caller to leave the slot alone.
  if (!instance || !instance->HasPhysics || instance->PhysicsPaused) return nullptr;
  return instance->GetPhysicsJob();
}

void FrameScene::RestorePhysicsRestPose(int slot) {
  if (g_hooks.restorePhysicsRestPose) {
    g_hooks.restorePhysicsRestPose(slot);
    return;
  }
  CSkinMesh9* mesh = MeshOf(slot);
  if (!mesh) return;
  // The mesh is looked up first because the lock belongs to it. The lock is held to the end of the
  // function, so the frame root is both fetched and reposed under it.
  CCritSecLock lock(mesh->GetLock());
  ApplyPhysicsRestPose(mesh->GetFrameRoot());
}

void FrameScene::StepPhysics(int slot, float timeStep, const int32_t* colliders, int colliderCount,
                             float characterFactor) {
  if (g_hooks.stepInstancePhysics) {
    g_hooks.stepInstancePhysics(slot, timeStep, colliders, colliderCount, characterFactor);
    return;
  }
  StepInstancePhysics(slot, timeStep, colliders, colliderCount, characterFactor);
}

bool FrameScene::HasPartType(int slot, int type) {
  if (g_hooks.instanceHasPartType) return g_hooks.instanceHasPartType(slot, type);
  return InstanceHasPartType(slot, type) != 0;
}

// [SECTION] Camera, lights and view shift

d3dx::Vector3 FrameScene::EyePosition() {
  if (g_hooks.eyePosition) return g_hooks.eyePosition();
  d3dx::Vector3 eye;
  GetEyePosition(&eye);
  return eye;
}

d3dx::Vector3 FrameScene::LookAt() {
  if (g_hooks.lookAt) return g_hooks.lookAt();
  const CameraState& c = CameraRecord();
  return {static_cast<float>(c.lookAt[0]), static_cast<float>(c.lookAt[1]), static_cast<float>(c.lookAt[2])};
}

float FrameScene::FieldOfView() { return g_hooks.fieldOfView ? g_hooks.fieldOfView() : CameraRecord().fov; }
d3dx::Matrix FrameScene::ViewMatrix() { return g_hooks.viewMatrix ? g_hooks.viewMatrix() : CameraRecord().view; }

// Hands out a copy: editing the result changes nothing until it goes back through SetLight, and a
// kept copy can serve to restore the light later.
gfx::Light FrameScene::GetLight(int n) {
  if (g_hooks.getLight) return g_hooks.getLight(n);
  gfx::Light light;
  GetLightRecord(n, &light);
  return light;
}

void FrameScene::SetLight(int n, const gfx::Light& light) {
  if (g_hooks.setLight) g_hooks.setLight(n, light);
  else SetLightRecord(n, &light);
}

// The :: matters here: the bare name would find this member, and the fallback would call itself
// without end.
void FrameScene::ApplyLight0() {
  if (g_hooks.applyLight0) g_hooks.applyLight0();
  else ::ApplyLight0();
}

d3dx::Matrix FrameScene::ViewShiftMatrix() {
  if (g_hooks.viewShiftMatrix) return g_hooks.viewShiftMatrix();
  d3dx::Matrix m;
  BuildViewShiftMatrix(&m);
  return m;
}

/*
 * Answers questions about mesh instances, camera and lights by calling function pointers in one
 * shared hook table, so the drawing code needs no direct link to the scene. SetFrameSceneHooks
 * installs the table. A query whose hook is null returns a fixed fallback, and a command whose
 * hook is null does nothing, except that the light functions then work on two local records.
 */
#include "engine/graphics/frame_scene.h"

#include "engine/graphics/device_holder.h"

namespace {

// Replaced as a whole by SetFrameSceneHooks: a hook left null in the new table goes back to its
// fallback, and nothing is merged from the old one.
FrameSceneHooks g_hooks;
// The light records used while no light table is hooked in.
gfx::Light g_fallbackLights[2];

// R is deduced from the fallback alone and the hook's result is converted to it, so the fallback
// must have the exact return type. That is why callers write uint8_t{1} and cast nullptr to a
// typed pointer; a bare nullptr would not compile.
template <typename F, typename R, typename... A>
R Ask(F f, R fallback, A... args) {
  return f ? f(args...) : fallback;
}

}  // namespace

// Copies the table, so the caller's object may go away afterwards. Lights already stored in the
// local records are not passed on to a newly hooked light table.
void SetFrameSceneHooks(const FrameSceneHooks& hooks) { g_hooks = hooks; }
// Refers to the live table; copy it before a temporary replacement if the old hooks are to be put
// back.
const FrameSceneHooks& GetFrameSceneHooks() { return g_hooks; }

bool FrameScene::Exists(int slot) { return Ask(g_hooks.instanceExists, false, slot); }
int FrameScene::Kind(int slot) { return Ask(g_hooks.instanceKind, -1, slot); }
int FrameScene::Owner(int slot) { return Ask(g_hooks.instanceOwner, -1, slot); }
int FrameScene::Character(int slot) { return Ask(g_hooks.instanceCharacter, -1, slot); }
bool FrameScene::MeshLoaded(int slot) { return Ask(g_hooks.instanceMeshLoaded, false, slot); }
bool FrameScene::Visible(int slot) { return Ask(g_hooks.instanceVisible, false, slot); }
float FrameScene::ZScale(int slot) { return Ask(g_hooks.instanceZScale, 1.0f, slot); }
d3dx::Vector3 FrameScene::FocusPoint(int slot) { return Ask(g_hooks.instanceFocusPoint, d3dx::Vector3{}, slot); }

d3dx::Vector3 FrameScene::FrameWorldPosition(int slot, const char* frame) {
  return Ask(g_hooks.instanceFrameWorldPosition, d3dx::Vector3{}, slot, frame);
}

RenderTexture FrameScene::CharMap(int slot) { return Ask(g_hooks.instanceCharMap, RenderTexture{}, slot); }
RenderTexture FrameScene::DropShadow(int slot) { return Ask(g_hooks.instanceDropShadow, RenderTexture{}, slot); }
// Falls back to 1, not 0, and SetPoseOnly stores nothing without its hook, so an unhooked slot
// reads 1 even after being set to 0.
uint8_t FrameScene::IsPoseOnly(int slot) { return Ask(g_hooks.isInstancePoseOnly, uint8_t{1}, slot); }

void FrameScene::SetPoseOnly(int slot, uint8_t flag) {
  if (g_hooks.setInstancePoseOnly) g_hooks.setInstancePoseOnly(slot, flag);
}

void FrameScene::Draw(int view, int first, int end, const MeshDrawFlags& flags) {
  if (g_hooks.drawMeshInstances) g_hooks.drawMeshInstances(view, first, end, flags);
}

void FrameScene::ApplyInstanceLighting(int slot) {
  if (g_hooks.applyInstanceLighting) g_hooks.applyInstanceLighting(slot);
}

void FrameScene::SetAlternativePassFlag(int slot, bool on) {
  if (g_hooks.setAlternativePassFlag) g_hooks.setAlternativePassFlag(slot, on);
}

d3dx::Vector3 FrameScene::Offset(int slot) { return Ask(g_hooks.getInstanceOffset, d3dx::Vector3{}, slot); }

void FrameScene::SetOffset(int slot, const d3dx::Vector3& offset) {
  if (g_hooks.setInstanceOffset) g_hooks.setInstanceOffset(slot, offset);
}

d3dx::Vector3 FrameScene::Rotation(int slot) { return Ask(g_hooks.getInstanceRotation, d3dx::Vector3{}, slot); }

void FrameScene::SetRotation(int slot, const d3dx::Vector3& degrees) {
  if (g_hooks.setInstanceRotation) g_hooks.setInstanceRotation(slot, degrees);
}

bool FrameScene::IsPinned(int slot) { return Ask(g_hooks.isInstanceFramePinned, false, slot); }
d3dx::Vector3 FrameScene::Pin(int slot) { return Ask(g_hooks.getInstanceFramePin, d3dx::Vector3{}, slot); }

void FrameScene::MovePin(int slot, const d3dx::Vector3& position) {
  if (g_hooks.moveInstanceFramePin) g_hooks.moveInstanceFramePin(slot, position);
}

CGameDataWorkPile* FrameScene::SimulatedPhysicsJob(int slot) {
  return Ask(g_hooks.simulatedPhysicsJob, static_cast<CGameDataWorkPile*>(nullptr), slot);
}

void FrameScene::RestorePhysicsRestPose(int slot) {
  if (g_hooks.restorePhysicsRestPose) g_hooks.restorePhysicsRestPose(slot);
}

d3dx::Vector3 FrameScene::EyePosition() { return Ask(g_hooks.eyePosition, d3dx::Vector3{}); }
// The fallback target lies one unit along +Z, apart from the eye's fallback, so the two still give
// a view direction.
d3dx::Vector3 FrameScene::LookAt() { return Ask(g_hooks.lookAt, d3dx::Vector3{0.0f, 0.0f, 1.0f}); }
float FrameScene::FieldOfView() { return Ask(g_hooks.fieldOfView, 0.0f); }
d3dx::Matrix FrameScene::ViewMatrix() { return Ask(g_hooks.viewMatrix, d3dx::Matrix{}); }

// Without hooks only lights 0 and 1 are kept: SetLight(1, x) is read back as x, while SetLight(2,
// x) is dropped and GetLight(2) gives a default light. A hook receives n unchecked.
gfx::Light FrameScene::GetLight(int n) {
  if (g_hooks.getLight) return g_hooks.getLight(n);
  return n == 0 || n == 1 ? g_fallbackLights[n] : gfx::Light{};
}

void FrameScene::SetLight(int n, const gfx::Light& light) {
  if (g_hooks.setLight) g_hooks.setLight(n, light);
  else if (n == 0 || n == 1) g_fallbackLights[n] = light;
}

void FrameScene::ApplyLight0() {
  if (g_hooks.applyLight0) {
    g_hooks.applyLight0();
    return;
  }
  // LightEnable below only marks light 0 as active; the kLighting state stays 0. Record 1 is never
  // sent to the device here.
  CD3DDeviceHolder::SetRenderState(gfx::rs::kLighting, 0);
  if (gfx::Device* device = CD3DDeviceHolder::GetDevice()) {
    device->SetLight(0, &g_fallbackLights[0]);
    device->LightEnable(0, true);
  }
}

// The identity is written out so that multiplying by the fallback changes nothing.
d3dx::Matrix FrameScene::ViewShiftMatrix() {
  if (g_hooks.viewShiftMatrix) return g_hooks.viewShiftMatrix();
  d3dx::Matrix m;
  d3dx::MatrixIdentity(&m);
  return m;
}

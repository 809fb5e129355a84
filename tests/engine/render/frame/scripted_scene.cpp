/*
 * Stands in for the engine's instances, camera and lights by installing hooks that read and write
 * a ScriptedScene. The scene's constructor publishes it through one file-wide pointer, and its
 * destructor takes the hooks out again. Getters look a slot up at the moment of the call, so a
 * test may change a slot between frames or from inside a callback. Draws and physics calls go into
 * the scene's logs first and then to the test's callbacks, which lets a callback find its own
 * entry as the last one.
 */
#include "tests/engine/render/frame/scripted_scene.h"

#include "engine/graphics/device_holder.h"
#include "platform/gfx/device.h"

namespace frametest {

namespace {

// The hook lambdas capture nothing, so this pointer is their way to the scene. A second scene
// would take it over, and destroying either one would clear it.
ScriptedScene* g_scene = nullptr;

// Returns null without a scene, for a slot out of range and for a slot that was never added. The
// instance hooks turn that null into a neutral answer such as -1, false or a scale of 1.
ScriptedInstance* At(int slot) {
  if (!g_scene || slot < 0 || slot >= kInstanceSlotCount || !g_scene->slots[slot].exists) return nullptr;
  return &g_scene->slots[slot];
}

FrameSceneHooks MakeHooks() {
  FrameSceneHooks h;
  h.instanceExists = [](int s) { return At(s) != nullptr; };
  h.instanceKind = [](int s) { return At(s) ? At(s)->kind : -1; };
  h.instanceOwner = [](int s) { return At(s) ? At(s)->owner : -1; };
  h.instanceCharacter = [](int s) { return At(s) ? At(s)->character : -1; };
  h.instanceView = [](int s) { return At(s) ? At(s)->view : -1; };
  h.instanceMeshLoaded = [](int s) { return At(s) && At(s)->meshLoaded; };
  h.instanceVisible = [](int s) { return At(s) && At(s)->visible; };
  h.instanceZScale = [](int s) { return At(s) ? At(s)->zScale : 1.0f; };
  h.instanceFocusPoint = [](int s) { return At(s) ? At(s)->focus : d3dx::Vector3{}; };
  h.instanceFrameWorldPosition = [](int s, const char* frame) {
    return At(s) && std::string(frame) == "DanceBiped_COG" ? At(s)->cog : d3dx::Vector3{};
  };
  h.instanceCharMap = [](int s) { return At(s) ? At(s)->charMap : RenderTexture{}; };
  h.instanceDropShadow = [](int s) { return At(s) ? At(s)->dropShadow : RenderTexture{}; };
  // An absent slot reports itself as pose only, unlike an added one, which starts at 0.
  h.isInstancePoseOnly = [](int s) { return At(s) ? At(s)->poseOnly : uint8_t{1}; };
  h.setInstancePoseOnly = [](int s, uint8_t f) {
    if (At(s)) At(s)->poseOnly = f;
  };
  h.drawMeshInstances = [](int view, int first, int end, const MeshDrawFlags& flags) {
    // Calls with an end of 0 are not logged, so tests that count draws do not see them.
    if (end == 0) return;
    DrawCall call;
    call.view = view;
    call.first = first;
    call.end = end;
    call.flags = flags;
    if (ScriptedInstance* lead = At(first)) {
      call.poseOnly = lead->poseOnly;
      call.offset = lead->offset;
      call.rotation = lead->rotation;
    }
    if (gfx::Device* device = CD3DDeviceHolder::GetDevice()) {
      gfx::Ref<gfx::Surface> target;
      device->GetRenderTarget(0, target.Out());
      // The Ref drops its reference at the end of this block, so the logged pointer does not keep
      // the surface alive. It serves to tell which target was bound.
      call.target = target.Get();
    }
    g_scene->draws.push_back(call);
    if (!call.poseOnly && g_scene->onDraw) g_scene->onDraw(call);
  };
  h.getInstanceOffset = [](int s) { return At(s) ? At(s)->offset : d3dx::Vector3{}; };
  h.setInstanceOffset = [](int s, const d3dx::Vector3& v) {
    if (At(s)) At(s)->offset = v;
  };
  h.getInstanceRotation = [](int s) { return At(s) ? At(s)->rotation : d3dx::Vector3{}; };
  h.setInstanceRotation = [](int s, const d3dx::Vector3& v) {
    if (At(s)) At(s)->rotation = v;
  };
  h.isInstanceFramePinned = [](int s) { return At(s) && At(s)->pinned; };
  h.getInstanceFramePin = [](int s) { return At(s) && At(s)->pinned ? At(s)->pin : d3dx::Vector3{}; };
  h.moveInstanceFramePin = [](int s, const d3dx::Vector3& v) {
    if (At(s) && At(s)->pinned) At(s)->pin = v;
  };
  h.simulatedPhysicsJob = [](int s) { return At(s) ? At(s)->job : nullptr; };
  h.restorePhysicsRestPose = [](int s) {
    g_scene->events.push_back("rest" + std::to_string(s));
    if (g_scene->onRestPose) g_scene->onRestPose(s);
  };
  h.stepInstancePhysics = [](int s, float, const int32_t* colliders, int count, float) {
    // Slot 3 with first collider 7 logs "step3:7", and without colliders "step3:-". The count is
    // tested first so that an empty list is not read.
    g_scene->events.push_back("step" + std::to_string(s) + ":" + (count > 0 ? std::to_string(colliders[0]) : "-"));
  };
  // The shift binds tighter than the mask, so this tests bit number type: a partTypes of 5 has
  // types 0 and 2.
  h.instanceHasPartType = [](int s, int type) { return At(s) && (At(s)->partTypes >> type & 1u) != 0; };
  h.eyePosition = [] { return g_scene->eye; };
  h.lookAt = [] { return g_scene->lookAt; };
  h.fieldOfView = [] { return g_scene->fov; };
  h.viewMatrix = [] { return g_scene->view; };
  // The index is not checked; n must be 0 or 1.
  h.getLight = [](int n) { return g_scene->lights[n]; };
  h.setLight = [](int n, const gfx::Light& l) { g_scene->lights[n] = l; };
  h.viewShiftMatrix = [] { return g_scene->viewShift; };
  return h;
}

}  // namespace

ScriptedScene::ScriptedScene() {
  d3dx::MatrixIdentity(&view);
  d3dx::MatrixIdentity(&viewShift);
  g_scene = this;
  SetFrameSceneHooks(MakeHooks());
}

ScriptedScene::~ScriptedScene() {
  // The hooks go before the pointer is cleared, since several of them use g_scene without a null
  // check.
  SetFrameSceneHooks({});
  g_scene = nullptr;
}

ScriptedInstance& ScriptedScene::Add(int slot, int kind, int owner, int character) {
  ScriptedInstance& i = slots[slot];
  i.exists = true;
  i.kind = kind;
  i.owner = owner;
  // -2 means not given, which leaves -1 free as an explicit value. Kind 0 with owner 3 becomes
  // character 3, while kind 2 gets -1.
  i.character = character != -2 ? character : (kind == 0 ? owner : -1);
  return i;
}

ScriptedScene* CurrentScene() { return g_scene; }

}  // namespace frametest

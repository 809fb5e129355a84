// What the frame renderer and the post-processing ask of the scene around them:
// the instance slot table (kinds, owners, drawing, poses, physics jobs), the
// camera, the two directional lights and the view shift. The renderer reaches
// all of it through FrameScene, so that it can be driven by a scripted scene in
// tests and so that the tables it reads stay in their own modules.
//
// Each entry of FrameSceneHooks left null asks the engine's own table: the
// instance slots (and their drawing and lighting), the camera record, the
// light table and the view shift.
#pragma once

#include <cstdint>

#include "engine/graphics/render_texture.h"
#include "platform/math/math.h"
#include "platform/gfx/types.h"

class CGameDataWorkPile;

// The flags DrawMeshInstances takes (all bytes) and its weight.
struct MeshDrawFlags {
  uint8_t shadowView = 0;
  uint8_t advance = 0;
  uint8_t passA = 0;
  uint8_t passB = 0;
  uint8_t kind2Light = 0;
  uint8_t passC = 0;
  float weight = 1.0f;
};

struct FrameSceneHooks {
  // -- instance slots
  bool (*instanceExists)(int slot) = nullptr;
  int (*instanceKind)(int slot) = nullptr;          // -1 when empty
  int (*instanceOwner)(int slot) = nullptr;         // -1 when empty
  int (*instanceCharacter)(int slot) = nullptr;     // -1 when empty or not a character
  int (*instanceView)(int slot) = nullptr;          // -1 when empty
  bool (*instanceMeshLoaded)(int slot) = nullptr;
  bool (*instanceVisible)(int slot) = nullptr;
  float (*instanceZScale)(int slot) = nullptr;      // 1 when empty
  d3dx::Vector3 (*instanceFocusPoint)(int slot) = nullptr;
  d3dx::Vector3 (*instanceFrameWorldPosition)(int slot, const char* frame) = nullptr;
  // The mesh's character map and drop-shadow target (both null when absent).
  RenderTexture (*instanceCharMap)(int slot) = nullptr;
  RenderTexture (*instanceDropShadow)(int slot) = nullptr;
  uint8_t (*isInstancePoseOnly)(int slot) = nullptr;
  void (*setInstancePoseOnly)(int slot, uint8_t flag) = nullptr;
  void (*drawMeshInstances)(int view, int first, int end, const MeshDrawFlags& flags) = nullptr;
  void (*applyInstanceLighting)(int slot) = nullptr;
  void (*setAlternativePassFlag)(int slot, bool on) = nullptr;
  // -- pose override: position offset, rotation (degrees) and frame pin
  d3dx::Vector3 (*getInstanceOffset)(int slot) = nullptr;
  void (*setInstanceOffset)(int slot, const d3dx::Vector3& offset) = nullptr;
  d3dx::Vector3 (*getInstanceRotation)(int slot) = nullptr;
  void (*setInstanceRotation)(int slot, const d3dx::Vector3& degrees) = nullptr;
  bool (*isInstanceFramePinned)(int slot) = nullptr;
  d3dx::Vector3 (*getInstanceFramePin)(int slot) = nullptr;
  void (*moveInstanceFramePin)(int slot, const d3dx::Vector3& position) = nullptr;
  // -- bone physics: the job of a simulated instance (physics on, not paused,
  // with a job), else null; and the physics rest pose of its mesh's frames.
  CGameDataWorkPile* (*simulatedPhysicsJob)(int slot) = nullptr;
  void (*restorePhysicsRestPose)(int slot) = nullptr;
  // One physics step of the instance now, on the caller's thread.
  void (*stepInstancePhysics)(int slot, float timeStep, const int32_t* colliders, int colliderCount,
                              float characterFactor) = nullptr;
  bool (*instanceHasPartType)(int slot, int type) = nullptr;
  // -- camera
  d3dx::Vector3 (*eyePosition)() = nullptr;
  d3dx::Vector3 (*lookAt)() = nullptr;
  float (*fieldOfView)() = nullptr;                 // degrees
  d3dx::Matrix (*viewMatrix)() = nullptr;
  // -- lights 0 and 1 and the fixed-function light 0
  gfx::Light (*getLight)(int n) = nullptr;
  void (*setLight)(int n, const gfx::Light& light) = nullptr;
  void (*applyLight0)() = nullptr;
  // -- the view-shift translation multiplied into character projections
  d3dx::Matrix (*viewShiftMatrix)() = nullptr;
};

// Installs the hooks (a copy is kept); FrameSceneHooks{} puts every fallback back.
void SetFrameSceneHooks(const FrameSceneHooks& hooks);
const FrameSceneHooks& GetFrameSceneHooks();

// The calls the renderer makes, each through its hook or its fallback.
class FrameScene {
 public:
  static bool Exists(int slot);
  static int Kind(int slot);
  static int Owner(int slot);
  static int Character(int slot);
  static int View(int slot);
  static bool MeshLoaded(int slot);
  static bool Visible(int slot);
  static float ZScale(int slot);
  static d3dx::Vector3 FocusPoint(int slot);
  static d3dx::Vector3 FrameWorldPosition(int slot, const char* frame);
  static RenderTexture CharMap(int slot);
  static RenderTexture DropShadow(int slot);
  static uint8_t IsPoseOnly(int slot);
  static void SetPoseOnly(int slot, uint8_t flag);
  static void Draw(int view, int first, int end, const MeshDrawFlags& flags);
  static void ApplyInstanceLighting(int slot);
  static void SetAlternativePassFlag(int slot, bool on);
  static d3dx::Vector3 Offset(int slot);
  static void SetOffset(int slot, const d3dx::Vector3& offset);
  static d3dx::Vector3 Rotation(int slot);
  static void SetRotation(int slot, const d3dx::Vector3& degrees);
  static bool IsPinned(int slot);
  static d3dx::Vector3 Pin(int slot);
  static void MovePin(int slot, const d3dx::Vector3& position);
  static CGameDataWorkPile* SimulatedPhysicsJob(int slot);
  static void RestorePhysicsRestPose(int slot);
  static void StepPhysics(int slot, float timeStep, const int32_t* colliders, int colliderCount,
                          float characterFactor);
  static bool HasPartType(int slot, int type);
  static d3dx::Vector3 EyePosition();
  static d3dx::Vector3 LookAt();
  static float FieldOfView();
  static d3dx::Matrix ViewMatrix();
  static gfx::Light GetLight(int n);
  static void SetLight(int n, const gfx::Light& light);
  static void ApplyLight0();
  static d3dx::Matrix ViewShiftMatrix();
};

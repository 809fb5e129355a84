// A scene the frame renderer can be driven with in tests: instance slots with
// the kinds, owners, poses and targets a test gives them, a log of every draw
// the renderer asks for, and a callback that paints what a draw should show.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/frame_scene.h"
#include "engine/limits.h"

namespace frametest {

struct ScriptedInstance {
  bool exists = false;
  int kind = -1, owner = -1, character = -1, view = 0;
  bool meshLoaded = true, visible = true;
  float zScale = 1.0f;
  d3dx::Vector3 offset, rotation, pin, cog, focus;
  bool pinned = false;
  RenderTexture charMap, dropShadow;
  uint8_t poseOnly = 0;
  CGameDataWorkPile* job = nullptr;
  uint32_t partTypes = 1;  // part-type bits (bit 0 body)
};

// One DrawMeshInstances call as the renderer made it, with the state the
// leading instance was in at that moment.
struct DrawCall {
  int view = 0, first = 0, end = 0;
  MeshDrawFlags flags;
  uint8_t poseOnly = 0;
  d3dx::Vector3 offset, rotation;
  gfx::Surface* target = nullptr;
};

class ScriptedScene {
 public:
  // Installs itself as the renderer's scene (one at a time) and removes itself
  // again when destroyed.
  ScriptedScene();
  ~ScriptedScene();
  ScriptedScene(const ScriptedScene&) = delete;
  ScriptedScene& operator=(const ScriptedScene&) = delete;

  // A present instance in slot with the kind and owner; characters (kind 0)
  // get their owner as character number unless told otherwise.
  ScriptedInstance& Add(int slot, int kind, int owner, int character = -2);

  ScriptedInstance slots[kInstanceSlotCount];
  std::vector<DrawCall> draws;
  // "rest<slot>" when a physics rest pose is restored; "step<slot>:<first collider>"
  // for an immediate physics step.
  std::vector<std::string> events;
  // Called for every draw after it is logged (not for pose-only draws).
  std::function<void(const DrawCall&)> onDraw;
  // Called when a slot's physics rest pose is restored, right before its job is queued.
  std::function<void(int)> onRestPose;

  d3dx::Vector3 eye{0, 0, 0}, lookAt{0, 0, 1};
  float fov = 40.0f;
  d3dx::Matrix view;
  gfx::Light lights[2];
  d3dx::Matrix viewShift;
};

// The scene installed now (null when none).
ScriptedScene* CurrentScene();

}  // namespace frametest

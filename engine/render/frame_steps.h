// Steps the two frame paths share: the settings a frame reads, the opening
// (pose pass, per-frame character data, physics, shadow maps), pose overrides,
// the steepened stage lights and the post-processing picture pair. Internal to
// the frame renderer (frame_*.cpp, draw_table_pass.cpp).
#pragma once

#include <cstdint>

#include "engine/graphics/render_texture.h"
#include "platform/math/math.h"
#include "platform/gfx/types.h"

// The optional steps of a frame: each needs its setting and its ready flag.
struct FrameSettings {
  bool shadow = false;
  bool hdr = false;
  bool depth = false;
  bool softFilter = false;
  bool antiAlias = false;
  bool blur = false;
};
FrameSettings CurrentFrameSettings();

// Opening steps shared by both paths: the time measurement starts, the draw
// table is built, every instance is posed (the camera-motion model last), the
// frame hook, the character data, the physics jobs, the colour links, technique
// "t0" and, with shadows on, the character maps and the stage drop-shadow map.
// direct also switches multisample antialiasing off.
void RunFrameOpening(int view, int first, int end, int character, const int32_t gaze[3], int32_t* table,
                     bool direct);

// Waits until no simulated instance's physics job of [first, end) is still
// queued or running, then restores each simulated mesh's rest pose and queues
// its job for this frame.
void RunPhysicsStep(int first, int end);
// Waits until no simulated instance's physics job of [first, end) is still
// queued or running (a pile that cannot drain is not waited for).
void FinishPhysicsJobs(int first, int end);
// The bone physics of every simulated instance of [first, end) back at rest
// (ReturnPhysicsToRest), once their jobs are through: the scene at a position
// then holds its bones as a still scene would, whatever was shown before.
void ReturnInstancePhysicsToRest(int first, int end);
// The editors' physics: each body instance of [first, end) stepped at once,
// colliding with the first instance of the range, no job queued or waited for.
void RunEditorPhysicsStep(int first, int end, int character);

// An instance's position offset, rotation and frame pin, to be put back.
struct SavedPose {
  d3dx::Vector3 offset;
  d3dx::Vector3 rotation;
  bool pinned = false;
  d3dx::Vector3 pin;
};
SavedPose SaveInstancePose(int slot);
void RestoreInstancePose(int slot, const SavedPose& pose);
// Moves slot to the override position and rotation of character layer row
// (moving a pinned frame's target by the same difference), each only where it
// differs from the current value; true when anything changed.
bool ApplyPoseOverride(int slot, int row);

// Lights 0 and 1 with their directions steepened (y times 5, normalised) for the
// stage; Restore puts the saved records back.
struct SavedLights {
  gfx::Light light0, light1;
};
SavedLights SteepenStageLights();
void RestoreLights(const SavedLights& saved);

// The two pictures the post-processing steps alternate between and their depth.
struct PicturePair {
  RenderTexture picture[2];
  gfx::Surface* depth = nullptr;
  int current = 0;

  RenderTexture& Current() { return picture[current]; }
  RenderTexture& Other() { return picture[1 - current]; }
  void Swap() { current = 1 - current; }
};

// The depth-of-field step on the pair (depth map, merge into the picture's
// alpha, composite), when depth of field is on and the draw table has a
// character 0.
void RunDepthOfFieldStep(int view, int first, int end, const int32_t* table, PicturePair& pair);

// The self-shadow flag and map every character draw starts with.
void SetDrawShadowFor(int slot, bool shadowOn);

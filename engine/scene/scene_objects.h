// The scene object table: the models the dance editor places besides the
// characters (stage, camera set, effect models, part models, tab previews).
// An object of kind 1 owns a model instance in the instance slot with its own
// number; placing it creates that instance and gives it the object's position
// and rotation. The objects themselves are drawn as instances; the per-frame
// pass here only prepares the fixed-function state for scene geometry.
//
// A record keeps no pointer to its instance: it is looked up by slot number on
// every use, so an instance deleted through the instance slot functions is
// never reached through a stale record. Slot numbers outside 0..255 are
// ignored. No lock: plain global data on the thread that drives the scene.
#pragma once

#include <cstdint>

#include "engine/limits.h"

class CSkinMeshInstance;

// The kind whose record owns a model instance.
inline constexpr int16_t kSceneObjectInstance = 1;

struct SceneObject {
  double position[3] = {};
  double scale[3] = {};
  uint32_t flags = 0;         // stored as given
  int16_t textureNumber = 0;  // stored as given
  uint16_t addressMode = 0;
  int16_t effectNumber = 0;   // second value of SetSceneObjectModes
  int16_t kind = 0;           // kSceneObjectInstance, else no attached object
  int16_t drawMode = 0;       // first value of SetSceneObjectModes
  float rotation[3] = {};     // degrees about X, Y, Z
  uint32_t srcBlend = 0, destBlend = 0;
  uint32_t colour = 0;        // ARGB
  uint8_t shown = 0, active = 0;
};

// Every record cleared.
void ResetSceneObjects();
// Record n cleared; its instance is not touched.
void ClearSceneObject(int n);
// Fills record n (scale 1, blend 2 / 1, white, effect 0, shown and active) and,
// for kind 1, creates the instance of mesh slot meshSlot in instance slot n at
// the object's position and rotation with scale 1.
void SetSceneObject(int n, int16_t textureNumber, uint32_t flags, double x, double y, double z, double rx, double ry,
                    double rz, int16_t kind, int meshSlot);
void SetSceneObjectModes(int n, int16_t drawMode, int16_t effectNumber);
// Stores the scale; a kind-1 record's instance (when there is one) takes it too.
void SetSceneObjectScale(int n, double x, double y, double z);
// The record, or null outside the table.
const SceneObject* GetSceneObject(int n);
// The instance a kind-1 record owns, looked up now; null for other kinds, an
// empty instance slot or a number outside the table.
CSkinMeshInstance* GetSceneObjectInstance(int n);

// The per-frame scene-object pass, run once by both paths of the frame
// renderer: vertex format, depth on, texture x diffuse, the camera's view and a
// left-handed projection (the one pass that uses one; later passes set their own).
void DrawSceneObjects();

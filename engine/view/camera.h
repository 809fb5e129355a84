// The engine's one camera: a global record from which every renderer takes its
// view matrix and field of view, and the sound listener its place.
//
// The whole engine is right-handed: the view matrix is always what
// d3dx::MatrixLookAtRH gives for eye = position, at = look-at and the up
// vector, with position and look-at taken as floats. Every operation below
// rebuilds it; code that writes the position or look-at fields directly calls
// RebuildCameraView afterwards. No lock: the camera is read and written on the
// thread that drives the device.
#pragma once

#include "platform/math/math.h"

struct CameraState {
  double position[3];   // eye point in world units
  double lookAt[3];     // target point
  float fov;            // vertical field of view, degrees
  float eye[3];         // written by editors that set a view directly; the engine never reads it
  float up[3];          // up vector of the view matrix
  d3dx::Matrix view;    // the current view transform
};

// The global record itself, for the editors that move the position and look-at
// fields directly (then RebuildCameraView).
CameraState& CameraRecord();

// Clears the record to zero and sets the look-at to (0, 0, 1) (engine table
// start-up): FOV and up stay 0 and the view matrix all zeros until a setter runs.
void ResetCameraRecord();

// Stores position, look-at and up, rebuilds the view matrix, then stores the FOV.
void SetCameraF(float px, float py, float pz, float lx, float ly, float lz, float ux, float uy,
                float uz, float fov);
// Takes position, look-at, up and FOV from the record; its eye and view fields are ignored.
void SetCameraD(CameraState state);
// Copies the whole record out.
void GetCameraState(CameraState* out);
// Rebuilds the view matrix from the current position, look-at and up.
void RebuildCameraView();

// The eye point: the position as floats.
void GetEyePosition(d3dx::Vector3* out);
float GetEyePositionX();
float GetEyePositionY();
float GetEyePositionZ();

// Turns the viewing direction about the world X (pitch) or Y (yaw) axis by the
// angle in degrees; the position stays and the look-at moves.
void TurnCameraPitch(float degrees);
void TurnCameraYaw(float degrees);

// The same turn of a position and look-at pair of the caller's own, without
// rebuilding any view: the engine camera's turns above run on it, and so does
// the mouse camera, which steers either the engine camera or the custom-camera
// editor's own eye and target.
void TurnLookAtPitch(const double position[3], double lookAt[3], float degrees);
void TurnLookAtYaw(const double position[3], double lookAt[3], float degrees);

// Head-turn weights in -1..1 toward the camera for a character whose target
// point is base + offset: out[0] horizontal, out[1] vertical. A negative
// offset z means the character faces the other way. Angles beyond ±100
// degrees give 0 for both; inside ±20 degrees a weight is 0.
void GetCameraGazeWeights(const d3dx::Vector3* base, const d3dx::Vector3* offset, float* out);
// The same weights with the horizontal angle measured from the offset's own
// heading (its direction in the ground plane) instead of the nearer of +z and
// -z: for the character and costume editors, whose camera turns round the
// character by turning the character, so that a character turned towards one
// side still looks at the camera. An upright offset (no heading) is measured
// as GetCameraGazeWeights measures it.
void GetCameraGazeWeightsFromHeading(const d3dx::Vector3* base, const d3dx::Vector3* offset, float* out);

// The global camera record and its operations.
#include "engine/view/camera.h"

#include <cmath>

#include "engine/util/trace.h"

namespace {

CameraState g_camera = {};

// Degrees to radians as the engine writes the factor.
constexpr float kDegToRad = 0.017453292f;
constexpr float kPiAsWritten = 3.1415927f;

// Gaze angle bands, degrees.
constexpr float kGazeOutOfView = 100.0f;
constexpr float kGazeDeadZone = 20.0f;
constexpr float kGazeFullHorizontal = 60.0f;
constexpr float kGazeFullVertical = 40.0f;

// Direction d = look-at - position as floats, turned as a row vector by the
// upper 3 x 3 of r; look-at = position + d'.
void TurnLookAt(const double* position, double* lookAt, const d3dx::Matrix& r) {
  const float dx = static_cast<float>(lookAt[0] - position[0]);
  const float dy = static_cast<float>(lookAt[1] - position[1]);
  const float dz = static_cast<float>(lookAt[2] - position[2]);
  const float tx = dx * r._11 + dy * r._21 + dz * r._31;
  const float ty = dx * r._12 + dy * r._22 + dz * r._32;
  const float tz = dx * r._13 + dy * r._23 + dz * r._33;
  lookAt[0] = position[0] + tx;
  lookAt[1] = position[1] + ty;
  lookAt[2] = position[2] + tz;
}

void TraceTurnAndRebuild() {
  const CameraState& c = g_camera;
  EngineTrace("x[%0.4f] y[%0.4f] z[%0.4f] lx[%0.4f] ly[%0.4f] lz[%0.4f]\n", c.position[0],
              c.position[1], c.position[2], c.lookAt[0], c.lookAt[1], c.lookAt[2]);
  RebuildCameraView();
}

// One weight band: 0 inside the dead zone, ±1 beyond full, else angle / full.
float GazeWeight(float angle, float full) {
  if (angle < -full) return -1.0f;
  if (angle > full) return 1.0f;
  if (angle > -kGazeDeadZone && angle < kGazeDeadZone) return 0.0f;
  return angle / full;
}

}  // namespace

CameraState& CameraRecord() { return g_camera; }

void ResetCameraRecord() {
  g_camera = CameraState{};
  g_camera.lookAt[2] = 1.0;
}

void RebuildCameraView() {
  const d3dx::Vector3 eye{static_cast<float>(g_camera.position[0]),
                          static_cast<float>(g_camera.position[1]),
                          static_cast<float>(g_camera.position[2])};
  const d3dx::Vector3 at{static_cast<float>(g_camera.lookAt[0]),
                         static_cast<float>(g_camera.lookAt[1]),
                         static_cast<float>(g_camera.lookAt[2])};
  const d3dx::Vector3 up{g_camera.up[0], g_camera.up[1], g_camera.up[2]};
  d3dx::MatrixLookAtRH(&g_camera.view, &eye, &at, &up);
}

void SetCameraF(float px, float py, float pz, float lx, float ly, float lz, float ux, float uy,
                float uz, float fov) {
  g_camera.position[0] = px;
  g_camera.position[1] = py;
  g_camera.position[2] = pz;
  g_camera.lookAt[0] = lx;
  g_camera.lookAt[1] = ly;
  g_camera.lookAt[2] = lz;
  g_camera.up[0] = ux;
  g_camera.up[1] = uy;
  g_camera.up[2] = uz;
  RebuildCameraView();
  g_camera.fov = fov;
}

void SetCameraD(CameraState state) {
  for (int i = 0; i < 3; ++i) {
    g_camera.position[i] = state.position[i];
    g_camera.lookAt[i] = state.lookAt[i];
    g_camera.up[i] = state.up[i];
  }
  RebuildCameraView();
  g_camera.fov = state.fov;
}

void GetCameraState(CameraState* out) {
  if (out) *out = g_camera;
}

void GetEyePosition(d3dx::Vector3* out) {
  if (!out) return;
  *out = {GetEyePositionX(), GetEyePositionY(), GetEyePositionZ()};
}

float GetEyePositionX() { return static_cast<float>(g_camera.position[0]); }
float GetEyePositionY() { return static_cast<float>(g_camera.position[1]); }
float GetEyePositionZ() { return static_cast<float>(g_camera.position[2]); }

void TurnLookAtPitch(const double position[3], double lookAt[3], float degrees) {
  d3dx::Matrix r;
  d3dx::MatrixRotationX(&r, degrees * kDegToRad);
  TurnLookAt(position, lookAt, r);
}

void TurnLookAtYaw(const double position[3], double lookAt[3], float degrees) {
  d3dx::Matrix r;
  d3dx::MatrixRotationY(&r, degrees * kDegToRad);
  TurnLookAt(position, lookAt, r);
}

void TurnCameraPitch(float degrees) {
  TurnLookAtPitch(g_camera.position, g_camera.lookAt, degrees);
  TraceTurnAndRebuild();
}

void TurnCameraYaw(float degrees) {
  TurnLookAtYaw(g_camera.position, g_camera.lookAt, degrees);
  TraceTurnAndRebuild();
}

namespace {

// The weights of the camera seen along v from the character's target point,
// v already turned into the character's heading (its z axis forward).
void GazeWeightsAlong(const d3dx::Vector3& v, float* out) {
  const float h = std::atan2(v.x, v.z) * 180.0f / kPiAsWritten;
  const float p = std::atan2(v.y, v.z) * 180.0f / kPiAsWritten;
  if (h < -kGazeOutOfView || h > kGazeOutOfView || p < -kGazeOutOfView || p > kGazeOutOfView) {
    out[0] = out[1] = 0.0f;
    return;
  }
  out[0] = GazeWeight(h, kGazeFullHorizontal);
  out[1] = GazeWeight(p, kGazeFullVertical);
}

d3dx::Vector3 EyeFrom(const d3dx::Vector3& base, const d3dx::Vector3& offset) {
  const d3dx::Vector3 eye{GetEyePositionX(), GetEyePositionY(), GetEyePositionZ()};
  return eye - (base + offset);
}

}  // namespace

void GetCameraGazeWeights(const d3dx::Vector3* base, const d3dx::Vector3* offset, float* out) {
  if (!base || !offset || !out) return;
  d3dx::Vector3 v = EyeFrom(*base, *offset);
  if (offset->z < 0) {
    v.x = -v.x;
    v.z = -v.z;
  }
  GazeWeightsAlong(v, out);
}

void GetCameraGazeWeightsFromHeading(const d3dx::Vector3* base, const d3dx::Vector3* offset, float* out) {
  if (!base || !offset || !out) return;
  const float length = std::hypot(offset->x, offset->z);
  if (!(length > 0.0f)) {
    GetCameraGazeWeights(base, offset, out);
    return;
  }
  // Turned about the vertical axis so that the heading (x, z) becomes +z: a
  // heading of +z leaves v as it is, -z negates its x and z.
  const float c = offset->z / length, s = offset->x / length;
  const d3dx::Vector3 d = EyeFrom(*base, *offset);
  GazeWeightsAlong({d.x * c - d.z * s, d.y, d.x * s + d.z * c}, out);
}

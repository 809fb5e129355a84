// [SECTION] Contents: file record · shared step loop · straight path · curve
// path · arc path · entry points.
#include "korvel/scene/custom_camera_motion.h"

#include <bit>
#include <cmath>
#include <limits>

#include "engine/package/byte_order.h"
#include "korvel/scene/camera_easing.h"
#include "korvel/scene/key_tracks.h"
#include "korvel/scene/plane_geometry.h"
#include "korvel/scene/scene_limits.h"

namespace korvel {

namespace {

struct Point3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

Point3 Lerp(const Point3& a, const Point3& b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

d3dx::Vector3 ToFloat(const Point3& p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

// The three eye and look-at points of a camera.
struct CameraPoints {
  Point3 eye[3];
  Point3 look[3];
};

CameraPoints PointsOf(const double eyeX[3], const double lookX[3], const double eyeY[3],
                      const double lookY[3], const double eyeZ[3], const double lookZ[3]) {
  CameraPoints c;
  for (int k = 0; k < 3; ++k) {
    c.eye[k] = {eyeX[k], eyeY[k], eyeZ[k]};
    c.look[k] = {lookX[k], lookY[k], lookZ[k]};
  }
  return c;
}

// [SECTION] File record

double LoadF64(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  return std::bit_cast<double>(bits);
}

// [SECTION] Shared step loop

// Step counts shared by every path: with an end segment the first segment
// stops one step short of the middle (the second segment's first key is the
// middle), without one it runs all d steps.
struct StepCounts {
  int32_t n1 = 0;         // first segment: keys 0..n1
  int32_t n2 = -1;        // second segment: keys 0..n2 (-1: none)
};

StepCounts CountsOf(int32_t d, int32_t e) {
  StepCounts c;
  if (e != 0) {
    c.n1 = d - 1;
    c.n2 = e;
  } else {
    c.n1 = d;
  }
  return c;
}

void Emit(const Point3& eye, const Point3& look, std::vector<d3dx::Vector3>* eyeKeys,
          std::vector<d3dx::Vector3>* lookKeys) {
  eyeKeys->push_back(ToFloat(eye));
  lookKeys->push_back(ToFloat(look));
}

// [SECTION] Straight path

void StraightPath(CameraPoints c, int32_t ease1, int32_t ease2, int32_t d, int32_t e,
                  std::vector<d3dx::Vector3>* eyeKeys, std::vector<d3dx::Vector3>* lookKeys) {
  const StepCounts n = CountsOf(d, e);
  for (int32_t i = 0; i <= n.n1; ++i) {
    const double p = EaseProgress(ease1, d, i);
    Emit(Lerp(c.eye[0], c.eye[1], p), Lerp(c.look[0], c.look[1], p), eyeKeys, lookKeys);
  }
  if (d == 0) {
    c.eye[1] = c.eye[0];
    c.look[1] = c.look[0];
  }
  for (int32_t j = 0; j <= n.n2; ++j) {
    const double p = EaseProgress(ease2, e, j);
    Emit(Lerp(c.eye[1], c.eye[2], p), Lerp(c.look[1], c.look[2], p), eyeKeys, lookKeys);
  }
}

// [SECTION] Curve path

// One natural spline per coordinate through start, middle and end; the first
// segment covers the spline's first half, the second its second half, so a
// camera without a first segment begins at the middle point.
void CurvePath(const CameraPoints& c, int32_t ease1, int32_t ease2, int32_t d, int32_t e,
               std::vector<d3dx::Vector3>* eyeKeys, std::vector<d3dx::Vector3>* lookKeys) {
  enum { kEyeX, kEyeY, kEyeZ, kLookX, kLookY, kLookZ, kTracks };
  KeyTrackSet tracks(kTracks);
  for (int k = 0; k < 3; ++k) {
    tracks.AppendKey(kEyeX, c.eye[k].x);
    tracks.AppendKey(kEyeY, c.eye[k].y);
    tracks.AppendKey(kEyeZ, c.eye[k].z);
    tracks.AppendKey(kLookX, c.look[k].x);
    tracks.AppendKey(kLookY, c.look[k].y);
    tracks.AppendKey(kLookZ, c.look[k].z);
  }
  auto emitAt = [&](double u) {
    const auto at = [&](int slot) { return EvaluateKeyTrack(tracks, slot, u); };
    Emit({at(kEyeX), at(kEyeY), at(kEyeZ)}, {at(kLookX), at(kLookY), at(kLookZ)}, eyeKeys, lookKeys);
  };
  const StepCounts n = CountsOf(d, e);
  for (int32_t i = 0; i <= n.n1; ++i) emitAt(EaseProgress(ease1, d, i) / 2.0);
  for (int32_t j = 0; j <= n.n2; ++j) emitAt(EaseProgress(ease2, e, j) / 2.0 + 0.5);
  tracks.Release();
}

// [SECTION] Arc path

// A difference truncated to an integer, with NaN and values beyond the int32
// range (a corrupt file) brought into range so that the conversion is defined.
int64_t TruncatedDifference(double a, double b) {
  const double v = a - b;
  if (!(v == v)) return 0;
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  if (v >= kMax) return static_cast<int64_t>(kMax);
  if (v <= -kMax) return -static_cast<int64_t>(kMax);
  return static_cast<int64_t>(v);
}

// The circle through the three eye points in one coordinate plane, with the
// eye's angles on it made continuous in the direction the points run.
struct PlaneArc {
  PlanePoint centre;
  double radius = 0.0;
  int kind = kCircleThroughAll;
  double angle[3] = {};
};

PlaneArc ArcInPlane(const PlanePoint p[3]) {
  // Orientation of the turn E0 -> E1 -> E2 (its sign is all that counts; the
  // products are taken in 64 bits so that they cannot overflow).
  const int64_t a1 = TruncatedDifference(p[1].first, p[0].first);
  const int64_t b1 = TruncatedDifference(p[1].second, p[0].second);
  const int64_t a2 = TruncatedDifference(p[2].first, p[0].first);
  const int64_t b2 = TruncatedDifference(p[2].second, p[0].second);
  const int64_t s = a1 * b2 - b1 * a2;

  PlaneArc arc;
  arc.centre = CircleThroughPoints(p[0], p[1], p[2], &arc.radius, &arc.kind);
  for (int k = 0; k < 3; ++k) arc.angle[k] = PlaneAngle(arc.centre, p[k]);
  double* a = arc.angle;
  if (s > 0 && a[1] < a[0]) {
    a[1] += 360.0;
    a[2] += 360.0;
  } else if (s < 0) {
    if (a[0] < 0.0) a[0] += 360.0;
    if (a[1] < a[2]) a[2] -= 360.0;
  }
  return arc;
}

double Radians(double degrees) { return degrees / 180.0 * static_cast<double>(3.1415927f); }

// The eye on the xy circle for x and y and on the xz circle for z; the look-at
// point is the straight look-at point moved by the eye's departure from the
// straight eye line. When the eye points do not span a circle in any plane
// (all on one line, or one point) the eye keeps to the straight line through
// them with the arc's step counts and easing: every eye key then lies on that
// line and the look-at point runs straight.
void ArcPath(const CameraPoints& c, int32_t ease1, int32_t ease2, int32_t d, int32_t e,
             std::vector<d3dx::Vector3>* eyeKeys, std::vector<d3dx::Vector3>* lookKeys) {
  const Point3* E = c.eye;
  const PlanePoint xy[3] = {{E[0].x, E[0].y}, {E[1].x, E[1].y}, {E[2].x, E[2].y}};
  const PlanePoint xz[3] = {{E[0].x, E[0].z}, {E[1].x, E[1].z}, {E[2].x, E[2].z}};
  const PlanePoint yz[3] = {{E[0].y, E[0].z}, {E[1].y, E[1].z}, {E[2].y, E[2].z}};
  const PlaneArc arcXy = ArcInPlane(xy);
  const PlaneArc arcXz = ArcInPlane(xz);
  const PlaneArc arcYz = ArcInPlane(yz);
  const bool onCircle = arcXy.kind == kCircleThroughAll || arcXz.kind == kCircleThroughAll ||
                        arcYz.kind == kCircleThroughAll;

  auto step = [&](int from, int to, double p) {
    const Point3 straightEye = Lerp(E[from], E[to], p);
    const Point3 straightLook = Lerp(c.look[from], c.look[to], p);
    if (!onCircle) {
      Emit(straightEye, straightLook, eyeKeys, lookKeys);
      return;
    }
    const double theta = Radians(arcXy.angle[from] + (arcXy.angle[to] - arcXy.angle[from]) * p);
    const double psi = Radians(arcXz.angle[from] + (arcXz.angle[to] - arcXz.angle[from]) * p);
    const d3dx::Vector3 eye = ToFloat({arcXy.centre.first + arcXy.radius * std::cos(theta),
                                       arcXy.centre.second + arcXy.radius * std::sin(theta),
                                       arcXz.centre.second + arcXz.radius * std::sin(psi)});
    const Point3 look = {straightLook.x + (eye.x - straightEye.x), straightLook.y + (eye.y - straightEye.y),
                         straightLook.z + (eye.z - straightEye.z)};
    eyeKeys->push_back(eye);
    lookKeys->push_back(ToFloat(look));
  };

  // The arc's first segment eases over n1 steps, so with an end segment the
  // middle point is reached by its last key and again by the second's first.
  const StepCounts n = CountsOf(d, e);
  for (int32_t i = 0; i <= n.n1; ++i) step(0, 1, EaseProgress(ease1, n.n1, i));
  for (int32_t j = 0; j <= n.n2; ++j) step(1, 2, EaseProgress(ease2, n.n2, j));
}

bool Run(int32_t pathKind, int32_t ease1, int32_t ease2, int32_t d, int32_t e, const CameraPoints& points,
         std::vector<d3dx::Vector3>* eyeKeys, std::vector<d3dx::Vector3>* lookKeys) {
  if (!eyeKeys || !lookKeys) return false;
  if (d > kCustomCameraMaxSteps || e > kCustomCameraMaxSteps) return false;
  switch (pathKind) {
    case kCameraPathStraight:
      StraightPath(points, ease1, ease2, d, e, eyeKeys, lookKeys);
      break;
    case kCameraPathCurve:
      CurvePath(points, ease1, ease2, d, e, eyeKeys, lookKeys);
      break;
    default:
      ArcPath(points, ease1, ease2, d, e, eyeKeys, lookKeys);
      break;
  }
  return true;
}

}  // namespace

// [SECTION] Entry points

bool ReadCustomCameraParameters(const uint8_t* bytes, size_t size, CustomCameraParameters* out) {
  if (!bytes || !out || size != kCustomCameraFileBytes) return false;
  CustomCameraParameters c;
  c.pathKind = pkgbytes::LoadI32(bytes + 0);
  c.ease1 = pkgbytes::LoadI32(bytes + 4);
  c.ease2 = pkgbytes::LoadI32(bytes + 8);
  c.d = pkgbytes::LoadI32(bytes + 12) / kCustomCameraTicksPerStep;
  c.e = pkgbytes::LoadI32(bytes + 16) / kCustomCameraTicksPerStep;
  const uint8_t* f = bytes + 20;
  auto next = [&f] {
    const double v = LoadF64(f);
    f += 8;
    return v;
  };
  double* eye[3] = {c.eyeX, c.eyeY, c.eyeZ};
  double* look[3] = {c.lookX, c.lookY, c.lookZ};
  for (int point = 0; point < 3; ++point)
    for (int axis = 0; axis < 3; ++axis) eye[axis][point] = next();
  for (int point = 0; point < 3; ++point)
    for (int axis = 0; axis < 3; ++axis) look[axis][point] = next();
  c.fov = next();
  *out = c;
  return true;
}

bool GenerateCustomCameraMotion(int32_t pathKind, int32_t ease1, int32_t ease2, int32_t d, int32_t e,
                                const double eyeX[3], const double lookX[3],
                                const double eyeY[3], const double lookY[3],
                                const double eyeZ[3], const double lookZ[3],
                                std::vector<d3dx::Vector3>* eyeKeys,
                                std::vector<d3dx::Vector3>* lookKeys) {
  return Run(pathKind, ease1, ease2, d, e, PointsOf(eyeX, lookX, eyeY, lookY, eyeZ, lookZ), eyeKeys,
             lookKeys);
}

bool GenerateCustomCameraMotionF(int32_t pathKind, int32_t ease1, int32_t ease2, int32_t d, int32_t e,
                                 const float eyeX[3], const float lookX[3], const float eyeY[3],
                                 const float lookY[3], const float eyeZ[3], const float lookZ[3],
                                 std::vector<d3dx::Vector3>* eyeKeys, std::vector<d3dx::Vector3>* lookKeys) {
  double ex[3], lx[3], ey[3], ly[3], ez[3], lz[3];
  for (int k = 0; k < 3; ++k) {
    ex[k] = eyeX[k];
    lx[k] = lookX[k];
    ey[k] = eyeY[k];
    ly[k] = lookY[k];
    ez[k] = eyeZ[k];
    lz[k] = lookZ[k];
  }
  return GenerateCustomCameraMotion(pathKind, ease1, ease2, d, e, ex, lx, ey, ly, ez, lz, eyeKeys, lookKeys);
}

bool GenerateCustomCameraMotion(const CustomCameraParameters& c, std::vector<d3dx::Vector3>* eyeKeys,
                                std::vector<d3dx::Vector3>* lookKeys) {
  return GenerateCustomCameraMotion(c.pathKind, c.ease1, c.ease2, c.d, c.e, c.eyeX, c.lookX, c.eyeY,
                                    c.lookY, c.eyeZ, c.lookZ, eyeKeys, lookKeys);
}

}  // namespace korvel

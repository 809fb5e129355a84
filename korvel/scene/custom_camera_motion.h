// The custom-camera motion generator: turns a custom camera (three eye points,
// three look-at points, the frame steps of its two segments, a path kind and
// one easing per segment) into one eye key and one look-at key per frame step.
// It keeps no state, so callers on different threads may use it at once with
// their own key arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/math.h"

namespace korvel {

// Path kinds; any value other than 0 and 1 runs the eye on an arc.
enum CustomCameraPathKind : int32_t {
  kCameraPathStraight = 0,  // " 直線"
  kCameraPathCurve = 1,     // " 曲線"
};

// Bytes of a custom-camera file, and the ticks of one frame step in it.
inline constexpr size_t kCustomCameraFileBytes = 172;
inline constexpr int32_t kCustomCameraTicksPerStep = 4;

// A custom camera as the generator takes it. Index 0 is the start, 1 the
// middle and 2 the end point of each coordinate.
struct CustomCameraParameters {
  int32_t pathKind = kCameraPathStraight;
  int32_t ease1 = 0;  // easing of start to middle
  int32_t ease2 = 0;  // easing of middle to end
  int32_t d = 0;      // frame steps start to middle (0 = no middle point)
  int32_t e = 0;      // frame steps middle to end (0 = no end segment)
  double eyeX[3] = {}, lookX[3] = {};
  double eyeY[3] = {}, lookY[3] = {};
  double eyeZ[3] = {}, lookZ[3] = {};
  double fov = 0.0;   // carried from the file; the generator does not use it
};

// Reads the 172 bytes of a custom-camera file: path kind, two easings, the
// middle and end times in ticks (each / 4, truncated, as step counts), the
// start, middle and end eye points, the three look-at points and the field of
// view. False (out untouched) unless size is exactly 172.
bool ReadCustomCameraParameters(const uint8_t* bytes, size_t size, CustomCameraParameters* out);

// Appends the keys of a custom camera to eyeKeys and lookKeys (callers clear
// them first): d + e + 1 keys when e is not 0, d + 1 when it is. Returns false
// and appends nothing when a step count exceeds kCustomCameraMaxSteps or an
// array is null.
bool GenerateCustomCameraMotion(int32_t pathKind, int32_t ease1, int32_t ease2, int32_t d, int32_t e,
                                const double eyeX[3], const double lookX[3],
                                const double eyeY[3], const double lookY[3],
                                const double eyeZ[3], const double lookZ[3],
                                std::vector<d3dx::Vector3>* eyeKeys,
                                std::vector<d3dx::Vector3>* lookKeys);

// The same with the coordinates given in single precision, each widened to
// double before the generator runs.
bool GenerateCustomCameraMotionF(int32_t pathKind, int32_t ease1, int32_t ease2, int32_t d, int32_t e,
                                 const float eyeX[3], const float lookX[3],
                                 const float eyeY[3], const float lookY[3],
                                 const float eyeZ[3], const float lookZ[3],
                                 std::vector<d3dx::Vector3>* eyeKeys,
                                 std::vector<d3dx::Vector3>* lookKeys);

// The same from a parameter record.
bool GenerateCustomCameraMotion(const CustomCameraParameters& camera,
                                std::vector<d3dx::Vector3>* eyeKeys,
                                std::vector<d3dx::Vector3>* lookKeys);

}  // namespace korvel

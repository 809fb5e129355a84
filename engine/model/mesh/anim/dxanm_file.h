// The DXANM motion file (.anm): a keyframed animation set as bone records,
// followed by a displacement block, the motion length value and an optional
// sample block. All numbers little-endian, written field by field:
//
//   0   8  tag: "DXANM" and three zero bytes (read as a zero-terminated string)
//   8   4  int32 version, 103
//   12  8  float64 source ticks per second
//   20  4  int32 N, bone records
//   24  4  int32 callback keys of the set (no key data follows anywhere)
//   28  .. N records: name + zero byte (at most 259 characters), int32 S, R, T,
//          S x 16 (f32 time, x, y, z), R x 20 (f32 time, x, y, z, w), T x 16
//   then 36  9 x f32 displacement, +36 f32 motion length value,
//   +40 optionally 8 x {int32 sample value, 9 x f32 frame positions}.
//
// The reader takes the file as hostile: every count must be non-negative and
// fit in the bytes that are left, names are bounded, and a file that ends
// before the motion length value is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3dx/anim_set.h"

inline constexpr char kDxanmTag[] = "DXANM";
inline constexpr std::int32_t kDxanmVersion = 103;
// One sample step of the optional sample block: 1/48 s in single precision.
inline constexpr float kDxanmSampleStep = 0.020833334f;

struct DxanmBone {
  std::string name;
  std::vector<d3dx::KeyVector3> scale;
  std::vector<d3dx::KeyQuaternion> rotation;
  std::vector<d3dx::KeyVector3> translation;
};

struct DxanmSample {
  std::int32_t value = -1;  // -1: no sample
  float positions[9] = {};
};

struct DxanmMotion {
  double ticksPerSecond = 4800;
  std::int32_t callbackKeyCount = 0;
  std::vector<DxanmBone> bones;
  float displacement[9] = {};
  float length = 0;
  bool hasSamples = false;
  DxanmSample samples[8];

  // Hands the displacement block and the length value to a caller's outputs
  // (a null output is skipped).
  void CopyOutputs(float* displacementOut, float* lengthOut) const {
    if (displacementOut) std::memcpy(displacementOut, displacement, sizeof(displacement));
    if (lengthOut) *lengthOut = length;
  }
};

enum class DxanmStatus {
  kOk,
  kNotDxanm,    // the tag is not "DXANM" followed by a zero byte
  kBadVersion,  // the version is not 103
  kCorrupt,     // a count, name or size that the bytes do not hold
};

// The image's bytes for a motion (sample block only when hasSamples).
std::vector<std::uint8_t> WriteDxanmImage(const DxanmMotion& motion);

// Reads a DXANM image of `size` bytes into `out`; `maxBones` caps N (a file
// declaring more is corrupt). The sample block is not read.
DxanmStatus ReadDxanmImage(const void* data, std::size_t size, DxanmMotion& out,
                           int maxBones);

// True when the image holds the tag "DXANM" with its zero byte and version 103.
bool IsDxanmHeader(const void* data, std::size_t size);

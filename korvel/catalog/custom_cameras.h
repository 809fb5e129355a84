// Custom cameras: the user's camera moves, one 172-byte file each in the
// "cameradat" folder of the user data folder (five int32 then nineteen
// float64, no header). Each readable file becomes camera 10000 + i with a
// camera block and the eye and target key lists of its generated motion.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/content_tables.h"
#include "korvel/catalog/catalog_limits.h"
#include "platform/math/math.h"

using CameraKey = d3dx::Vector3;

// The fields of a custom-camera file, in file order.
struct CustomCameraFile {
  int32_t pathKind;    // 0 straight, 1 curve, other values an arc
  int32_t ease1;       // easing from start to middle
  int32_t ease2;       // easing from middle to end
  int32_t middleTime;  // ticks
  int32_t endTime;     // ticks
  double startEye[3], middleEye[3], endEye[3];
  double startTarget[3], middleTarget[3], endTarget[3];
  double fieldOfView;
};

// Decodes a file image; false unless it is exactly 172 bytes with times that
// are neither negative nor longer than the editor writes, finite points and a
// field of view within ±180 degrees.
bool DecodeCustomCameraFile(const uint8_t* image, size_t size, CustomCameraFile* out);

// The 172-byte image of a file, fields in file order.
std::array<uint8_t, kCustomCameraFileBytes> EncodeCustomCameraFile(const CustomCameraFile& file);
// Writes the file at path with its extension replaced by ".ccf" (an extension
// ".ccf" in other letter case is kept); the file is replaced only once the new
// one is complete. False when it cannot be written.
bool WriteCustomCameraFile(const std::filesystem::path& path, const CustomCameraFile& file);

struct CustomCamera {
  CameraBlock block{};
  std::string path;  // file path as found (CP932)
  CustomCameraFile file{};
  std::vector<CameraKey> eyeKeys;
  std::vector<CameraKey> targetKeys;
};

struct CustomCameraTable {
  std::vector<CustomCamera> cameras;   // camera i has number 10000 + i
  std::array<int32_t, kMaxCustomCameras> used{};
};

// The motion generator of custom cameras: path kind, the two easings, the
// frame steps of both segments (times / 4), the start, middle and end values
// of eye x and target x, eye y and target y, eye z and target z, and the two
// key lists to append to; false when it generated nothing. The scene code
// that owns the generator registers it; without one the key lists stay empty.
using CustomCameraMotionGenerator = bool (*)(int32_t pathKind, int32_t ease1, int32_t ease2, int32_t middleSteps,
                                             int32_t endSteps, const double* eyeX, const double* targetX,
                                             const double* eyeY, const double* targetY, const double* eyeZ,
                                             const double* targetZ, std::vector<CameraKey>* eyeKeys,
                                             std::vector<CameraKey>* targetKeys);
void SetCustomCameraMotionGenerator(CustomCameraMotionGenerator generator);
// Runs the registered generator on a camera's points with the given step
// counts of its two segments, appending to the key lists; false when no
// generator is registered or it generated nothing.
bool GenerateCustomCameraKeys(const CustomCameraFile& file, int32_t middleSteps, int32_t endSteps,
                              std::vector<CameraKey>* eyeKeys, std::vector<CameraKey>* targetKeys);

// Fills the camera block of a decoded file for index i.
CameraBlock MakeCustomCameraBlock(const CustomCameraFile& file, int index);

// Rereads every "*.ccf" file of the camera folder (sorted by name, at most
// 256) into the table; a file that cannot be read or is not exactly 172 bytes
// is skipped and takes no number. copyToEngine also writes each block into the engine's camera
// table at 10000 + i (after the catalogue was installed).
void LoadCustomCameras(CustomCameraTable& table, bool copyToEngine);

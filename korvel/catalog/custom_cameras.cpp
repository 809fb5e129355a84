/*
 * Reads, checks and writes the user's camera files and turns each into a numbered camera block
 * with generated eye and target keys. LoadCustomCameras drives the reading: a file's bytes are
 * decoded, then the block and the keys are made from the decoded fields. The keys come from a
 * generator kept in a file-wide pointer, so it has to be registered before the cameras are loaded.
 */
#include "korvel/catalog/custom_cameras.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/package/whole_file.h"
#include "engine/util/folders.h"
#include "korvel/catalog/user_files.h"
#include "platform/os/file_io.h"

namespace {

// Read at the moment keys are generated. Registering a generator later does not fill the lists of
// cameras already loaded; they need another LoadCustomCameras.
CustomCameraMotionGenerator g_generator = nullptr;

constexpr char kEyeFrame[] = "Cam_Ch_AC_005_null";
constexpr char kTargetFrame[] = "Cam_Ch_AC_005_null2";

// strncpy writes no NUL when the text fills its count, so the last byte stays zero from the memset
// and longer text is cut. fieldBytes must be at least 1.
void CopyText(char* field, size_t fieldBytes, const char* text) {
  std::memset(field, 0, fieldBytes);
  std::strncpy(field, text, fieldBytes - 1);
}

// The lists are emptied first because the generator appends. Its result is ignored: a camera
// without keys still stays in the table.
void Generate(CustomCamera& camera) {
  camera.eyeKeys.clear();
  camera.targetKeys.clear();
  const CustomCameraFile& f = camera.file;
  // Each division drops its own remainder: at 4 ticks a step, times of 30 and 30 give 7 and 7
  // steps, while the block's length stays 60 ticks.
  GenerateCustomCameraKeys(f, f.middleTime / kTicksPerCustomCameraStep, f.endTime / kTicksPerCustomCameraStep,
                           &camera.eyeKeys, &camera.targetKeys);
}

}  // namespace

bool GenerateCustomCameraKeys(const CustomCameraFile& f, int32_t middleSteps, int32_t endSteps,
                              std::vector<CameraKey>* eyeKeys, std::vector<CameraKey>* targetKeys) {
  if (g_generator == nullptr) return false;
  // Per axis: start, middle and end of the eye, and of the target.
  double eye[3][3], target[3][3];
  // The file groups values by point, the generator wants them by axis, so the indices swap:
  // middleEye[2] becomes eye[2][1].
  for (int axis = 0; axis < 3; ++axis) {
    eye[axis][0] = f.startEye[axis];
    eye[axis][1] = f.middleEye[axis];
    eye[axis][2] = f.endEye[axis];
    target[axis][0] = f.startTarget[axis];
    target[axis][1] = f.middleTarget[axis];
    target[axis][2] = f.endTarget[axis];
  }
  // Eye and target alternate axis by axis. All six arguments are plain double pointers, so the
  // compiler would not notice a wrong order.
  return g_generator(f.pathKind, f.ease1, f.ease2, middleSteps, endSteps, eye[0], target[0], eye[1], target[1],
                     eye[2], target[2], eyeKeys, targetKeys);
}

void SetCustomCameraMotionGenerator(CustomCameraMotionGenerator generator) { g_generator = generator; }

bool DecodeCustomCameraFile(const uint8_t* image, size_t size, CustomCameraFile* out) {
  if (image == nullptr || out == nullptr || size != kCustomCameraFileBytes) return false;
  // Five int32, then nineteen float64 from byte 20 (the struct aligns them differently).
  int32_t ints[5];
  double doubles[19];
  std::memcpy(ints, image, sizeof ints);
  std::memcpy(doubles, image + sizeof ints, sizeof doubles);
  // Filled as a local, so that *out keeps its old contents when a later check refuses the file.
  CustomCameraFile f{};
  f.pathKind = ints[0];
  f.ease1 = ints[1];
  f.ease2 = ints[2];
  f.middleTime = ints[3];
  f.endTime = ints[4];
  // The order must match the array in EncodeCustomCameraFile. Axis a of point p is double p * 3 +
  // a, so the last one, endTarget[2], is double 17 and the field of view follows at 18.
  double* points[6] = {f.startEye, f.middleEye, f.endEye, f.startTarget, f.middleTarget, f.endTarget};
  for (int p = 0; p < 6; ++p) {
    for (int axis = 0; axis < 3; ++axis) points[p][axis] = doubles[p * 3 + axis];
  }
  f.fieldOfView = doubles[18];
  // With neither time negative, their sum in MakeCustomCameraBlock is zero only when both are
  // zero.
  if (f.middleTime < 0 || f.endTime < 0 || f.middleTime > kMaxCustomCameraTicks || f.endTime > kMaxCustomCameraTicks)
    return false;
  // A NaN or infinite point would reach the engine camera's view matrix.
  for (double v : doubles)
    if (!std::isfinite(v)) return false;
  // Relies on the finite check before it: a NaN compares false here and would pass.
  if (std::fabs(f.fieldOfView) > kMaxCustomCameraFov) return false;
  *out = f;
  return true;
}

// Checks no ranges. The caller keeps the values within the limits of DecodeCustomCameraFile, since
// a file outside them is skipped on loading.
std::array<uint8_t, kCustomCameraFileBytes> EncodeCustomCameraFile(const CustomCameraFile& file) {
  const int32_t ints[5] = {file.pathKind, file.ease1, file.ease2, file.middleTime, file.endTime};
  double doubles[19];
  const double* points[6] = {file.startEye,    file.middleEye,    file.endEye,
                             file.startTarget, file.middleTarget, file.endTarget};
  for (int p = 0; p < 6; ++p) {
    for (int axis = 0; axis < 3; ++axis) doubles[p * 3 + axis] = points[p][axis];
  }
  doubles[18] = file.fieldOfView;
  std::array<uint8_t, kCustomCameraFileBytes> image{};
  // 5 * 4 + 19 * 8 = 172; adding a field to only one of the arrays stops the build.
  static_assert(sizeof ints + sizeof doubles == kCustomCameraFileBytes);
  std::memcpy(image.data(), ints, sizeof ints);
  std::memcpy(image.data() + sizeof ints, doubles, sizeof doubles);
  return image;
}

bool WriteCustomCameraFile(const std::filesystem::path& path, const CustomCameraFile& file) {
  if (path.empty()) return false;
  std::filesystem::path target = path;
  // An existing file's own ".CCF" stays: the same name never makes two files.
  std::string extension = target.extension().string();
  for (char& c : extension) c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
  // Only the last extension is swapped: "walk" and "walk.txt" both become "walk.ccf".
  if (extension != ".ccf") target.replace_extension(".ccf");
  const std::array<uint8_t, kCustomCameraFileBytes> image = EncodeCustomCameraFile(file);
  return os::WriteFileAtomic(target, image.data(), image.size());
}

CameraBlock MakeCustomCameraBlock(const CustomCameraFile& file, int index) {
  CameraBlock b{};
  b.number = kFirstCustomCameraNumber + index;
  b.length = file.middleTime + file.endTime;
  b.eyeMode = kCameraMotionFrame;
  b.targetMode = kCameraMotionFrame;
  CopyText(b.eyeFrame, sizeof b.eyeFrame, kEyeFrame);
  CopyText(b.targetFrame, sizeof b.targetFrame, kTargetFrame);
  b.customFactor = 1.0f;
  if (b.length == 0) {
    // No time to move in: a still camera at the start points.
    b.eyeMode = kCameraFixed;
    b.targetMode = kCameraFixed;
    for (int i = 0; i < 3; ++i) {
      b.fixedEye[i] = float(file.startEye[i]);
      b.fixedTarget[i] = float(file.startTarget[i]);
    }
  }
  return b;
}

void LoadCustomCameras(CustomCameraTable& table, bool copyToEngine) {
  // Numbers follow the position in the sorted list and are not kept across loads: with files a, b
  // and c, deleting a moves b from 10001 to 10000.
  table.cameras.clear();
  table.used.fill(0);
  const std::string folder = GetUserDataFolder() + "/cameradat";
  // Only files that can be read whole take a number, so that a damaged file
  // never leaves a camera with stale values behind a used flag.
  for (const std::string& path : ListUserFiles(folder, ".ccf", SIZE_MAX)) {
    // The limit counts loaded cameras, not files found, which is why the listing itself is
    // unlimited: skipped files use up none of the places.
    if (table.cameras.size() >= size_t(kMaxCustomCameras)) break;
    uint8_t image[kCustomCameraFileBytes];
    CustomCamera camera;
    if (ReadFileExact(path.c_str(), image, sizeof image) != S_OK ||
        !DecodeCustomCameraFile(image, sizeof image, &camera.file))
      continue;
    // Taken before the push_back, so the block number, the used flag and the array position agree.
    const int index = int(table.cameras.size());
    camera.path = path;
    camera.block = MakeCustomCameraBlock(camera.file, index);
    Generate(camera);
    table.used[size_t(index)] = 1;
    // Has to come before the push_back, which moves camera away.
    if (copyToEngine) SetCameraTableEntry(camera.block.number, camera.block);
    table.cameras.push_back(std::move(camera));
  }
}

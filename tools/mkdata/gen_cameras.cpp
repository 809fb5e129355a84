// The sample stage's camera set (set 0, files "Camera_St01"): the plain
// camera model "Camera_St01.x" and the moving one "Camera_St01_AC.x", whose
// frames are the eye and target points the catalogue's cameras name
// ("Cam_Ch_AC_001_null" and "..._null2" for camera 1, "_002_" for camera 2),
// and the motion "Camera_St01_AC_001.anm" that moves them: camera 1 swings
// slowly round the front of the stage, camera 2 rides in closer and higher.
// The plain model's frames "Cam_St01_001_null" and "..._null2" are the fixed
// front view of camera 3, whose motion is "Camera_St01_001.anm".
// The models hold frames only and carry a set at their rest pose, so their
// controllers have outputs for every frame a motion moves.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content_files.h"
#include "engine/model/mesh/dxanm_file.h"
#include "generators.h"
#include "material_files.h"

namespace mkdata {

namespace {

constexpr double kTicksPerSecond = 4800;
constexpr float kMotionSeconds = 4.0f;
constexpr int kKeys = 16;

struct CameraFrame {
  std::string name;
  d3dx::Vector3 rest;
};

std::string Num(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", static_cast<double>(v));
  return text;
}

// A frames-only text X model with a rest-pose set over its frames.
std::string CameraModel(const std::vector<CameraFrame>& frames) {
  std::string out = "xof 0303txt 0032\n\nFrame Scene_Root {\n";
  out += "  FrameTransformMatrix {\n    1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,"
         "0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000;;\n  }\n";
  for (const CameraFrame& f : frames) {
    out += "  Frame " + f.name + " {\n    FrameTransformMatrix {\n      ";
    out += "1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,"
           "0.000000," +
           Num(f.rest.x) + "," + Num(f.rest.y) + "," + Num(f.rest.z) + ",1.000000;;\n    }\n  }\n";
  }
  out += "}\n";
  out += "AnimationSet RestPose {\n";
  for (const CameraFrame& f : frames) {
    out += "  Animation {\n    {" + f.name + "}\n";
    out += "    AnimationKey { 0; 1; 0;4;1.000000,0.000000,0.000000,0.000000;;; }\n";
    out += "    AnimationKey { 1; 1; 0;3;1.000000,1.000000,1.000000;;; }\n";
    out += "    AnimationKey { 2; 1; 0;3;" + Num(f.rest.x) + "," + Num(f.rest.y) + "," + Num(f.rest.z) + ";;; }\n";
    out += "  }\n";
  }
  out += "}\n";
  return out;
}

// A frame moving along path(u), u from 0 to 1 over the motion.
template <class Path>
DxanmBone MovingFrame(const std::string& name, Path path) {
  DxanmBone bone;
  bone.name = name;
  const float end = static_cast<float>(kMotionSeconds * kTicksPerSecond);
  bone.scale = {{0, {1, 1, 1}}, {end, {1, 1, 1}}};
  bone.rotation = {{0, {0, 0, 0, 1}}, {end, {0, 0, 0, 1}}};
  for (int k = 0; k <= kKeys; ++k) {
    const float u = static_cast<float>(k) / kKeys;
    bone.translation.push_back({u * end, path(u)});
  }
  return bone;
}

}  // namespace

bool GenerateCameras(const std::filesystem::path& data, unsigned, std::string* error) {
  const std::vector<CameraFrame> moving = {{"Cam_Ch_AC_001_null", {0, 14, -70}},
                                           {"Cam_Ch_AC_001_null2", {0, 10, 0}},
                                           {"Cam_Ch_AC_002_null", {0, 16, -40}},
                                           {"Cam_Ch_AC_002_null2", {0, 12, 0}}};
  // The plain model: one fixed front view of the set.
  const std::vector<CameraFrame> plain = {{"Cam_St01_001_null", {0, 16, -60}}, {"Cam_St01_001_null2", {0, 10, 0}}};
  // Like every model, each has its (empty) material list and texture animation table.
  if (!WriteContentFile(data, "camera/Camera_St01.x", CameraModel(plain), error) ||
      !WriteMaterialFiles(data, "camera/Camera_St01", {}, error) ||
      !WriteContentFile(data, "camera/Camera_St01_AC.x", CameraModel(moving), error) ||
      !WriteMaterialFiles(data, "camera/Camera_St01_AC", {}, error))
    return false;

  DxanmMotion m;
  m.ticksPerSecond = kTicksPerSecond;
  m.bones.push_back(MovingFrame("Cam_Ch_AC_001_null", [](float u) {
    const float a = -0.6f + 1.2f * u;
    return d3dx::Vector3{70 * std::sin(a), 14, -70 * std::cos(a)};
  }));
  m.bones.push_back(MovingFrame("Cam_Ch_AC_001_null2", [](float) { return d3dx::Vector3{0, 10, 0}; }));
  m.bones.push_back(MovingFrame("Cam_Ch_AC_002_null", [](float u) {
    return d3dx::Vector3{8 * u, 16 + 6 * u, -40 + 15 * u};
  }));
  m.bones.push_back(MovingFrame("Cam_Ch_AC_002_null2", [](float) { return d3dx::Vector3{0, 12, 0}; }));
  // The motion length value counts seconds up to the last tick.
  m.length = static_cast<float>((kMotionSeconds * kTicksPerSecond - 1) / kTicksPerSecond);
  if (!WriteContentFile(data, "camera/Camera_St01_AC_001.anm", WriteDxanmImage(m), error)) return false;

  // The plain model's motion: its front view drifts a little closer.
  DxanmMotion front;
  front.ticksPerSecond = kTicksPerSecond;
  front.bones.push_back(MovingFrame("Cam_St01_001_null", [](float u) { return d3dx::Vector3{0, 16, -60 + 10 * u}; }));
  front.bones.push_back(MovingFrame("Cam_St01_001_null2", [](float) { return d3dx::Vector3{0, 10, 0}; }));
  front.length = m.length;
  return WriteContentFile(data, "camera/Camera_St01_001.anm", WriteDxanmImage(front), error);
}

}  // namespace mkdata

// The sample stages' camera sets (set n, files "Camera_StNN" with NN = n + 1,
// one per stage): the plain camera model "Camera_StNN.x" and the moving one
// "Camera_StNN_AC.x", whose frames are the eye and target points the
// catalogue's cameras name ("Cam_Ch_AC_001_null" and "..._null2" for the
// first moving camera, "_002_" and "_003_" for the others), and the motion
// "Camera_StNN_AC_001.anm" that moves them: one swings slowly round the front
// of the stage, one rides in closer and higher, one rises like a crane. The
// plain model's frames "Cam_StNN_001_null" and "..._null2" are the fixed
// front view of the set's middle camera, whose motion is "Camera_StNN_001.anm".
// The dancers face +z, towards the audience, so the cameras stand on that side.
// The models hold frames only and carry a set at their rest pose, so their
// controllers have outputs for every frame a motion moves.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/model/mesh/anim/dxanm_file.h"
#include "korvel/preview/preview_limits.h"
#include "tools/mkdata/files/content_files.h"
#include "tools/mkdata/files/material_files.h"
#include "tools/mkdata/generators.h"
#include "tools/mkdata/world/sample_cameras.h"
#include "tools/mkdata/world/sample_stages.h"

namespace mkdata {

namespace {

constexpr double kTicksPerSecond = 4800;
constexpr double kMotionSeconds = 4.0;
// The moving model runs on the stage's clock, slower than the editor's
// seconds: its four-second moves are written that much shorter, so that an
// item of the move's length takes the camera the whole way.
constexpr double kMovingSeconds = kMotionSeconds * korvel::kStageBaseSpeed;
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

// A frame moving along path(u), u from 0 to 1 over the motion, which lasts
// `seconds` on the clock the motion's model runs on.
template <class Path>
DxanmBone MovingFrame(const std::string& name, double seconds, Path path) {
  DxanmBone bone;
  bone.name = name;
  const float end = static_cast<float>(seconds * kTicksPerSecond);
  bone.scale = {{0, {1, 1, 1}}, {end, {1, 1, 1}}};
  bone.rotation = {{0, {0, 0, 0, 1}}, {end, {0, 0, 0, 1}}};
  for (int k = 0; k <= kKeys; ++k) {
    const float u = static_cast<float>(k) / kKeys;
    bone.translation.push_back({u * end, path(u)});
  }
  return bone;
}

// What differs between the stages' camera sets: how far the cameras stand.
struct CameraSetShape {
  float distance;  // of the front view
  float height;
};
constexpr CameraSetShape kSets[] = {{70, 14}, {85, 16}, {75, 13}};

std::string SetName(int set, const char* suffix) {
  char text[64];
  std::snprintf(text, sizeof text, "camera/Camera_St%02d%s", set + 1, suffix);
  return text;
}

bool WriteCameraSet(const std::filesystem::path& data, int set, std::string* error) {
  auto at = [set](int camera, float u) { return SampleCameraAt(set, camera, u); };
  const std::vector<CameraFrame> moving = {
      {"Cam_Ch_AC_001_null", at(1, 0).eye}, {"Cam_Ch_AC_001_null2", at(1, 0).target},
      {"Cam_Ch_AC_002_null", at(2, 0).eye}, {"Cam_Ch_AC_002_null2", at(2, 0).target},
      {"Cam_Ch_AC_003_null", at(3, 0).eye}, {"Cam_Ch_AC_003_null2", at(3, 0).target}};
  // The plain model: one fixed front view of the set.
  char plainEye[32], plainTarget[32];
  std::snprintf(plainEye, sizeof plainEye, "Cam_St%02d_001_null", set + 1);
  std::snprintf(plainTarget, sizeof plainTarget, "Cam_St%02d_001_null2", set + 1);
  const std::vector<CameraFrame> plain = {{plainEye, at(0, 0).eye}, {plainTarget, at(0, 0).target}};
  // Like every model, each has its (empty) material list and texture animation table.
  if (!WriteContentFile(data, SetName(set, ".x"), CameraModel(plain), error) ||
      !WriteMaterialFiles(data, SetName(set, ""), {}, error) ||
      !WriteContentFile(data, SetName(set, "_AC.x"), CameraModel(moving), error) ||
      !WriteMaterialFiles(data, SetName(set, "_AC"), {}, error))
    return false;

  DxanmMotion m;
  m.ticksPerSecond = kTicksPerSecond;
  for (int camera = 1; camera <= 3; ++camera) {
    char eye[32], target[32];
    std::snprintf(eye, sizeof eye, "Cam_Ch_AC_%03d_null", camera);
    std::snprintf(target, sizeof target, "Cam_Ch_AC_%03d_null2", camera);
    m.bones.push_back(MovingFrame(eye, kMovingSeconds, [&](float u) { return at(camera, u).eye; }));
    m.bones.push_back(MovingFrame(target, kMovingSeconds, [&](float u) { return at(camera, u).target; }));
  }
  // The motion length value counts seconds up to the last tick.
  m.length = static_cast<float>((kMovingSeconds * kTicksPerSecond - 1) / kTicksPerSecond);
  if (!WriteContentFile(data, SetName(set, "_AC_001.anm"), WriteDxanmImage(m), error)) return false;

  DxanmMotion front;
  front.ticksPerSecond = kTicksPerSecond;
  front.bones.push_back(MovingFrame(plainEye, kMotionSeconds, [&](float u) { return at(0, u).eye; }));
  front.bones.push_back(MovingFrame(plainTarget, kMotionSeconds, [&](float u) { return at(0, u).target; }));
  front.length = static_cast<float>((kMotionSeconds * kTicksPerSecond - 1) / kTicksPerSecond);
  return WriteContentFile(data, SetName(set, "_001.anm"), WriteDxanmImage(front), error);
}

}  // namespace

CameraPose SampleCameraAt(int set, int camera, float u) {
  const CameraSetShape shape = kSets[set >= 0 && set < kCameraSetCount ? set : 0];
  const float d = shape.distance, h = shape.height;
  switch (camera) {
    case 1: {  // swings slowly round the front of the stage
      const float a = -0.6f + 1.2f * u;
      return {{d * std::sin(a), h, d * std::cos(a)}, {0, 10, 0}};
    }
    case 2:  // rides in closer and higher, no closer than keeps the side dancers' reach in the picture
      return {{2 * u, h + 2 + 5 * u, d * 0.8f - d * 0.08f * u}, {0, 11, 0}};
    case 3: {  // rises like a crane from low in front to high above, looking down
      const float a = 0.05f + 0.8f * u;  // elevation, radians
      return {{0, 4 + d * 0.95f * std::sin(a), d * 0.95f * std::cos(a)}, {0, 9 - 5 * u, 0}};
    }
    default:  // the plain model's front view drifts a little closer
      return {{0, h + 2, d * 0.86f - d * 0.14f * u}, {0, 10, 0}};
  }
}

bool GenerateCameras(const std::filesystem::path& data, unsigned, std::string* error) {
  for (int set = 0; set < kCameraSetCount; ++set)
    if (!WriteCameraSet(data, set, error)) return false;
  return true;
}

}  // namespace mkdata

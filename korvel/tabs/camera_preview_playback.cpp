/*
 * Turns a custom camera move into eye and target keys and plays them back one frame per call,
 * beside an editor camera that can go home or save and restore its view. Start sets the length and
 * fills both key lists. Step then shows the key at the counter and advances, until the counter
 * passes the length and playback wraps to 0 or stops.
 */
#include "korvel/tabs/camera_preview_playback.h"

#include <algorithm>

#include "korvel/preview/preview_limits.h"
#include "korvel/scene/custom_camera_motion.h"

namespace korvel::tabs {
namespace {

void Copy(const double* from, double* to) { std::copy(from, from + 3, to); }

d3dx::Vector3 Point(const double* p) {
  return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

}  // namespace

void EditorCamera::GoHome() {
  Copy(kHomeEye, eye);
  Copy(kHomeTarget, target);
}

void EditorCamera::Save() {
  Copy(eye, savedEye);
  Copy(target, savedTarget);
}

void EditorCamera::Restore() {
  Copy(savedEye, eye);
  Copy(savedTarget, target);
}

void CameraPreviewPlayback::Start(const CustomCameraFile& f, int ticksPerFrame, int startFrame) {
  if (ticksPerFrame <= 0) ticksPerFrame = 4;
  // Each leg is cut to whole frames by itself: at 4 ticks per frame, times of 7 and 7 give 1 + 1 =
  // 2 frames, not 3.
  const int first = std::max(0, f.middleTime) / ticksPerFrame;
  const int second = std::max(0, f.endTime) / ticksPerFrame;
  m_length = first + second;
  m_playing = true;
  SetCounter(startFrame);
  m_eyeKeys.clear();
  m_targetKeys.clear();
  if (m_length != 0) {
    // The generator takes its points by axis, so eye[0] holds the x of start, middle and end.
    double eye[3][3], look[3][3];
    for (int a = 0; a < 3; ++a) {
      eye[a][0] = f.startEye[a];
      eye[a][1] = f.middleEye[a];
      eye[a][2] = f.endEye[a];
      look[a][0] = f.startTarget[a];
      look[a][1] = f.middleTarget[a];
      look[a][2] = f.endTarget[a];
    }
    GenerateCustomCameraMotion(f.pathKind, f.ease1, f.ease2, first, second, eye[0], look[0], eye[1], look[1], eye[2],
                               look[2], &m_eyeKeys, &m_targetKeys);
  }
  if (m_eyeKeys.empty() || m_targetKeys.empty()) {
    // A still camera, or a move the generator refused: the start points.
    m_eyeKeys.assign(1, Point(f.startEye));
    m_targetKeys.assign(1, Point(f.startTarget));
  }
}

bool CameraPreviewPlayback::Step(bool repeat, PreviewFrame* shown) {
  // The counter equal to the length is still shown, so a move of length 50 shows frames 0 to 50.
  if (m_counter > m_length) {
    m_counter = 0;
    if (!repeat) {
      Stop();
      return false;
    }
  }
  if (m_eyeKeys.empty()) {
    Stop();
    return false;
  }
  // A key list shorter than the move shows its last key to the end.
  const std::size_t last = std::min(m_eyeKeys.size(), m_targetKeys.size()) - 1;
  const std::size_t k = std::min(static_cast<std::size_t>(m_counter), last);
  if (shown) *shown = {m_counter, m_eyeKeys[k], m_targetKeys[k]};
  ++m_counter;
  return true;
}

}  // namespace korvel::tabs

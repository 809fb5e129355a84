#include "korvel/tabs/camera/camera_preview_playback.h"

#include <algorithm>
#include <array>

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
  const int first = std::max(0, f.middleTime) / ticksPerFrame;
  const int second = std::max(0, f.endTime) / ticksPerFrame;
  m_length = first + second;
  m_playing = true;
  SetCounter(startFrame);
  m_eyeKeys.clear();
  m_targetKeys.clear();
  CustomCameraParameters points;
  const std::array<uint8_t, kCustomCameraFileBytes> image = EncodeCustomCameraFile(f);
  if (m_length != 0 && ReadCustomCameraParameters(image.data(), image.size(), &points)) {
    // One key per project frame, not per step of the timeline's motion.
    points.d = first;
    points.e = second;
    GenerateCustomCameraMotion(points, &m_eyeKeys, &m_targetKeys);
  }
  if (m_eyeKeys.empty() || m_targetKeys.empty()) {
    // A still camera, or a move the generator refused: the start points.
    m_eyeKeys.assign(1, Point(f.startEye));
    m_targetKeys.assign(1, Point(f.startTarget));
  }
}

bool CameraPreviewPlayback::Step(bool repeat, PreviewFrame* shown) {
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

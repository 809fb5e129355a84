#pragma once
// The custom-camera editor's preview without its window: the editor camera
// (its eye and target, the copy from before playback) and the playback of the
// designed move, one key per project frame, with pause, rewind and repeat.
#include <vector>

#include "korvel/catalog/custom_cameras.h"
#include "platform/math/math.h"

namespace korvel::tabs {

// The editor's own eye and target, and where they were before the last
// playback or mouse move.
struct EditorCamera {
  double eye[3] = {0.0, 16.0, 30.0};
  double target[3] = {0.0, 10.0, 0.0};
  double savedEye[3] = {0.0, 16.0, 30.0};
  double savedTarget[3] = {0.0, 10.0, 0.0};

  // Eye (0, 16, 30), target (0, 10, 0).
  void GoHome();
  void Save();
  void Restore();
};

// One shown frame of the move.
struct PreviewFrame {
  int frame = 0;
  d3dx::Vector3 eye{};
  d3dx::Vector3 target{};
};

class CameraPreviewPlayback {
 public:
  bool IsPlaying() const { return m_playing; }
  int Counter() const { return m_counter; }
  int Length() const { return m_length; }
  bool HasKeys() const { return !m_eyeKeys.empty(); }

  // Builds the keys of the camera with its durations in frames of
  // ticksPerFrame ticks (a still camera: the start points alone) and plays
  // from startFrame.
  void Start(const CustomCameraFile& camera, int ticksPerFrame, int startFrame);
  // Ends playing; the counter and the keys stay (a pause).
  void Stop() { m_playing = false; }
  void SetCounter(int frame) { m_counter = frame < 0 ? 0 : frame; }

  // One frame: past the end the counter goes back to 0 and, without repeat,
  // playback stops and nothing is shown (false); otherwise the key at the
  // counter is shown and the counter moves on (true).
  bool Step(bool repeat, PreviewFrame* shown);

 private:
  bool m_playing = false;
  int m_counter = 0;
  int m_length = 0;
  std::vector<d3dx::Vector3> m_eyeKeys;
  std::vector<d3dx::Vector3> m_targetKeys;
};

}  // namespace korvel::tabs

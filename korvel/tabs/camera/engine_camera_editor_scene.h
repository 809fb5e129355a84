#pragma once
// The custom-camera editor's engine calls in the program: the engine camera,
// the application's preview camera switches, the window slots, the project's
// characters (posed by the timeline's character motion) and the tab preview.
#include <functional>

#include "korvel/tabs/camera/camera_editor_session.h"

namespace korvel::timeline {
class CEditData;
class CharacterMotion;
}  // namespace korvel::timeline

namespace korvel::tabs {

class EngineCameraEditorScene : public CameraEditorScene {
 public:
  // Any may be null or empty: the characters then keep their pose and stand
  // at the project's initial places.
  EngineCameraEditorScene(timeline::CharacterMotion* motion, const timeline::CEditData* project,
                          std::function<int()> currentPosition)
      : m_motion(motion), m_project(project), m_currentPosition(std::move(currentPosition)) {}

  void GetCamera(double eye[3], double target[3], double* fov) override;
  void SetCamera(const double eye[3], const double target[3]) override;
  void SetFieldOfView(double degrees) override;
  bool IsCameraLocked() override;
  void SetCameraLocked(bool locked) override;
  void SetScenePreviewFlag(bool on) override;
  bool IsMainViewActive() override;
  void SetMainViewActive(bool active) override;
  bool IsCharacterShown(int c) override;
  void GetCharacterOffsets(int c, float place[3], float turn[3]) override;
  void SetCharacterOffsets(int c, const float place[3], const float turn[3]) override;
  void GetCharacterBase(int c, double place[3], double* direction) override;
  void SetCharacterView(int c, int view) override;
  void PoseCharacterAtCurrentPosition(int c) override;
  void SetPlaceholderOffsets(const float place[3], const float turn[3]) override;
  void BeginPreview(void* window) override;
  void EndPreview() override;
  void RenderPreview() override;

 private:
  int CurrentPosition() const { return m_currentPosition ? m_currentPosition() : 0; }

  timeline::CharacterMotion* m_motion;
  const timeline::CEditData* m_project;
  std::function<int()> m_currentPosition;
  void* m_window = nullptr;
};

}  // namespace korvel::tabs

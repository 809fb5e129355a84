#pragma once
// The custom-camera editor's hold on the scene while it is open: it takes the
// engine camera over (the timeline's cameras leave it alone), draws the
// project's characters posed at the current position in its own preview
// (window slot 1) through the editor camera, stops the main preview from
// presenting, and lets its character rows shift and turn the characters in
// the preview only. Closing gives every one of these back as it was.
#include "korvel/tabs/camera/camera_preview_playback.h"
#include "korvel/tabs/camera/custom_camera_editor_model.h"

namespace korvel::tabs {

// The engine as the editor reaches it; the program passes the real one,
// tests a recorder.
class CameraEditorScene {
 public:
  virtual ~CameraEditorScene() = default;
  // The engine camera's position, look-at point and field of view.
  virtual void GetCamera(double eye[3], double target[3], double* fov) = 0;
  // Position and look-at point (the view rebuilt with up (0, 1, 0)).
  virtual void SetCamera(const double eye[3], const double target[3]) = 0;
  virtual void SetFieldOfView(double degrees) = 0;
  // The preview camera switch: while on, the timeline's cameras do not move
  // the engine camera.
  virtual bool IsCameraLocked() = 0;
  virtual void SetCameraLocked(bool locked) = 0;
  // The tab preview draws the project's characters instead of its own model.
  virtual void SetScenePreviewFlag(bool on) = 0;
  // Whether the main preview's window slot presents.
  virtual bool IsMainViewActive() = 0;
  virtual void SetMainViewActive(bool active) = 0;
  // Character c (0..2): loaded and shown; its instance offsets (place and
  // turn); the place and direction the project gives it now; the view its
  // instances draw in; its pose at the timeline's current position.
  virtual bool IsCharacterShown(int c) = 0;
  virtual void GetCharacterOffsets(int c, float place[3], float turn[3]) = 0;
  // Sets the offsets; the turn replaces the instance's rotation.
  virtual void SetCharacterOffsets(int c, const float place[3], const float turn[3]) = 0;
  virtual void GetCharacterBase(int c, double place[3], double* direction) = 0;
  virtual void SetCharacterView(int c, int view) = 0;
  virtual void PoseCharacterAtCurrentPosition(int c) = 0;
  // The tab preview's stand-in dancer, shown when no character is.
  virtual void SetPlaceholderOffsets(const float place[3], const float turn[3]) = 0;
  // The tab preview's scene in window slot 1, presenting into window; its end.
  virtual void BeginPreview(void* window) = 0;
  virtual void EndPreview() = 0;
  // One engine tick without rendering, then slot 1 rendered and presented.
  virtual void RenderPreview() = 0;
};

class CameraEditorSession {
 public:
  CameraEditorSession(CameraEditorScene& scene, CustomCameraEditorModel& model) : m_scene(scene), m_model(model) {}
  ~CameraEditorSession() { Close(); }
  CameraEditorSession(const CameraEditorSession&) = delete;
  CameraEditorSession& operator=(const CameraEditorSession&) = delete;

  // Takes the scene over and starts the preview in window (the preview
  // widget's present target). The editor camera starts where the engine
  // camera is; the engine camera takes the field of view the field shows.
  // Fills the character rows of the shown characters.
  void Open(void* window);
  // Gives everything back; nothing when not open.
  void Close();
  bool IsOpen() const { return m_open; }

  // Whether a character row can be edited: rows of characters that are not
  // shown are not, except the first while no character is, which moves the
  // stand-in dancer.
  bool IsRowEnabled(int row) const;
  // The row's fields onto its character (or the stand-in dancer) in the preview.
  void ApplyCharacterRow(int row);

  EditorCamera& Camera() { return m_camera; }
  CameraPreviewPlayback& Playback() { return m_playback; }
  // The editor camera into the engine camera.
  void PushCameraToEngine();
  // The field of view field into the engine camera.
  void PushFieldOfView();
  // One idle step: a playing move shows its next frame (eye and target follow
  // it), else the editor camera goes to the engine; then the preview renders.
  // The frame shown, if any.
  bool Idle(PreviewFrame* shown);

 private:
  CameraEditorScene& m_scene;
  CustomCameraEditorModel& m_model;
  EditorCamera m_camera;
  CameraPreviewPlayback m_playback;
  bool m_open = false;
  bool m_wasLocked = false;
  bool m_mainWasActive = false;
  double m_savedEye[3] = {}, m_savedTarget[3] = {}, m_savedFov = 40.0;
  bool m_noCharacterShown = true;
  bool m_shown[3] = {};
  float m_savedPlace[3][3] = {}, m_savedTurn[3][3] = {};
  double m_basePlace[3][3] = {}, m_baseDirection[3] = {};
};

}  // namespace korvel::tabs

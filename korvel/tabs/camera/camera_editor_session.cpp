/*
 * Lends the engine's scene to the custom-camera editor and takes it back. Open saves the scene's
 * camera, lock, offsets and view state before it changes them, and Close writes those saved values
 * back. In between, edits to the character rows reach the scene through ApplyCharacterRow, and
 * Idle carries the camera from playback or the editor into the engine on every step.
 */
#include "korvel/tabs/camera/camera_editor_session.h"

#include <algorithm>

namespace korvel::tabs {
namespace {

// The view the editor's preview draws in; the main preview's is 0.
constexpr int kEditorView = 1;
constexpr int kMainView = 0;

void Copy(const d3dx::Vector3& v, double* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

}  // namespace

void CameraEditorSession::Open(void* window) {
  // A second Open would otherwise save the editor's own camera and lock as the state to give back.
  if (m_open) return;
  m_open = true;
  m_scene.GetCamera(m_savedEye, m_savedTarget, &m_savedFov);
  std::copy(m_savedEye, m_savedEye + 3, m_camera.eye);
  std::copy(m_savedTarget, m_savedTarget + 3, m_camera.target);
  m_camera.Save();
  m_wasLocked = m_scene.IsCameraLocked();
  m_mainWasActive = m_scene.IsMainViewActive();
  m_scene.SetScenePreviewFlag(true);
  m_scene.SetCameraLocked(true);
  m_noCharacterShown = true;
  for (int c = 0; c < 3; ++c) {
    m_scene.GetCharacterOffsets(c, m_savedPlace[c], m_savedTurn[c]);
    m_scene.GetCharacterBase(c, m_basePlace[c], &m_baseDirection[c]);
    m_shown[c] = m_scene.IsCharacterShown(c);
    if (m_shown[c]) {
      // Rows start from the project's own placement, so applying them unchanged moves a character
      // only by what rounding to the fields' units drops.
      m_model.SetCharacterRow(c, m_basePlace[c], m_baseDirection[c]);
      m_noCharacterShown = false;
    }
  }
  m_scene.BeginPreview(window);
  for (int c = 0; c < 3; ++c) {
    m_scene.PoseCharacterAtCurrentPosition(c);
    m_scene.SetCharacterView(c, kEditorView);
  }
  m_scene.SetMainViewActive(false);
  // The preview shows at once what a save would store.
  PushFieldOfView();
  PushCameraToEngine();
  for (int row = 0; row < 3; ++row) ApplyCharacterRow(row);
}

// The destructor ends here too, so the scene must outlive the session.
void CameraEditorSession::Close() {
  if (!m_open) return;
  m_open = false;
  m_playback.Stop();
  for (int c = 0; c < 3; ++c) {
    m_scene.SetCharacterView(c, kMainView);
    m_scene.SetCharacterOffsets(c, m_savedPlace[c], m_savedTurn[c]);
  }
  m_scene.EndPreview();
  m_scene.SetScenePreviewFlag(false);
  m_scene.SetCameraLocked(m_wasLocked);
  m_scene.SetCamera(m_savedEye, m_savedTarget);
  m_scene.SetFieldOfView(m_savedFov);
  m_scene.SetMainViewActive(m_mainWasActive);
}

bool CameraEditorSession::IsRowEnabled(int row) const {
  if (row < 0 || row > 2) return false;
  return m_shown[row] || (row == 0 && m_noCharacterShown);
}

void CameraEditorSession::ApplyCharacterRow(int row) {
  if (!m_open || row < 0 || row > 2) return;
  double place[3], direction = 0;
  if (m_noCharacterShown) {
    m_model.CharacterRow(0, place, &direction);
    float offset[3], turn[3] = {0, static_cast<float>(direction - m_baseDirection[0]), 0};
    for (int a = 0; a < 3; ++a) offset[a] = static_cast<float>(place[a] - m_basePlace[0][a]);
    m_scene.SetPlaceholderOffsets(offset, turn);
    return;
  }
  if (!m_shown[row]) return;
  m_model.CharacterRow(row, place, &direction);
  float offset[3], turn[3] = {0, static_cast<float>(direction), 0};
  // The saved offset is added because the field holds a final place: with base 2.0, saved offset
  // 0.5 and field 3.0, the new offset is 1.5.
  for (int a = 0; a < 3; ++a) offset[a] = static_cast<float>(place[a] - m_basePlace[row][a] + m_savedPlace[row][a]);
  m_scene.SetCharacterOffsets(row, offset, turn);
}

void CameraEditorSession::PushCameraToEngine() { m_scene.SetCamera(m_camera.eye, m_camera.target); }

void CameraEditorSession::PushFieldOfView() { m_scene.SetFieldOfView(m_model.FieldOfView()); }

bool CameraEditorSession::Idle(PreviewFrame* shown) {
  PreviewFrame frame;
  bool showed = false;
  if (m_playback.IsPlaying()) {
    showed = m_playback.Step(m_model.repeat, &frame);
    if (showed) {
      Copy(frame.eye, m_camera.eye);
      Copy(frame.target, m_camera.target);
    }
  }
  // This runs even when Step shows nothing, so after a move ends the preview keeps drawing from
  // the last frame copied into m_camera.
  PushCameraToEngine();
  m_scene.RenderPreview();
  if (showed && shown) *shown = frame;
  return showed;
}

}  // namespace korvel::tabs

#include "korvel/tabs/project/character_thumbnail.h"

namespace korvel::tabs {
namespace {

// Puts back what the render borrowed, in the reverse order, whichever way
// the render ends.
class BorrowedState {
 public:
  BorrowedState(korvel::timeline::CEditData& project, ThumbnailRenderPort& port)
      : m_project(project), m_port(port), m_previewWas(project.IsPreviewEnabled()) {
    if (!m_previewWas) m_project.SetPreviewOption(1);
  }
  ~BorrowedState() {
    if (m_inView) m_port.ShowInThumbnailView(m_slot, false);
    if (m_cameraTaken) {
      m_port.SetPreviewCamera(m_cameraFlag);
      if (m_cameraSaved) m_port.RestoreCamera();
    }
    if (m_viewRegistered) m_port.EndThumbnailView();
    if (!m_previewWas) m_project.SetPreviewOption(0);
  }
  BorrowedState(const BorrowedState&) = delete;
  BorrowedState& operator=(const BorrowedState&) = delete;

  void ViewRegistered() { m_viewRegistered = true; }
  void TakeCamera() {
    m_cameraFlag = m_port.IsPreviewCameraSet();
    if (m_cameraFlag) {
      m_port.SaveCamera();
      m_cameraSaved = true;
    }
    m_port.SetPreviewCamera(false);
    m_cameraTaken = true;
  }
  void ShowInView(int slot) {
    m_slot = slot;
    m_port.ShowInThumbnailView(slot, true);
    m_inView = true;
  }
  // The frames are drawn: the character and the camera go back before the
  // picture is copied, as the scene refresh after them needs them.
  void GiveBackScene() {
    if (m_inView) m_port.ShowInThumbnailView(m_slot, false);
    m_inView = false;
    if (m_cameraTaken) {
      m_port.SetPreviewCamera(m_cameraFlag);
      if (m_cameraSaved) m_port.RestoreCamera();
    }
    m_cameraTaken = false;
  }

 private:
  korvel::timeline::CEditData& m_project;
  ThumbnailRenderPort& m_port;
  const int m_previewWas;
  bool m_viewRegistered = false;
  bool m_cameraTaken = false;
  bool m_cameraFlag = false;
  bool m_cameraSaved = false;
  bool m_inView = false;
  int m_slot = 0;
};

}  // namespace

bool RenderCharacterThumbnail(int slot, korvel::timeline::CEditData& project, ThumbnailRenderPort& port,
                              gfx::Image* out) {
  if (!out) return false;
  BorrowedState borrowed(project, port);
  if (!port.BeginThumbnailView(slot)) {
    // The registration may have been made before the chain was missed.
    borrowed.ViewRegistered();
    return false;
  }
  borrowed.ViewRegistered();
  borrowed.TakeCamera();
  borrowed.ShowInView(slot);
  port.RenderThumbnailFrames();
  borrowed.GiveBackScene();
  port.RefreshCurrentPositionKeepFocus();
  gfx::Image picture;
  if (!port.CopyThumbnail(&picture) || picture.Empty()) return false;
  *out = std::move(picture);
  return true;
}

}  // namespace korvel::tabs

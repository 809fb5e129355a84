/*
 * Answers the preview's requests straight from the application object's members. Locks and
 * catalogue are handed out as pointers into that object, so it must outlive this host and every
 * pointer taken from it.
 */
#include "korvel/shell/app_preview_host.h"

#include "korvel/shell/korvel_app.h"

namespace korvel::shell {

CCritSec* AppPreviewHost::SceneLock() { return &m_app.SceneLock; }
CCritSec* AppPreviewHost::FrameLock() { return &m_app.FrameLock; }
int32_t AppPreviewHost::PreviewCameraMode() { return m_app.PreviewCamera.PreviewCameraMode; }
const ContentCatalog* AppPreviewHost::Catalog() { return &m_app.GetContentCatalog(); }
int32_t AppPreviewHost::CameraScenePreviewFlag() { return m_app.PreviewCamera.CameraScenePreviewFlag; }
bool AppPreviewHost::IsCameraChangePending() { return m_app.PreviewCamera.PendingCameraChange != 0; }

void AppPreviewHost::SetPendingCamera(const CameraState& camera) {
  m_app.PreviewCamera.PendingCamera = camera;
  // Raised after the camera is stored; a later call overwrites a camera still pending.
  m_app.PreviewCamera.PendingCameraChange = 1;
}

void AppPreviewHost::FreeMotionBuffers() { m_app.RemoveAllMotBuffers(); }

}  // namespace korvel::shell

#pragma once
// The application object's side of what the scene operations and the preview
// frame ask (korvel::PreviewHost): its scene and frame locks, the preview
// camera hand-over block, the catalogue and the motion buffers. The program's
// host derives from it and answers the sections of the later layers.
#include "korvel/preview/preview_host.h"

class CTevoraKorvelApp;

namespace korvel::shell {

class AppPreviewHost : public korvel::PreviewHost {
 public:
  explicit AppPreviewHost(CTevoraKorvelApp& app) : m_app(app) {}

  CCritSec* SceneLock() override;
  CCritSec* FrameLock() override;
  int32_t PreviewCameraMode() override;
  const ContentCatalog* Catalog() override;
  int32_t CameraScenePreviewFlag() override;
  bool IsCameraChangePending() override;
  void SetPendingCamera(const CameraState& camera) override;
  void FreeMotionBuffers() override;

 protected:
  CTevoraKorvelApp& App() { return m_app; }

 private:
  CTevoraKorvelApp& m_app;
};

}  // namespace korvel::shell

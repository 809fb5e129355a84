#include "korvel/shell/preview_link.h"

#include <cstdlib>
#include <utility>

#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/view_slots.h"
#include "engine/runtime/engine_startup.h"
#include "engine/sound/sound_system.h"
#include "engine/util/trace.h"
#include "korvel/catalog/catalog_install.h"
#include "korvel/catalog/custom_cameras.h"
#include "korvel/media/media_player.h"
#include "korvel/preview/character_thumbnail_view.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/event_movies.h"
#include "korvel/preview/fixed_camera.h"
#include "korvel/preview/idle_frame.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/preview/preview_host.h"
#include "korvel/preview/stage_scene.h"
#include "korvel/preview/tab_preview.h"
#include "korvel/scene/custom_camera_motion.h"
#include "korvel/shell/app_preview_host.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/shell/main_frame.h"
#include "korvel/shell/preview_start_settings.h"
#include "korvel/shell/shell_limits.h"
#include "platform/gfx/start_draw_recorder.h"
#include "platform/os/message_box.h"

namespace korvel::shell {

namespace {

constexpr int kPreviewSlot = 0;
constexpr int kThumbnailSlot = 1;
// The name the failure of the device is reported by.
constexpr const char* kDeviceUnavailableName = "D3DERR_NOTAVAILABLE";
bool g_deviceStarted = false;

std::function<void(int)>& PreviewFailureExit() {
  static std::function<void(int)> exit = [](int code) { std::exit(code); };
  return exit;
}

void EndAfterPreviewFailure() {
  if (PreviewFailureExit()) PreviewFailureExit()(kPreviewStartFailureExitCode);
}

// The idle pump's view of the program: the timeline view answers whether it
// exists (and the preview draws only once the device is up), its update flag
// and the position refresh. Without the view's answers the preview itself
// stands in for it: once the device exists every idle call renders a frame,
// with updates on.
class AppIdleFrameHost : public korvel::IdleFrameHost {
 public:
  explicit AppIdleFrameHost(EditorWindowsAccess* windows) : m_windows(windows) {}

  bool IsMainWindowMinimized() override { return false; }  // OnIdle pauses while minimised
  bool TimelineViewExists() override { return g_deviceStarted && (!m_windows || m_windows->TimelineViewExists()); }
  int32_t PreviewCameraMode() override {
    CTevoraKorvelApp* app = GetKorvelApp();
    return app ? app->PreviewCamera.PreviewCameraMode : 0;
  }
  bool TakePendingCamera(CameraState* out) override {
    CTevoraKorvelApp* app = GetKorvelApp();
    if (!app || !app->PreviewCamera.PendingCameraChange) return false;
    app->PreviewCamera.PendingCameraChange = 0;
    *out = app->PreviewCamera.PendingCamera;
    return true;
  }
  int32_t IsUpdateEnabled() override { return !m_windows || m_windows->IsUpdateEnabled() ? 1 : 0; }
  void SetUpdateEnabled(int32_t flag) override {
    if (m_windows) m_windows->SetUpdateEnabled(flag != 0);
  }
  void PoseSceneAtCurrentPosition() override {
    if (m_windows) m_windows->PoseSceneAtCurrentPosition();
  }
  void RefreshCurrentPositionKeepFocus() override {
    if (m_windows) m_windows->RefreshCurrentPositionKeepFocus();
  }
  void UpdateToolbarStates() override {
    if (CMainFrame* frame = GetMainFrame()) frame->UpdateToolbarStates();
  }
  // The timeline view's frame step once it has one; until then a bare tick.
  void RenderPreviewFrame() override {
    if (!m_windows || !m_windows->RenderPreviewFrame()) korvel::RunPreviewEngineTick();
    // The first preview frame is drawn: the start's links and draws are all
    // made, and a recording of them ends.
    gfx::FinishStartDrawRecording();
  }
  void Sleep(uint32_t) override {}

 private:
  EditorWindowsAccess* m_windows;
};

bool StartPreviewDevice(ViewWindow window, const std::function<korvel::PreviewHost*()>& programHost) {
  CTevoraKorvelApp* app = GetKorvelApp();
  if (!app || !window || g_deviceStarted) return g_deviceStarted;
  korvel::PreviewHost* host = programHost ? programHost() : nullptr;
  if (!host) {
    static AppPreviewHost* appHost = nullptr;
    if (!appHost) appHost = new AppPreviewHost(*app);
    host = appHost;
  }
  korvel::SetPreviewHost(host);
  MultiSampleCapsRecord caps;
  CheckMultiSample(&caps);
  SetBackBufferSize(kPreviewWidth, kPreviewHeight);
  SetRenderSize(kPreviewWidth, kPreviewHeight);
  korvel::PrepareCharacterThumbnailSlot();
  if (InitDirect3D(window, nullptr, 0) != 1) {
    // A preview that cannot start ends the editor, with a code that says so.
    EngineTrace("the preview device could not be started\n");
    korvel::SetPreviewHost(nullptr);
    os::ShowMessageBox(kDeviceUnavailableName, "", os::MB_OK);
    EndAfterPreviewFailure();
    return false;
  }
  g_deviceStarted = true;
  // The music plays through the engine's mixer with the sound slots: one
  // mixer and one clock for the music and the sound events.
  korvel::SetMediaOutputDevice(GetSoundDevice());
  ApplyPreviewStartSettings(kEditorKeyPath);
  if (!AllocPreviewEffectBuffers()) {
    EndAfterPreviewFailure();
    return false;
  }
  korvel::InstallCatalogSceneSteps();
  InstallCatalog(app->GetContentCatalog());
  {
    // A new project looks through the plain view until a camera item is
    // chosen.
    CCritSecLock scene(&app->SceneLock);
    korvel::ResetFixedCamera();
    korvel::UpdateSceneCamera();
  }
  korvel::InitPreviewWindow(kPreviewSlot);
  korvel::RegisterPreviewWindowCallbacks(window);
  // The tab pages' thumbnail window draws through slot 1 from now on; the
  // catalogue is in the engine, so the motion buffers it was read from go.
  if (!korvel::InitThumbnailWindow(kThumbnailSlot)) EngineTrace("the thumbnail window slot has no back buffer\n");
  korvel::SetTabPreviewReady();
  // The faces, the user's own among them, into the engine's face table.
  LoadFaceList(app->GetContentCatalog());
  return true;
}

}  // namespace

void AddPreviewServices(ShellServices& services, std::function<ViewWindow()> previewWindow,
                        std::function<korvel::PreviewHost*()> programHost, EditorWindowsAccess* windows) {
  SetCustomCameraMotionGenerator(&korvel::GenerateCustomCameraMotion);
  services.startPreviewDevice = [previewWindow = std::move(previewWindow), programHost = std::move(programHost)] {
    return StartPreviewDevice(previewWindow ? previewWindow() : nullptr, programHost);
  };
  services.runIdleFrame = [windows] {
    static AppIdleFrameHost host(windows);
    korvel::RunIdleFrame(host);
  };
  services.isPreviewSlotActive = [] { return g_deviceStarted && IsViewActive(kPreviewSlot); };
  services.getCharacterGlobalScale = [](int slot, float out[3]) {
    d3dx::Vector3 scale{1, 1, 1};
    korvel::GetCharacterGlobalScale(&scale, slot);
    out[0] = scale.x;
    out[1] = scale.y;
    out[2] = scale.z;
  };
}

void SetPreviewFailureExit(std::function<void(int exitCode)> exit) { PreviewFailureExit() = std::move(exit); }

void ShutdownPreviewDevice() {
  if (!g_deviceStarted) return;
  // Every video player ends with the view, before the device its textures are on.
  korvel::ReleaseAllMovies();
  FreeEffectBuffers();
  // Music open on the engine's mixer is closed before the mixer goes.
  korvel::SetMediaOutputDevice(nullptr);
  ShutdownEngine();
  korvel::SetPreviewHost(nullptr);
  g_deviceStarted = false;
}

}  // namespace korvel::shell

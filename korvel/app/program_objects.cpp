#include "korvel/app/program_objects.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "korvel/app/movie_output_link.h"
#include "korvel/movie_ui/encoder_options_dialog.h"
#include "korvel/scene/scene_host.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/project/property_vocal_load_dialog.h"
#include "korvel/timeline/controller/timeline_lip_sync_host.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "korvel/timeline/project/project_hosts.h"
#include "korvel/timeline/tracks/play_track.h"
#include "korvel/timeline_ui/item_pictures.h"
#include "korvel/timeline_ui/timeline_editor_windows.h"
#include "platform/os/cp932.h"
#include "platform/ui/message_event.h"

namespace korvel::app {

using korvel::timeline::CEditData;

CEditData& ProgramEditData() {
  static CEditData data(GetKorvelApp() ? &GetKorvelApp()->GetContentCatalog() : nullptr);
  return data;
}

namespace {

// The scene machinery behind the timeline window; made with the window and
// dropped with it.
std::unique_ptr<korvel::timeline::TimelineSceneRuntime>& SceneRuntime() {
  static std::unique_ptr<korvel::timeline::TimelineSceneRuntime> runtime;
  return runtime;
}

// A run's reports reach the transport on the windows' thread: each is queued
// to the application and carried out there against the runtime of that
// moment, so the thread never waits for the windows and a report that arrives
// after the window is gone does nothing.
class QueuedPlaybackWindows final : public korvel::timeline::PlaybackWindows {
 public:
  void ReportProgress(int ticks) override {
    Post([ticks](korvel::timeline::PlaybackTransport& t) { t.Handler().ReportProgress(ticks); });
  }
  void ProjectEndReached() override {
    Post([](korvel::timeline::PlaybackTransport& t) { t.Handler().ProjectEndReached(); });
  }

 private:
  static void Post(std::function<void(korvel::timeline::PlaybackTransport&)> call) {
    QMetaObject::invokeMethod(
        qApp, [call = std::move(call)] {
          if (SceneRuntime()) call(SceneRuntime()->Transport());
        },
        Qt::QueuedConnection);
  }
};

// ... the idle pump's frame requests go to it while it exists, and the
// preview's play/pause and stop play it.
class ProgramTimelineWindows final : public korvel::timeline_ui::TimelineEditorWindows {
 public:
  void ClickPreviewButton(int button) override {
    if (!SceneRuntime()) return;
    korvel::timeline::PlaybackTransport& transport = SceneRuntime()->Transport();
    switch (button) {
      case korvel::shell::kPreviewButtonPlay: transport.OnPlayPause(); break;
      case korvel::shell::kPreviewButtonStop: transport.OnStop(); break;
      case korvel::shell::kPreviewButtonFront: transport.OnToStart(); break;
      case korvel::shell::kPreviewButtonEnd: transport.OnToEnd(); break;
      case korvel::shell::kPreviewButtonLoop:
        transport.SetLoop(!transport.IsLoop());
        if (PreviewWindow()) PreviewWindow()->SetLoop(transport.IsLoop());
        break;
      case korvel::shell::kPreviewButtonRender: OpenMovieOutputDialog(); break;
      default: break;
    }
  }
  bool IsPreviewPlaying() const override { return SceneRuntime() && SceneRuntime()->Transport().IsPlaying(); }
  void StopPlaybackAndWait() override {
    if (!SceneRuntime()) return;
    korvel::timeline::PlaybackTransport& transport = SceneRuntime()->Transport();
    if (transport.IsPlaying()) transport.OnStop();
    transport.StopPlaybackAndWait([] { QCoreApplication::processEvents(); });
  }
  bool RenderPreviewFrame() override {
    if (!SceneRuntime()) return false;
    SceneRuntime()->RenderPreviewFrame();
    return true;
  }
  void RenderPreviewOnce() override {
    if (SceneRuntime()) SceneRuntime()->Scene().RenderPreviewOnce();
  }
  void PoseSceneAtCurrentPosition() override {
    if (SceneRuntime()) SceneRuntime()->PoseSceneAtCurrentPosition(GetCurrentPosition());
  }
  void BuildPlayTracks() override {
    if (SceneRuntime()) SceneRuntime()->BuildPlayTracks();
  }
};

korvel::timeline_ui::TimelineEditorWindows& TimelineWindows() {
  static ProgramTimelineWindows windows;
  return windows;
}

std::unique_ptr<korvel::timeline::TimelineSceneRuntime> MakeSceneRuntime(
    korvel::timeline_ui::CTimelineViewDialog* window, const ContentCatalog* catalog) {
  korvel::timeline::TimelineWindowLinks links;
  links.isStopRequested = [] { return TimelineWindows().TimelineWindow() &&
                                      TimelineWindows().TimelineWindow()->Controller().IsStopRequested(); };
  links.setStopRequest = [](bool on) {
    if (auto* w = TimelineWindows().TimelineWindow()) w->Controller().SetStopRequest(on);
  };
  links.isUpdateEnabled = [] { return TimelineWindows().IsUpdateEnabled() ? 1 : 0; };
  links.setUpdateEnabled = [](int32_t flag) { TimelineWindows().SetUpdateEnabled(flag != 0); };
  links.isPlaying = [] { return TimelineWindows().IsPreviewPlaying(); };
  links.clickPlay = [] { TimelineWindows().ClickPreviewButton(korvel::shell::kPreviewButtonPlay); };
  links.clickStop = [] { TimelineWindows().ClickPreviewButton(korvel::shell::kPreviewButtonStop); };
  links.focusRuler = [] {
    if (auto* w = TimelineWindows().TimelineWindow(); w && w->GetTimelineRuler()) w->GetTimelineRuler()->setFocus();
  };
  links.startDevice = [] { return GetKorvelApp() && GetKorvelApp()->StartPreviewDevice(); };
  links.currentPosition = [] { return TimelineWindows().GetCurrentPosition(); };
  links.setCurrentPosition = [](int ticks) { TimelineWindows().SetCurrentPosition(ticks); };
  links.showPauseButton = [](bool pause) {
    if (auto* preview = TimelineWindows().PreviewWindow()) preview->SetPlaying(pause);
  };
  links.repaintButtons = [] {
    if (auto* preview = TimelineWindows().PreviewWindow()) preview->update();
  };
  // Queued behind the run's position reports still waiting, so the title
  // shows the position the pause left.
  links.showPositionInTitle = [] {
    QMetaObject::invokeMethod(
        qApp,
        [] {
          if (auto* w = TimelineWindows().TimelineWindow()) w->Controller().ShowPositionCaption();
        },
        Qt::QueuedConnection);
  };
  // A run's reports move the timeline with them: the rows scroll on when the
  // position would leave their view.
  links.storeCurrentPosition = [](int ticks) {
    auto* w = TimelineWindows().TimelineWindow();
    if (!w) return;
    w->Controller().SetCurrentPositionValue(ticks);
    w->Controller().KeepPositionVisible();
    w->Controller().UpdateTimelineGui();
  };
  links.tracksDirty = [] {
    auto* w = TimelineWindows().TimelineWindow();
    return !w || w->Controller().TracksDirty() != 0;
  };
  links.setTracksDirty = [](bool dirty) {
    if (auto* w = TimelineWindows().TimelineWindow()) w->Controller().SetTracksDirty(dirty ? 1 : 0);
  };
  // As a press on the ruler does: the toolbar keeps beat length x position,
  // the slider's thumb goes to the position (tenths of a frame), the window
  // is asked to keep the position in view, and the timeline follows.
  links.showPositionOnTimeline = [](int ticks) {
    auto* w = TimelineWindows().TimelineWindow();
    if (!w) return;
    korvel::timeline::TimelineController& c = w->Controller();
    c.StoreAuxValue(static_cast<int>(c.EditData().GetBeatLength() * ticks));
    const int ticksPerFrame = std::max(c.EditData().GetTimeBase().TicksPerFrame(), 1);
    c.SetSliderPosition(ticks / ticksPerFrame * 10);
    ui::PostWindowMessage(w, static_cast<uint32_t>(korvel::shell::Bus::kKeepPositionVisible), 0, 0);
    c.UpdateTimelineGui();
  };
  auto runtime = std::make_unique<korvel::timeline::TimelineSceneRuntime>(ProgramEditData(), window->Model(),
                                                                          catalog, std::move(links));
  static QueuedPlaybackWindows playbackWindows;
  runtime->Transport().SetWindows(&playbackWindows);
  // A step's device work (effects, captions, videos) is queued to the
  // application's thread, which owns the preview device.
  runtime->SetDevicePoster([](korvel::timeline::DeviceThreadCalls::Work work) {
    QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
  });
  return runtime;
}

// The scene's and the preview's questions that the timeline window answers:
// the current position, the update flag and the character tabs' pictures.
class ProgramSceneHost final : public korvel::timeline::EditDataSceneHost {
 public:
  using EditDataSceneHost::EditDataSceneHost;
  int32_t CurrentPosition() override { return TimelineWindows().GetCurrentPosition(); }
  // A change of the playback mode: the preview redraws its transport
  // pictures and its seek bar on the windows' thread, whichever thread
  // changed the mode, and nothing waits for it.
  void SendToPreviewPlayer(uint32_t message) override {
    if (message != korvel::kPreviewPlayerModeMessage || !qApp) return;
    QMetaObject::invokeMethod(
        qApp,
        [] { RefreshProgramPreview(); },
        Qt::QueuedConnection);
  }
  // Asked by the idle frame's mouse camera, on the windows' thread only.
  bool IsPreviewFocused() override {
    if (!qApp || QThread::currentThread() != qApp->thread()) return false;
    auto* preview = TimelineWindows().PreviewWindow();
    return preview && preview->IsViewFocused();
  }
  // The music's envelope is kept by the timeline's waveform strip.
  WaveformView BgmWaveform() override {
    const korvel::timeline_ui::TimelineStripWindow* strip = WaveStrip();
    if (strip == nullptr) return {};
    return {strip->GetWaveData(), static_cast<size_t>(strip->GetWaveCount())};
  }
  void FreeBgmWaveform() override {
    if (korvel::timeline_ui::TimelineStripWindow* strip = WaveStrip()) strip->FreeWaveData();
  }
  void SetBgmWaveform(std::vector<uint8_t> points) override {
    if (korvel::timeline_ui::TimelineStripWindow* strip = WaveStrip()) strip->SetWaveData(std::move(points));
  }
  bool RunWaveformCaptureDialog(const char* captionUtf8, std::vector<uint8_t>* points) override {
    QWidget* owner = TimelineWindows().TimelineWindow();
    if (owner == nullptr) owner = QApplication::activeWindow();
    uint8_t* buffer = nullptr;
    int32_t length = 0;
    const bool ok = korvel::tabs_ui::RunCaptureProgressDialog(owner, captionUtf8, &buffer, &length);
    if (ok && buffer != nullptr && length > 0) points->assign(buffer, buffer + length);
    std::free(buffer);
    return ok;
  }

 private:
  static korvel::timeline_ui::TimelineStripWindow* WaveStrip() {
    korvel::timeline_ui::CTimelineViewDialog* window = TimelineWindows().TimelineWindow();
    return window ? window->WaveWidget() : nullptr;
  }
};

std::function<int()>& SidePanelPageSource() {
  static std::function<int()> source;
  return source;
}

std::function<void(int)>& CameraFrameResolver() {
  static std::function<void(int)> resolver;
  return resolver;
}

std::function<void(int)>& StagePictureShower() {
  static std::function<void(int)> shower;
  return shower;
}

// ... and the side panel's current page, as the tab preview tells pages apart.
class ProgramPreviewHostImpl final : public korvel::timeline::EditDataPreviewHost {
 public:
  using EditDataPreviewHost::EditDataPreviewHost;
  int32_t SidePanelPage() override {
    const auto& source = SidePanelPageSource();
    return source ? korvel::tabs::TabPreviewPageOf(source()) : 0;
  }
  void ShowStageInTab(const StageRecord& stage) override {
    const auto& shower = StagePictureShower();
    const ContentCatalog* catalog = Catalog();
    if (!shower || !catalog || catalog->stages.empty()) return;
    const StageRecord* first = catalog->stages.data();
    if (&stage >= first && &stage < first + catalog->stages.size()) shower(static_cast<int>(&stage - first));
  }
  void RebuildCameraTable(int32_t cameraSet) override {
    if (const auto& resolver = CameraFrameResolver()) resolver(cameraSet);
  }
  int32_t IsUpdateEnabled() override { return TimelineWindows().IsUpdateEnabled() ? 1 : 0; }
  void SetUpdateEnabled(int32_t flag) override { TimelineWindows().SetUpdateEnabled(flag != 0); }
  // The tracking camera asks while it holds the frame lock, under which the
  // lists change.
  std::vector<korvel::CameraTrackItem> CameraTrackList() override {
    return SceneRuntime() ? SceneRuntime()->CameraTrackList() : std::vector<korvel::CameraTrackItem>{};
  }
  bool CameraTrackEntry(int32_t index, korvel::CameraTrackItem* item, size_t* count) override {
    *count = 0;
    return SceneRuntime() && SceneRuntime()->CameraTrackEntry(index, item, count);
  }
  void SetTabImage(int character, int32_t flag) override {
    if (korvel::timeline_ui::CTimelineViewDialog* window = TimelineWindows().TimelineWindow())
      window->SetTabImage(character, flag != 0);
  }
};

// The lip-sync logic reaches the project, the lip rows with their undo step,
// the voice lists of the window's runtime tracks and the progress dialog.
void InstallLipSyncHost(korvel::timeline_ui::CTimelineViewDialog* window) {
  static korvel::timeline::TimelineLipSyncHost host(ProgramEditData());
  CTevoraKorvelApp* app = GetKorvelApp();
  host.SetTrackTables(SceneRuntime() ? &SceneRuntime()->Tables() : nullptr, app ? &app->GetFrameLock() : nullptr);
  host.SetRecorder(&window->Recorder());
  host.SetPendingNameHandler([](const std::string& text) { ProgramEditorWindows().SetPendingOperationName(text); });
  host.SetRowsChangedHandler([window] { window->Controller().UpdateTimelineGui(); });
  host.SetCaptureDialog([window](std::string_view caption, uint8_t** points, int32_t* length) {
    return korvel::tabs_ui::RunCaptureProgressDialog(window, os::Cp932ToUtf8(caption).c_str(), points, length);
  });
  korvel::SetLipSyncHost(&host);
}

}  // namespace

korvel::shell::EditorWindowsAccess& ProgramEditorWindows() { return TimelineWindows(); }

korvel::timeline_ui::CUndoManageDialog* CreateProgramHistoryWindow(QWidget* parent) {
  auto* window = new korvel::timeline_ui::CUndoManageDialog(parent);
  window->hide();
  TimelineWindows().SetHistoryWindow(window);
  // The history's steps show in the list while it exists.
  ProgramEditData().History().SetHistoryList(&ProgramEditorWindows());
  return window;
}

korvel::timeline_ui::CTimelineViewDialog* CreateProgramTimelineWindow(QWidget* parent) {
  CTevoraKorvelApp* app = GetKorvelApp();
  auto* window = new korvel::timeline_ui::CTimelineViewDialog(
      ProgramEditData(), app ? &app->GetContentCatalog() : nullptr, korvel::shell::kEditorKeyPath, parent);
  static korvel::timeline_ui::ItemPictures pictures(ProgramEditData());
  window->SetItemPictures(&pictures);
  SceneRuntime() = MakeSceneRuntime(window, app ? &app->GetContentCatalog() : nullptr);
  korvel::timeline_ui::CTimelineViewDialog::ProgramLinks links;
  links.poseScene = [](int position) {
    if (SceneRuntime()) SceneRuntime()->PoseSceneAtCurrentPosition(position);
  };
  links.buildPlayTracks = [] {
    if (SceneRuntime()) SceneRuntime()->BuildPlayTracks();
  };
  links.poseCharactersAtStart = [] {
    if (!SceneRuntime()) return;
    CCritSecLock lock(GetKorvelApp() ? &GetKorvelApp()->GetFrameLock() : nullptr);
    SceneRuntime()->Motion().PoseCharactersInUseAt(0);
  };
  links.resetCharactersToInitialPose = [] {
    if (!SceneRuntime()) return;
    CCritSecLock lock(GetKorvelApp() ? &GetKorvelApp()->GetFrameLock() : nullptr);
    SceneRuntime()->Scene().ResetCharactersToInitialPose(true);
  };
  links.updatePlayTracks = [](const std::vector<int>& keys, const std::vector<std::vector<int>>& groups, int op) {
    if (SceneRuntime()) SceneRuntime()->UpdatePlayTracks(keys, groups, op);
  };
  // The zoom's refresh period reaches the playback thread's reports.
  links.setRefreshPeriod = [](int turns) {
    if (CTevoraKorvelApp* a = GetKorvelApp()) a->GuiRefreshPeriod = turns;
    if (SceneRuntime()) SceneRuntime()->PlayState().refreshPeriod = turns;
  };
  links.setPendingOperationName = [](const std::string& text) {
    ProgramEditorWindows().SetPendingOperationName(text);
  };
  links.setTrackContentMissing = [](int kind, int trackIndex, bool missing) {
    if (!SceneRuntime()) return;
    CCritSecLock lock(GetKorvelApp() ? &GetKorvelApp()->GetFrameLock() : nullptr);
    korvel::timeline::MarkPlayTrackContentMissing(SceneRuntime()->Tables(), kind, trackIndex, missing);
  };
  links.clickPreviewButton = [](int button) { TimelineWindows().ClickPreviewButton(button); };
  links.isPlaying = [] { return TimelineWindows().IsPreviewPlaying(); };
  links.restoreLivePreview = [] {
    if (SceneRuntime()) SceneRuntime()->Transport().RestoreLivePreview();
  };
  links.updateSeekBar = [] { TimelineWindows().RefreshPreviewSeekBar(); };
  window->SetProgramLinks(std::move(links));
  // The recorded edits mark the project changed for the frame's save questions.
  if (app) window->Recorder().SetModifiedFlag(&app->ProjectDirty);
  TimelineWindows().SetTimelineWindow(window);
  InstallLipSyncHost(window);
  // Project files save and load the window's panels.
  ProgramEditData().SetTimelineModel(&window->Model());
  QObject::connect(window, &QObject::destroyed, [] {
    korvel::SetLipSyncHost(nullptr);
    ProgramEditData().SetTimelineModel(nullptr);
    SceneRuntime().reset();
  });
  return window;
}

korvel::timeline_ui::CTimelineViewDialog* ProgramTimelineWindow() { return TimelineWindows().TimelineWindow(); }

void SetProgramPreviewWindow(korvel::timeline_ui::CPreviewDialog* preview) {
  TimelineWindows().SetPreviewWindow(preview);
}

void RefreshProgramPreview() { TimelineWindows().RefreshPreviewSeekBar(); }

korvel::timeline::TimelineSceneRuntime* ProgramSceneRuntime() { return SceneRuntime().get(); }

korvel::timeline_ui::CategoryPixmaps& ProgramItemPixmaps() {
  static korvel::timeline_ui::CategoryPixmaps pixmaps(ProgramEditData().ItemBitmapTable());
  return pixmaps;
}

namespace {

korvel::timeline::EditorWindowsPagesPort& WindowsPagesPort() {
  static korvel::timeline::EditorWindowsPagesPort pages(ProgramEditorWindows());
  return pages;
}

korvel::timeline::AppScenePort& ProgramResetScenePort() {
  static korvel::timeline::AppScenePort scene;
  return scene;
}

// The side panel's pages port once the panel is linked, else null.
korvel::timeline::ProjectPagesPort*& LinkedPagesPort() {
  static korvel::timeline::ProjectPagesPort* pages = nullptr;
  return pages;
}

korvel::timeline::ProjectPagesPort& ProgramPagesPort() {
  return LinkedPagesPort() ? *LinkedPagesPort() : WindowsPagesPort();
}

}  // namespace

void InstallProgramHosts() {
  static ProgramSceneHost sceneHost(ProgramEditData());
  korvel::SetSceneHost(&sceneHost);
  // The main window, made before this, has linked its side panel already:
  // that link stays, or a new or opened project would never reach the pages.
  ProgramEditData().SetResetPorts(&ProgramPagesPort(), &ProgramResetScenePort());
  // The movie dialog's 詳細 opens the chosen encoder's settings window.
  korvel::movie_ui::InstallEncoderOptionsWindow();
}

void SetProgramPagesPort(korvel::timeline::ProjectPagesPort* pages) {
  LinkedPagesPort() = pages;
  ProgramEditData().SetResetPorts(&ProgramPagesPort(), &ProgramResetScenePort());
}

void SetSidePanelPageSource(std::function<int()> source) { SidePanelPageSource() = std::move(source); }

void SetCameraFrameResolver(std::function<void(int)> resolver) { CameraFrameResolver() = std::move(resolver); }

void SetStagePictureShower(std::function<void(int)> shower) { StagePictureShower() = std::move(shower); }

void SetPropertyPageReset(std::function<void()> reset) { TimelineWindows().SetPropertyPageReset(std::move(reset)); }

void SetCharacterPlacementReset(std::function<void()> reset) {
  TimelineWindows().SetCharacterPlacementReset(std::move(reset));
}

korvel::PreviewHost* ProgramPreviewHost() {
  static std::unique_ptr<ProgramPreviewHostImpl> host;
  CTevoraKorvelApp* app = GetKorvelApp();
  if (!app) return nullptr;
  if (!host) host = std::make_unique<ProgramPreviewHostImpl>(*app, ProgramEditData());
  return host.get();
}

}  // namespace korvel::app

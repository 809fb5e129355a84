#include "korvel/timeline/controller/timeline_scene_runtime.h"

#include <utility>

#include "engine/graphics/device.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/package/data_file.h"
#include "engine/runtime/engine_tick.h"
#include "engine/sound/sound_system.h"
#include "engine/scene/caption_text.h"
#include "engine/util/trace.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/media/media_player.h"
#include "korvel/preview/camera_item.h"
#include "korvel/preview/camera_set.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/effect_scene.h"
#include "korvel/preview/event_movies.h"
#include "korvel/scene/bgm_control.h"
#include "korvel/scene/scene_state.h"
#include "korvel/shell/form_view.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/tracks/play_track_update.h"
#include "platform/os/crit_sec.h"

namespace korvel::timeline {
namespace {

// The application's motion buffers, filled from the data files by a build.
class AppMotionPreload final : public MotionPreloadPort {
 public:
  void RemoveAllMotions() override {
    if (CTevoraKorvelApp* app = GetKorvelApp()) app->RemoveAllMotBuffers();
  }
  void PreloadMotion(const std::string& name) override {
    CTevoraKorvelApp* app = GetKorvelApp();
    if (!app) return;
    char* data = nullptr;
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> bytes;
    if (LoadDataFile(name.c_str(), &data, &size) == S_OK && data) {
      bytes = std::make_unique<uint8_t[]>(size);
      std::copy(data, data + size, bytes.get());
      FreeDataFile(&data);
    } else {
      size = 0;
    }
    app->AddMotionBuffer(std::move(bytes), size, name.c_str());
    EngineTrace("%s\n", name.c_str());
  }
  bool HasMotion(const std::string& name) override {
    CTevoraKorvelApp* app = GetKorvelApp();
    return app && app->FindMotBufferEntry(name.c_str()) != nullptr;
  }
};

template <typename R, typename F>
R Ask(const F& f, R fallback) {
  return f ? f() : fallback;
}

constexpr int kPreviewSlot = 0;
constexpr int kSoundSlots = 10;

CCritSec* ProgramFrameLock() { return GetKorvelApp() ? &GetKorvelApp()->GetFrameLock() : nullptr; }

}  // namespace

// The transport's program side: the position and the preview's buttons
// through the window links, the scene through the runtime's build, the media
// through the engine.
class TimelineSceneRuntime::ProgramTransport final : public TransportPort {
 public:
  explicit ProgramTransport(TimelineSceneRuntime& r) : m_r(r) {}

  int CurrentPosition() override { return Ask(m_r.m_links.currentPosition, 0); }
  void SetCurrentPosition(int ticks) override {
    if (m_r.m_links.setCurrentPosition)
      m_r.m_links.setCurrentPosition(ticks);
    else
      m_r.PoseSceneAtCurrentPosition(ticks);
  }
  void StoreCurrentPosition(int ticks) override {
    if (m_r.m_links.storeCurrentPosition) m_r.m_links.storeCurrentPosition(ticks);
  }
  int ProjectStartTicks() override { return m_r.m_project.GetStartTime(); }
  int ProjectLengthTicks() override { return m_r.m_project.GetLength(); }
  int ProjectFps() override { return m_r.m_project.GetFps(); }
  // Movie output sets a fixed step and steps playback itself, one frame at
  // a time: play then starts no thread.
  bool IsRealTime() override { return GetFixedTimeStep() <= 0.0; }

  bool IsPreviewOptionOn() override { return m_r.IsPreviewOptionOn(); }
  void SetPreviewOption(bool on) override { m_r.SetPreviewOption(on); }
  // Edits update the lists as they are recorded; what could not be updated
  // (an edit while live preview was off or a run played) marks them.
  bool HasPendingTrackChanges() override { return Ask(m_r.m_links.tracksDirty, true); }
  void BuildPlayTracks() override { m_r.BuildPlayTracks(); }

  void ResetViewFrameTime() override { ::ResetViewFrameTime(kPreviewSlot); }
  void PrepareCharactersForPlay() override {
    for (int c = 0; c < kMotionCharacters; ++c)
      if (m_r.IsCharacterInUse(c)) PauseCharacterAnimation(c, 0);
  }
  void BuildSceneAt(int ticks) override {
    // A run starting with live preview on plays the lists as they are: any
    // that are out of date are built first.
    if (HasPendingTrackChanges()) m_r.BuildPlayTracks();
    m_r.m_scene.TimelineCreateNowScene(ticks, false);
    m_r.m_playState.currentFrame = ticks / m_r.m_project.GetTimeBase().TicksPerFrame();
  }
  void SeekBgm(double seconds) override { korvel::SeekBgm(seconds); }
  void ResetCharactersToInitialPose(bool applyPosition) override {
    m_r.m_scene.ResetCharactersToInitialPose(applyPosition);
  }
  void SetTimelineFps(int fps) override { m_r.m_project.GetTimeBase().SetFps(fps); }
  void StartRendering() override {
    // The videos play on from the positions the scene build gave them.
    m_r.m_device.Run([] { korvel::ResumeAllMovies(); });
    SetViewActive(true);
    if (m_r.m_links.setUpdateEnabled) m_r.m_links.setUpdateEnabled(1);
  }
  void SetPlaybackMode(int mode) override { korvel::SetPlaybackMode(mode); }
  void SetWeatherEnabled(bool on) override { korvel::SetWeatherEnabled(on ? 1 : 0); }
  void ShowPauseButton(bool pause) override {
    if (m_r.m_links.showPauseButton) m_r.m_links.showPauseButton(pause);
  }
  void RepaintButtons() override {
    if (m_r.m_links.repaintButtons) m_r.m_links.repaintButtons();
  }

  void PauseCharacters() override {
    for (int c = 0; c < kMotionCharacters; ++c)
      if (m_r.IsCharacterInUse(c)) PauseCharacterAnimation(c, 1);
  }
  void PauseMedia() override {
    // What the run queued for the device's thread and has not yet run stays
    // undone: the scene is paused or reset now.
    m_r.m_device.Invalidate();
    m_r.m_device.Run([] { korvel::StopAllMovies(); });
    korvel::PauseBgm();
    // The end a run gave the music is the run's: the music that stays open
    // plays to its own end again (each run sets its end anew).
    SetMediaEndTime(0);
    for (int slot = 0; slot < kSoundSlots; ++slot) StopSoundSlot(static_cast<short>(slot));
    korvel::PauseAllEffects();
    korvel::PauseCameraMotion();
  }
  void ResetSceneForStop() override {
    PauseMedia();
    // Stopped, the dancers stand still: their clocks advance only in play.
    for (int c = 0; c < kMotionCharacters; ++c) {
      if (!m_r.IsCharacterInUse(c)) continue;
      korvel::ResetCharacterAnimation(c);
      korvel::PauseCharacterAnimation(c, 1);
    }
  }

  void SetViewActive(bool on) override { ::SetViewActive(kPreviewSlot, on ? 1 : 0); }
  void ShowPositionInTitle(int) override {
    if (m_r.m_links.showPositionInTitle) m_r.m_links.showPositionInTitle();
  }
  void ReturnToStart(int) override {
    korvel::CueBgmAtStart();
    for (int slot = 0; slot < kSoundSlots; ++slot) StopSoundSlot(static_cast<short>(slot));
  }
  void ShowPositionOnTimeline(int ticks) override {
    if (m_r.m_links.showPositionOnTimeline) m_r.m_links.showPositionOnTimeline(ticks);
  }

  // The project's music lies on the project's time from its start position;
  // a music change event applied by the scene build holds a file of its own.
  void EndMusicAt(int ticks) override {
    if (m_r.m_scene.AppliedBgmEventRow() != -1 || m_r.m_project.GetBgmPath().empty()) return;
    const int into = ticks - m_r.m_project.GetBgmStartTime();
    if (into > 0) SetMediaEndTime(into / static_cast<double>(kTicksPerSecond));
  }
  bool IsMusicPlayingOut() override { return IsMediaPlayingToEndTime(); }

 private:
  TimelineSceneRuntime& m_r;
};

TimelineSceneRuntime::TimelineSceneRuntime(CEditData& project, TimelineModel& model, const ContentCatalog* catalog,
                                           TimelineWindowLinks links)
    : m_project(project),
      m_model(model),
      m_catalog(catalog),
      m_links(std::move(links)),
      m_pose({[this](int c) { return m_project.GetHeaderValue(c) != 0; },
              [this] { return m_project.GetInitialPlacement(); }, true}),
      m_motion(model, m_tables, project.GetTimeBase(), m_pose),
      m_scene(model, m_tables, project.GetTimeBase(), m_motion, m_pose, m_scenePort),
      m_frames(*this, &m_scene),
      m_playPort({[this] { return !m_project.GetBgmPath().empty(); }, [this] { return m_project.GetBgmStartTime(); },
                  [this](int32_t flag) { m_motion.SetTransition(flag != 0); }}),
      m_stepper(model, m_tables, project.GetTimeBase(), m_motion, m_pose, m_scenePort, m_playPort, m_scene,
                m_playState, ProgramFrameLock()),
      m_clock(MakeSteadyPlaybackClock()),
      m_transportPort(std::make_unique<ProgramTransport>(*this)),
      m_transport(std::make_unique<PlaybackTransport>(
          m_playState, *m_transportPort, [this](uint64_t run) { m_stepper.StepPlayback(run); }, *m_clock,
          ProgramFrameLock())) {
  m_transport->SetSceneReplayQuery([this] { return m_scene.IsSceneReplayActive(); });
  m_playPort.SetCatalog(m_catalog);
  m_playPort.SetDeviceThreadCalls(&m_device);
  m_scenePort.SetDeviceThreadCalls(&m_device);
  m_scenePort.SetCatalog(m_catalog);
  EngineSceneHooks& h = m_scenePort.Hooks();
  // The scene at a position replays faces, mouths and captions with the
  // playback steps themselves.
  h.stepFace = [this](int c, const PlayTrackRef& item, int frame) { return m_stepper.StepFaceTrack(c, item, frame); };
  h.stepLip = [this](int c, const PlayTrackRef& item, int frame) { return m_stepper.StepLipTrack(c, item, frame); };
  h.stepText = [this](const PlayTrackRef& item, int frame) { return m_stepper.StepTextTrack(item, frame); };
  // A camera item taking the camera plays its motion at its rate times the
  // play speed and shows its own field of view.
  h.prepareCameraItem = [this](int index) {
    const std::vector<PlayTrackItem>& cameras = m_tables.List(kCameraList);
    if (index < 0 || static_cast<std::size_t>(index) >= cameras.size()) return;
    const PlayTrackItem& item = cameras[static_cast<std::size_t>(index)];
    korvel::PrepareCameraItem(index, item.rate * m_playState.speedFactor.load(), item.param0);
  };
  h.isUpdateEnabled = [this] { return Ask(m_links.isUpdateEnabled, int32_t{1}); };
  h.setUpdateEnabled = [this](int32_t flag) {
    if (m_links.setUpdateEnabled) m_links.setUpdateEnabled(flag);
  };
  h.renderPreviewFrame = [this] { RenderPreviewFrame(); };
  // The scene at a position starts its sounds and its camera at the speed
  // the run then plays at, as the playback steps do.
  h.playSpeedFactor = [this] { return m_playState.speedFactor.load(); };
  h.projectTempo = [this] { return m_project.GetTempo(); };
  h.projectFps = [this] { return m_project.GetFps(); };
  h.projectVolume = [this] { return m_project.GetVolume(); };
  h.isMuted = [this] { return m_project.IsMuted() != 0; };
  // A movie run marks the runtime; the project page's flag says the same.
  h.isMovieOutputActive = [this] { return m_movieOutput.load() || m_project.IsMovieOutputActive() != 0; };
  h.restoreBgmPath = [this] { m_project.RestoreBgmPath(); };
  h.setBgmPath = [this](const std::string& path) { m_project.SetEventBgmPath(path); };
  // Captions stand on the preview's screen in dots, the same 720 x 406 the
  // text page's anchors and fields use, whatever size the window showing the
  // picture has; the layout scales them to the back buffer.
  h.screenSize = [](int* width, int* height) {
    *width = korvel::shell::kScreenWidth;
    *height = korvel::shell::kScreenHeight;
  };
  h.loadConvertedSound = [this](int slot, const std::string& file) {
    for (const ConvertedSound& copy : m_soundCache) {
      if (copy.name != file || !copy.data) continue;
      // No path: the slot reads the copy as a WAV image in place, whatever
      // the original file's extension; the cache keeps it for the run.
      const bool loaded = LoadSoundSlot("", static_cast<short>(slot), 0, 1, copy.data->data(),
                                        static_cast<uint32_t>(copy.data->size())) == S_OK;
      if (loaded) m_slotsOnCopies.push_back(slot);
      return loaded;
    }
    return false;
  };
}

TimelineSceneRuntime::~TimelineSceneRuntime() {
  // No run outlives the tables and ports it steps.
  m_transport.reset();
  // The slots that read a converted copy let go of it before the copies go.
  for (const int slot : m_slotsOnCopies) FreeSoundSlot(static_cast<short>(slot));
}

void TimelineSceneRuntime::SetDevicePoster(DeviceThreadCalls::Poster poster) {
  m_device.SetPoster(std::move(poster), ProgramFrameLock());
}

bool TimelineSceneRuntime::BuildPlayTracks() {
  CCritSecLock lock(ProgramFrameLock());
  const bool built = timeline::BuildPlayTracks(m_model, m_tables, BuildContext());
  if (built && m_links.setTracksDirty) m_links.setTracksDirty(false);
  return built;
}

void TimelineSceneRuntime::UpdatePlayTracks(const std::vector<int>& keys, const std::vector<std::vector<int>>& groups,
                                            int operation) {
  const bool dirty = Ask(m_links.tracksDirty, false);
  if (m_transport->IsPlaying()) {
    if (m_links.setTracksDirty) m_links.setTracksDirty(true);
    return;
  }
  if (dirty) {
    if (!BuildPlayTracks() && m_links.setTracksDirty) m_links.setTracksDirty(true);
    return;
  }
  CCritSecLock lock(ProgramFrameLock());
  if (!timeline::UpdatePlayTracks(m_model, m_tables, BuildContext(), keys, groups, operation) && m_links.setTracksDirty)
    m_links.setTracksDirty(true);
}

PlayTrackBuildContext TimelineSceneRuntime::BuildContext() {
  static AppMotionPreload motions;
  PlayTrackBuildContext context;
  context.convert.time = &m_project.GetTimeBase();
  context.convert.customCameras = m_catalog ? &m_catalog->customCameras : nullptr;
  context.convert.sound = &m_soundSource;
  context.convert.soundCache = &m_soundCache;
  context.previewEnabled = m_project.IsPreviewEnabled() != 0;
  context.motions = &motions;
  context.effects = &m_scenePort;
  context.characterMotion = &m_motion;
  return context;
}

CCritSec* TimelineSceneRuntime::PreviewDeviceLock() { return &::PreviewDeviceLock; }
bool TimelineSceneRuntime::HasDevice() { return GetD3DDevice() != nullptr; }
bool TimelineSceneRuntime::StartDevice() { return Ask(m_links.startDevice, false); }
void TimelineSceneRuntime::RunEngineTick() { ::RunEngineTick(1); }
bool TimelineSceneRuntime::IsStopRequested() { return Ask(m_links.isStopRequested, false); }
void TimelineSceneRuntime::SetStopRequest(bool on) {
  if (m_links.setStopRequest) m_links.setStopRequest(on);
}
void TimelineSceneRuntime::ClickStopButton() {
  if (m_links.clickStop) m_links.clickStop();
}

void TimelineSceneRuntime::SetMovieOutputActive(bool on) {
  const bool ended = m_movieOutput.exchange(on) && !on;
  // Nothing steps that play once the run is over.
  if (!ended || !m_transport->IsPlaying()) return;
  if (m_links.clickStop)
    m_links.clickStop();
  else
    m_transport->OnStop();
}
bool TimelineSceneRuntime::IsPlaying() { return Ask(m_links.isPlaying, false); }
void TimelineSceneRuntime::ClickPlayButton() {
  if (m_links.clickPlay) m_links.clickPlay();
}
void TimelineSceneRuntime::FocusRuler() {
  if (m_links.focusRuler) m_links.focusRuler();
}
bool TimelineSceneRuntime::IsPreviewOptionOn() { return m_project.IsPreviewEnabled() != 0; }
void TimelineSceneRuntime::SetPreviewOption(bool on) { m_project.SetPreviewOption(on ? 1 : 0); }
bool TimelineSceneRuntime::IsCharacterInUse(int c) { return m_project.GetHeaderValue(c) != 0; }
void TimelineSceneRuntime::ApplyCharacterPosition(int c) { korvel::ApplyCharacterPosition(c); }
void TimelineSceneRuntime::ReleaseAllTextEntries() { ::ReleaseAllTextEntries(); }

}  // namespace korvel::timeline

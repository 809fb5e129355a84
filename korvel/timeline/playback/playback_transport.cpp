#include "korvel/timeline/playback/playback_transport.h"

#include <utility>

#include "korvel/timeline/items/time_base.h"
#include "platform/os/crit_sec.h"

namespace korvel::timeline {

// Hands a run's calls to the windows the program names, or to the
// transport itself.
class PlaybackTransport::Relay final : public PlaybackWindows {
 public:
  explicit Relay(PlaybackTransport& owner) : m_owner(owner) {}
  void ReportProgress(int ticks) override { Target().ReportProgress(ticks); }
  void ProjectEndReached() override { Target().ProjectEndReached(); }

 private:
  PlaybackWindows& Target() {
    return m_owner.m_windows ? *m_owner.m_windows : static_cast<PlaybackWindows&>(m_owner);
  }
  PlaybackTransport& m_owner;
};

PlaybackTransport::PlaybackTransport(PlaybackState& state, TransportPort& port, PlaybackThread::StepFunction step,
                                     PlaybackClock& clock, CCritSec* frameLock)
    : m_state(state),
      m_port(port),
      m_frameLock(frameLock),
      m_relay(std::make_unique<Relay>(*this)),
      m_thread(state, std::move(step), clock, *m_relay) {
  m_thread.SetEndHold([this] { return m_port.IsMusicPlayingOut(); });
}

PlaybackTransport::~PlaybackTransport() { m_thread.StopAndWait([] {}); }

void PlaybackTransport::SetPlaying(bool on) {
  m_playing = on;
  m_port.SetWeatherEnabled(on);
}

void PlaybackTransport::RestoreLivePreview() {
  if (m_restoreFlag != 0) return;
  m_port.SetPreviewOption(false);
  m_restoreFlag = 1;
}

bool PlaybackTransport::BeginMovieOutput() {
  // Stopped first: the stop gives back a switch that a play made, which
  // must not undo the one made here.
  OnStop();
  const bool wasOff = !m_port.IsPreviewOptionOn();
  if (wasOff) {
    m_port.SetPreviewOption(true);
    if (m_port.HasPendingTrackChanges()) m_port.BuildPlayTracks();
  }
  return wasOff;
}

void PlaybackTransport::EndMovieOutput(bool previewWasOff) {
  if (previewWasOff) m_port.SetPreviewOption(false);
}

void PlaybackTransport::OnPlayPause() {
  m_port.ResetViewFrameTime();
  TimeBase time;
  time.SetFps(m_port.ProjectFps());
  const int tpf = time.TicksPerFrame();
  if (m_port.CurrentPosition() / tpf < m_port.ProjectStartTicks() / tpf) OnStop();
  if (!m_playing) {
    Start();
  } else if (!m_paused) {
    Pause();
  }
}

void PlaybackTransport::Start() {
  const int fps = m_port.ProjectFps();
  TimeBase time;
  time.SetFps(fps);
  m_port.PrepareCharactersForPlay();
  SetPlaying(true);
  m_paused = false;
  m_port.SetPlaybackMode(1);
  if (m_restoreFlag == 0) {
    m_port.SetPreviewOption(false);
    m_restoreFlag = 1;
  } else {
    m_restoreFlag = m_port.IsPreviewOptionOn() ? 1 : 0;
    if (m_restoreFlag == 0) {
      m_port.SetPreviewOption(true);
      if (m_port.HasPendingTrackChanges()) m_port.BuildPlayTracks();
    }
  }
  m_port.ShowPauseButton(true);
  const int position = m_port.CurrentPosition();
  m_port.BuildSceneAt(position);
  m_state.stepMode = kStepRestart;
  m_port.SeekBgm(position / static_cast<double>(kTicksPerSecond));
  if (position == 0) m_port.ResetCharactersToInitialPose(false);
  m_port.EndMusicAt(m_port.ProjectStartTicks() + m_port.ProjectLengthTicks());
  m_port.SetTimelineFps(fps);
  m_state.loop = m_loop ? 1 : 0;
  if (m_port.IsRealTime()) {
    m_state.endFrame = (m_port.ProjectStartTicks() + m_port.ProjectLengthTicks()) / time.TicksPerFrame();
    m_thread.Start(fps, time.TicksPerFrame());
  }
  m_port.StartRendering();
  m_port.SetPlaybackMode(1);
}

void PlaybackTransport::Pause() {
  m_port.ShowPauseButton(false);
  // The run is retired first; the frame lock then waits for a step in
  // flight, and every later step of that run returns at once.
  m_thread.Stop();  // also a run started before a fixed step was set
  {
    CCritSecLock lock(m_frameLock);
    m_port.PauseCharacters();
    SetPlaying(false);
    m_paused = true;
    m_port.SetPlaybackMode(0);
    m_state.stepMode = kStepIdle;
    m_port.PauseMedia();
    m_port.SetPlaybackMode(0);
  }
  m_port.SetViewActive(false);
  RestoreLivePreview();
  m_port.ShowPositionInTitle(m_port.CurrentPosition());
}

void PlaybackTransport::OnStop() {
  RestoreLivePreview();
  m_thread.Stop();
  {
    CCritSecLock lock(m_frameLock);
    m_port.ResetSceneForStop();
    SetPlaying(false);
    m_paused = false;
    m_port.SetPlaybackMode(0);
    m_state.stepMode = kStepIdle;
  }
  m_port.ShowPauseButton(false);
  const int start = m_port.ProjectStartTicks();
  m_port.ReturnToStart(start);
  m_port.StoreCurrentPosition(start);
  m_port.ResetCharactersToInitialPose(true);
  // The run's slot is off before the scene is built at the start, so the
  // build draws its picture: the preview shows the position it returned to,
  // not the last frame played.
  m_port.SetViewActive(false);
  m_port.SetCurrentPosition(start);
  m_port.ShowPositionOnTimeline(start);
  m_port.RepaintButtons();
}

void PlaybackTransport::MoveTo(int ticks, bool resume, bool showOnTimeline) {
  const bool playing = m_playing;
  if (playing) Pause();
  m_port.SetCurrentPosition(ticks);
  if (showOnTimeline) m_port.ShowPositionOnTimeline(ticks);
  if (playing && resume) OnPlayPause();
}

void PlaybackTransport::OnToStart() {
  if (!m_playing) RestoreLivePreview();
  MoveTo(m_port.ProjectStartTicks(), true, true);
}

void PlaybackTransport::OnToEnd() {
  const int end = m_port.ProjectStartTicks() + m_port.ProjectLengthTicks();
  if (!m_playing) {
    // Still and already there: nothing moves, but the timeline's view comes
    // to the line wherever the rows were scrolled.
    if (m_port.CurrentPosition() == end) {
      m_port.ShowPositionOnTimeline(end);
      return;
    }
    RestoreLivePreview();
  }
  const bool playing = m_playing;
  if (!m_loop) OnStop();
  MoveTo(end, false, true);
  if (playing && m_loop) OnPlayPause();
}

void PlaybackTransport::OnSeek(int ticks) { MoveTo(ticks, true, false); }

void PlaybackTransport::StopPlaybackAndWait(const std::function<void()>& pump) { m_thread.StopAndWait(pump); }

// The program queues a run's reports without waiting, so one may arrive
// after a pause or stop has already set the position: it is stale then.
void PlaybackTransport::ReportProgress(int positionTicks) {
  if (!m_playing) return;
  m_port.StoreCurrentPosition(positionTicks);
}

// Loop: pause, back to the start, play again (a new run from inside a call
// of the old one, which Start never joins). No loop: stop at the start.
void PlaybackTransport::ProjectEndReached() {
  if (!m_playing) return;  // paused or stopped while the end was on its way
  const int start = m_port.ProjectStartTicks();
  if (m_state.loop) {
    if (!m_paused) OnPlayPause();
    m_port.StoreCurrentPosition(start);
    if (m_paused) OnPlayPause();
  } else {
    OnStop();
  }
}

}  // namespace korvel::timeline

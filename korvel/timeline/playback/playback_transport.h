#pragma once
// PlaybackTransport: the preview's play/pause and stop over the playback
// thread. The transport is stopped (not playing, not paused), playing or
// paused; play starts a run from the position shown, pause and stop retire
// the run without waiting for it and then change the scene under the frame
// lock, so a last step of the old run can neither overlap nor undo them. At
// the project's end the run hands over once: with loop on, playback goes on
// from the project start, else it stops there.
//
// Lives on the windows' thread; the playing and paused flags are atomics
// because the tabs and rows ask them to refuse edits during playback.
#include <atomic>
#include <cstdint>

#include "korvel/timeline/playback/playback_state.h"
#include "korvel/timeline/playback/playback_thread.h"

class CCritSec;

namespace korvel::timeline {

// The program's side of the transport, named after what each call does.
class TransportPort {
 public:
  virtual ~TransportPort() = default;

  // [SECTION] project and position
  virtual int CurrentPosition() = 0;  // ticks, the toolbar's
  // Stores the position and rebuilds the scene there, with the windows following.
  virtual void SetCurrentPosition(int ticks) = 0;
  // Stores the position only (the thread's reports).
  virtual void StoreCurrentPosition(int ticks) = 0;
  virtual int ProjectStartTicks() = 0;
  virtual int ProjectLengthTicks() = 0;
  virtual int ProjectFps() = 0;
  virtual bool IsRealTime() = 0;  // false while movie output sets a fixed step

  // [SECTION] live preview
  virtual bool IsPreviewOptionOn() = 0;
  virtual void SetPreviewOption(bool on) = 0;
  virtual bool HasPendingTrackChanges() = 0;
  virtual void BuildPlayTracks() = 0;

  // [SECTION] start
  virtual void ResetViewFrameTime() = 0;
  // Characters in use reset, rewound and placed at their initial places.
  virtual void PrepareCharactersForPlay() = 0;
  // The scene at the position (sets the run's current frame), the music there.
  virtual void BuildSceneAt(int ticks) = 0;
  virtual void SeekBgm(double seconds) = 0;
  virtual void ResetCharactersToInitialPose(bool applyPosition) = 0;
  virtual void SetTimelineFps(int fps) = 0;
  // Movies resumed, the playback render flag on, the preview slot active,
  // the timeline's idle update on.
  virtual void StartRendering() = 0;
  virtual void SetPlaybackMode(int mode) = 0;
  virtual void SetWeatherEnabled(bool on) = 0;
  virtual void ShowPauseButton(bool pause) = 0;
  virtual void RepaintButtons() = 0;

  // [SECTION] pause and stop (called under the frame lock)
  // Characters paused, placed where the event page shows them.
  virtual void PauseCharacters() = 0;
  // Movies stopped, music paused, sound slots 0..9 stopped, the stage,
  // effects and the camera paused, the playback render flag off.
  virtual void PauseMedia() = 0;
  // Characters reset, the camera, expressions, stage, effects and captions
  // back to the start.
  virtual void ResetSceneForStop() = 0;

  // [SECTION] after pause and stop
  virtual void SetViewActive(bool on) = 0;
  virtual void ShowPositionInTitle(int ticks) = 0;
  // The music cued at its start, sound slots stopped, the windows redrawing.
  virtual void ReturnToStart(int startTicks) = 0;
  // The timeline's horizontal slider moved to the position, the position
  // kept in view and the timeline refreshed.
  virtual void ShowPositionOnTimeline(int ticks) = 0;

  // [SECTION] the end
  // The music plays no further than the project time ticks, to the sample,
  // when it is the project's own (a music change event's file plays on).
  virtual void EndMusicAt(int ticks) = 0;
  // The music still plays towards that end (asked from the run's thread).
  virtual bool IsMusicPlayingOut() = 0;
};

class PlaybackTransport final : private PlaybackWindows {
 public:
  // state, port and clock must outlive the object; frameLock may be null.
  PlaybackTransport(PlaybackState& state, TransportPort& port, PlaybackThread::StepFunction step,
                    PlaybackClock& clock, CCritSec* frameLock);
  ~PlaybackTransport() override;

  // Play while stopped or paused; pause while playing.
  void OnPlayPause();
  void OnStop();
  // To the project's start or end, and a seek bar move: a playing preview
  // pauses, moves and plays on from there; a still one only moves. To the
  // end stops first with loop off; with loop on a playing run goes on from
  // the end, which loops to the start at once. To the end while still and
  // already there only brings the timeline's view to the line.
  void OnToStart();
  void OnToEnd();
  void OnSeek(int ticks);
  bool IsPlaying() const { return m_playing; }
  bool IsPaused() const { return m_paused; }
  // The loop button: also the running run's loop flag.
  void SetLoop(bool on) {
    m_loop = on;
    m_state.loop = on ? 1 : 0;
  }
  bool IsLoop() const { return m_loop; }
  // Switches live preview back off when playback switched it on.
  void RestoreLivePreview();
  // The movie output button: playback stops, and the movie, whose scene
  // follows the timeline, has live preview on (with the tracks brought up to
  // date) while its dialog is open. Answers whether the option was off, for
  // EndMovieOutput to switch it off again.
  bool BeginMovieOutput();
  void EndMovieOutput(bool previewWasOff);
  // Ends any run and waits for it, pumping the windows' queued calls.
  void StopPlaybackAndWait(const std::function<void()>& pump);

  PlaybackThread& Thread() { return m_thread; }

  // What a run reports; the program carries these out on the windows' thread.
  void ReportProgress(int positionTicks) override;
  void ProjectEndReached() override;
  // Whether the scene build replays faces and lips, when a run's reports
  // wait (PlaybackThread::SetSceneReplayQuery), wherever the reports go.
  void SetSceneReplayQuery(std::function<bool()> query) { m_thread.SetSceneReplayQuery(std::move(query)); }
  // Where the run's calls go: by default straight to the handler below; the
  // program routes them through the windows' thread to that handler.
  void SetWindows(PlaybackWindows* windows) { m_windows = windows; }
  PlaybackWindows& Handler() { return *this; }

 private:
  class Relay;
  void Start();
  void Pause();
  void SetPlaying(bool on);
  // Pauses a playing preview, moves to ticks (the timeline's view with it
  // when showOnTimeline), and plays on when it played and resume is set.
  void MoveTo(int ticks, bool resume, bool showOnTimeline);

  PlaybackState& m_state;
  TransportPort& m_port;
  CCritSec* m_frameLock;
  std::atomic<bool> m_playing{false};
  std::atomic<bool> m_paused{false};
  bool m_loop = false;
  // 1 while the live-preview option belongs to the user; 0 when playback
  // switched it on and must switch it off again.
  int32_t m_restoreFlag = 1;
  PlaybackWindows* m_windows = nullptr;
  std::unique_ptr<PlaybackWindows> m_relay;
  PlaybackThread m_thread;
};

}  // namespace korvel::timeline

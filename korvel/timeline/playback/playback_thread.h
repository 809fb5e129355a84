#pragma once
// PlaybackThread: the worker that steps a playing project in real time. Each
// run counts whole timer periods of the project's frame rate, scales them by
// the play-speed factor, steps that many frames, reports the position to the
// windows every refresh period and ends on the windows' stop or at the
// project's end, where it hands the end over to the windows once.
//
// Rules that keep it free of deadlocks: the windows never wait for a run
// (pause and stop only signal and retire it); a run never holds the frame lock
// while it calls the windows; a start never joins the thread it is called
// from, so the end of a run may start the next one. Retired threads are
// joined later, by the next start or by the shutdown, which keeps pumping the
// windows' queued calls while it waits.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "korvel/timeline/playback/playback_state.h"

namespace korvel::timeline {

// The timer periods of a run; the program's counts 1/fps periods of the
// steady clock, tests count by hand.
class PlaybackClock {
 public:
  virtual ~PlaybackClock() = default;
  virtual void Restart(int fps) = 0;
  // Whole periods since the last call (or the restart).
  virtual int NewPeriods() = 0;
  // Waits about a millisecond between two loop turns.
  virtual void Pause() = 0;
};

// What a run asks of the windows; each call may block until the windows'
// thread has carried it out, and none is made under the frame lock.
class PlaybackWindows {
 public:
  virtual ~PlaybackWindows() = default;
  // The toolbar's current position, the timeline's refresh and the position
  // kept in view, the preview's repaint.
  virtual void ReportProgress(int positionTicks) = 0;
  // The project's end was reached: the windows loop or stop.
  virtual void ProjectEndReached() = 0;
};

// The steady-clock PlaybackClock of the program.
std::unique_ptr<PlaybackClock> MakeSteadyPlaybackClock();

// Frames due for periods at a speed factor, carrying the fraction exactly
// from one turn to the next (carry in 0..1).
int FramesDue(int periods, double factor, double& carry);

class PlaybackThread {
 public:
  // One frame of the run with the given id (PlaybackStepper::StepPlayback).
  using StepFunction = std::function<void(uint64_t run)>;

  // All must outlive the object.
  PlaybackThread(PlaybackState& state, StepFunction step, PlaybackClock& clock, PlaybackWindows& windows);
  ~PlaybackThread();
  PlaybackThread(const PlaybackThread&) = delete;
  PlaybackThread& operator=(const PlaybackThread&) = delete;

  // Starts a run at the project's frame rate and makes it the live one; the
  // command is cleared. Runs retired before are joined unless one of them is
  // the calling thread.
  void Start(int fps, int ticksPerFrame);
  // Asks the live run to stop and retires it; does not wait.
  void Stop();
  // Stops, then joins every run, calling pump between checks so that calls a
  // run is blocked in can be carried out.
  void StopAndWait(const std::function<void()>& pump);

  bool HasLiveRun() const { return m_state.liveRun.load() != 0; }
  // Threads started and not yet joined.
  int ThreadCount();

  // After a run's last frame the end waits while hold answers true (the music
  // still playing out to the project's end), one clock pause at a time and at
  // most a second, before it is handed to the windows. Set before any run.
  void SetEndHold(std::function<bool()> hold) { m_endHold = std::move(hold); }
  // While replaying answers true (the scene build replaying faces and lips
  // frame by frame), a playing run reports no position to the windows. It is
  // asked on the run's thread. Set before any run.
  void SetSceneReplayQuery(std::function<bool()> replaying) { m_sceneReplay = std::move(replaying); }

 private:
  struct Run;
  void Loop(Run& run);
  void Reap(bool all);

  PlaybackState& m_state;
  StepFunction m_step;
  PlaybackClock& m_clock;
  PlaybackWindows& m_windows;
  std::function<bool()> m_endHold;
  std::function<bool()> m_sceneReplay;
  uint64_t m_nextRun = 1;
  std::mutex m_runsLock;  // the run list only; never held while joining
  std::vector<std::unique_ptr<Run>> m_runs;
  int m_ticksPerFrame = 4;
};

}  // namespace korvel::timeline

#pragma once
// A movie output run: the start button's checks and the device set-up, then
// one step each time the dialog's loop has nothing else to do. While
// RunState is 1 a step renders, shows and writes one frame; after the last
// frame one step closes the frames and builds the sound track, and the
// following steps poll the final assembly until it completes or fails. The
// close button asks whether to abort a run and otherwise closes the dialog
// through the model. User-interface thread only; the run starts no thread.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "korvel/movie/movie_dialog_model.h"
#include "korvel/movie/movie_result.h"
#include "korvel/movie/movie_run_host.h"
#include "korvel/movie/movie_sound_track.h"

namespace korvel::movie {

// "%H:%M:%S" of whole seconds (hours not wrapped at a day); negative as 0.
std::string FormatRunTime(int64_t seconds);

// The frames a range of rangeSeconds at fps writes: the whole frame count
// rounded to the nearest (so a quotient a hair below a whole number keeps its
// last frame), plus one for the range's end frame.
int32_t MovieFramesToWrite(double rangeSeconds, double fps);

class MovieOutputRun final : private MovieSoundHost {
 public:
  // model and host must outlive the run.
  MovieOutputRun(MovieDialogModel& model, MovieRunHost& host);

  // The start button.
  void StartMovieOutput();
  // One step of the run for the current RunState (nothing while idle); 1.
  int StepMovieOutput();
  // The close button: while a run goes on, asks whether to abort it (the
  // dialog stays either way, false); while idle, closes through the model.
  bool OnCancelCommand();
  // The program is ending: a run stops as a confirmed abort stops it, its
  // files handled alike, and the dialog closes through the model; true.
  bool CloseWithoutQuestion();
  // Brings the dialog's run displays up to the model (the dialog's own
  // refresh), so that the box telling of a completed movie stands over a
  // full progress bar; empty: nothing.
  void SetShowRunDisplays(std::function<void()> show) { m_showRunDisplays = std::move(show); }

  // 1 to go on, 0 after a message.
  int32_t CheckMovieOutputSettings();
  // One of MovieDeviceResult.
  int32_t PrepareMovieDevice();

  void UpdateElapsedTime();
  void UpdateEndEstimate();
  void UpdateAssemblyEstimate();
  void UpdateMovieProgress();

  int32_t FramesDone() const { return m_framesDone; }
  double FrameCount() const { return m_frameCount; }
  int64_t EndEstimate() const { return m_endEstimate; }

 private:
  // The abort of a run in this state (not idle), once confirmed: the
  // segments or the sound buffer and the graph go, the run is idle.
  void AbortRun(int32_t state);
  void StepFrame();
  // A frame that could not be written: the segments go, the message, idle.
  void FailFrames();
  void StepFinishing();
  void StepAssembly();
  // Ends a refused start: the hold on the music let go.
  void RefuseStart();
  int32_t StartFrame() const;

  // MovieSoundHost over the dialog and the timeline.
  std::vector<SoundClip> CollectMusicClips(int32_t fs, int32_t fe) override;
  std::vector<SoundClip> CollectSoundEffectClips() override;
  std::filesystem::path GetBgmPath() override;
  bool IsBgmHoldOpen() override;
  void CloseBgmHold() override;
  void EnableMovieControls(int32_t enable) override;
  void SetRunState(int32_t state) override;

  MovieDialogModel& m_model;
  MovieRunHost& m_host;
  std::function<void()> m_showRunDisplays;
  bool m_moviesActive = false;
  int32_t m_framesDone = 0;
  int32_t m_framesToWrite = 0;
  // Frames from the project's start to the range's, still to be stepped
  // unseen, and those stepped so far.
  int32_t m_preRollLeft = 0;
  int32_t m_preRolled = 0;
  double m_outputSeconds = 0, m_frameSeconds = 0, m_frameCount = 0;
  int64_t m_startTime = 0, m_lastEstimateTime = 0, m_endEstimate = 0;
  int64_t m_assemblyEstimate = 0, m_lastAssemblyPosition = 0;
};

}  // namespace korvel::movie

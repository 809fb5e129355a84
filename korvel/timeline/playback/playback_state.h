#pragma once
// PlaybackState: what the playback step, the playback thread and the
// transport share during a run. The fields the playback thread reads while
// the user-interface thread writes them (command, step mode, speed factor,
// loop, current frame, run id) are atomics; the rest belongs to whoever holds
// FrameLock (the step) or to the user-interface thread between runs.
#include <atomic>
#include <cstdint>

#include "korvel/timeline/tracks/play_track_lookup.h"

namespace korvel::timeline {

enum PlaybackStepMode : int32_t {
  kStepIdle = 0,
  kStepPlaying = 1,
  kStepRestart = 2,  // the next step re-arms the run at the current frame
};

enum PlaybackCommand : int32_t {
  kCommandRun = 0,
  kCommandStop = 1,  // asked for by the windows
  kCommandEnd = 2,   // the step reached the end frame
};

struct PlaybackState {
  int32_t firstStepDone = 0;
  std::atomic<int32_t> stepMode{kStepIdle};
  // Frames from the timeline's origin during a run.
  std::atomic<int32_t> currentFrame{0};
  std::atomic<int32_t> threadCommand{kCommandRun};
  std::atomic<int32_t> endFrame{0};
  // Negative once the run has started the music itself.
  double bgmStartFrame = 0;
  PlayTrackCursors cursors;
  std::atomic<double> speedFactor{1.0};
  std::atomic<int32_t> loop{0};
  int32_t refreshCounter = 0;
  // A run reports its position to the windows once every this many loop
  // turns; the timeline toolbar's zoom sets it (finer zooms follow closer).
  std::atomic<int32_t> refreshPeriod{30};
  // The run that may step; a step of any other run returns at once, so a
  // thread that missed its stop can never step beside its successor.
  std::atomic<uint64_t> liveRun{0};
};

}  // namespace korvel::timeline

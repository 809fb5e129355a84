#pragma once
// Times `frames` calls of a drawing function run back to back: the GL work
// before them is finished first and theirs last, so the figures hold only
// these frames. Gives the threads' processor time (ThreadTimes) and the wall
// time of the run.
#include <epoxy/gl.h>

#include <chrono>

#include "bench/frame/thread_times.h"

struct TimedFrames {
  ThreadTimes used;
  double wallMs = 0;
};

template <typename Draw>
TimedFrames TimeFrames(int frames, Draw draw) {
  glFinish();
  const ThreadTimes before = ReadThreadTimes();
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) draw();
  glFinish();
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return {ReadThreadTimes() - before, wall};
}

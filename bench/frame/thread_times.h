#pragma once
// Processor time of each of this process's threads, read from
// /proc/self/task/*/schedstat, grouped by what the threads are: the thread
// that asks, the rasteriser's threads (llvmpipe names its threads
// "llvmpipe-N") and every other thread (the engine's worker pool, sound,
// the driver's helpers). A frame benchmark takes one reading before and one
// after a run to see which threads worked while it drew.
#include <string>

struct ThreadTimes {
  double callerMs = 0;      // the thread that took the reading
  double rasteriserMs = 0;  // threads named llvmpipe-*
  double otherMs = 0;       // every other thread
  int otherThreads = 0;     // how many of those there are
};

// The threads' processor time so far; zeros where /proc cannot be read.
ThreadTimes ReadThreadTimes();

// b minus a, field by field (otherThreads is b's).
ThreadTimes operator-(const ThreadTimes& b, const ThreadTimes& a);

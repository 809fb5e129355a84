#pragma once
// Processor time of each of this process's threads, read from
// /proc/self/task/*/schedstat, grouped by what the threads are: the thread
// that asks, the rasteriser's threads (llvmpipe names its threads
// "llvmpipe-N") and every other thread (the engine's worker pool, sound,
// the driver's helpers). A frame benchmark takes one reading before and one
// after a run to see which threads worked while it drew. Beside the time on a
// processor each group has the time its threads stood ready on a run queue
// without one (schedstat's second field): a thread the machine has no
// processor for, which a rasteriser's threads all wait on at every scene's end.
#include <string>

struct ThreadTimes {
  double callerMs = 0;      // the thread that took the reading
  double rasteriserMs = 0;  // threads named llvmpipe-*
  double otherMs = 0;       // every other thread
  int otherThreads = 0;     // how many of those there are
  double callerWaitMs = 0, rasteriserWaitMs = 0, otherWaitMs = 0;  // ready, without a processor
};

// The threads' processor time so far; zeros where /proc cannot be read.
ThreadTimes ReadThreadTimes();

// b minus a, field by field (otherThreads is b's).
ThreadTimes operator-(const ThreadTimes& b, const ThreadTimes& a);

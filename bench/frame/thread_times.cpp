/*
 * Walks the process's task folder once and adds each readable thread's run and wait times to one
 * of three groups. The values are running totals, so the cost of a piece of work is a later
 * reading minus an earlier one. The caller is recognised by its thread id, so both readings have
 * to be taken on the same thread.
 */
#include "bench/frame/thread_times.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Nanoseconds on a processor and waiting on a run queue (schedstat's first
// two fields); false when the thread has ended.
bool ReadSchedstat(const std::filesystem::path& task, double* runNs, double* waitNs) {
  std::ifstream in(task / "schedstat");
  return static_cast<bool>(in >> *runNs >> *waitNs);
}

std::string ThreadName(const std::filesystem::path& task) {
  std::ifstream in(task / "comm");
  std::string name;
  std::getline(in, name);
  return name;
}

}  // namespace

ThreadTimes ReadThreadTimes() {
  ThreadTimes t;
  // Folders under task are named by kernel thread id, so the id is kept as text to compare with
  // them.
  const std::string self = std::to_string(static_cast<long>(syscall(SYS_gettid)));
  std::error_code error;
  // With the error_code argument a folder that cannot be opened gives an empty range, and t goes
  // back as zeros.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
    double runNs = 0, waitNs = 0;
    if (!ReadSchedstat(entry.path(), &runNs, &waitNs)) continue;  // the thread ended meanwhile
    const double ms = runNs / 1e6, waitMs = waitNs / 1e6;
    if (entry.path().filename() == self) {
      t.callerMs += ms;
      t.callerWaitMs += waitMs;
    } else if (ThreadName(entry.path()).rfind("llvmpipe-", 0) == 0) {
      t.rasteriserMs += ms;
      t.rasteriserWaitMs += waitMs;
    } else {
      t.otherMs += ms;
      t.otherWaitMs += waitMs;
      ++t.otherThreads;
    }
  }
  return t;
}

ThreadTimes operator-(const ThreadTimes& b, const ThreadTimes& a) {
  ThreadTimes d;
  d.callerMs = b.callerMs - a.callerMs;
  d.rasteriserMs = b.rasteriserMs - a.rasteriserMs;
  d.otherMs = b.otherMs - a.otherMs;
  // A count rather than a running total, so it is not subtracted.
  d.otherThreads = b.otherThreads;
  d.callerWaitMs = b.callerWaitMs - a.callerWaitMs;
  d.rasteriserWaitMs = b.rasteriserWaitMs - a.rasteriserWaitMs;
  d.otherWaitMs = b.otherWaitMs - a.otherWaitMs;
  return d;
}

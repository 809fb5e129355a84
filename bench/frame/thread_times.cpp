#include "bench/frame/thread_times.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Nanoseconds on a processor (schedstat's first field), or -1.
double RunNanoseconds(const std::filesystem::path& task) {
  std::ifstream in(task / "schedstat");
  double ns = -1;
  if (!(in >> ns)) return -1;
  return ns;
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
  const std::string self = std::to_string(static_cast<long>(syscall(SYS_gettid)));
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
    const double ns = RunNanoseconds(entry.path());
    if (ns < 0) continue;  // the thread ended meanwhile
    const double ms = ns / 1e6;
    if (entry.path().filename() == self) {
      t.callerMs += ms;
    } else if (ThreadName(entry.path()).rfind("llvmpipe-", 0) == 0) {
      t.rasteriserMs += ms;
    } else {
      t.otherMs += ms;
      ++t.otherThreads;
    }
  }
  return t;
}

ThreadTimes operator-(const ThreadTimes& b, const ThreadTimes& a) {
  return {b.callerMs - a.callerMs, b.rasteriserMs - a.rasteriserMs, b.otherMs - a.otherMs, b.otherThreads};
}

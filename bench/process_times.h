#pragma once
// A started program as the benches that run one measure it: the processor
// time it has used, a pause that notices its end, and its end on request.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace bench {

inline double MonotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The processor time a process has used, user and system, in seconds; -1
// when it cannot be read.
inline double ProcessorSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 1; i <= 13 && fields >> field; ++i) {
    if (i == 12) utime = std::stoull(field);
    if (i == 13) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Sleeps, returning false when the process ended meanwhile.
inline bool WaitAlive(pid_t pid, double seconds) {
  const double end = MonotonicSeconds() + seconds;
  int status = 0;
  while (MonotonicSeconds() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    usleep(20000);
  }
  return true;
}

// Asks the program to end and waits for it; one that does not end in time is killed.
inline void EndProgram(pid_t pid) {
  kill(pid, SIGTERM);
  const double deadline = MonotonicSeconds() + 30;
  int status = 0;
  while (MonotonicSeconds() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

}  // namespace bench

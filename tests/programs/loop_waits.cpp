#include "tests/programs/loop_waits.h"

#include <sys/syscall.h>

#include <QTest>
#include <fstream>
#include <string>

#include "tests/support/temp_home.h"

namespace testsupport {

namespace {

// The system call the main thread sleeps in, read from /proc (-1 when it
// runs, or when the process is gone).
long SleepingSystemCall(qint64 pid) {
  const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
  const std::string all = ReadFileBytes(task + "/stat");
  // The state follows the command name, which sits in parentheses and may hold spaces.
  const size_t close = all.rfind(')');
  if (close == std::string::npos || close + 2 >= all.size() || all[close + 2] != 'S') return -1;
  std::ifstream syscall(task + "/syscall");
  long number = -1;
  if (!(syscall >> number)) return -1;
  return number;
}

}  // namespace

bool AsleepInPoll(qint64 pid) {
  const long call = SleepingSystemCall(pid);
#ifdef SYS_poll
  if (call == SYS_poll) return true;
#endif
  return call == SYS_ppoll;
}

bool WaitUntilItsLoopWaits(qint64 pid, int timeoutMs) {
  return QTest::qWaitFor([&] { return AsleepInPoll(pid); }, timeoutMs);
}

}  // namespace testsupport

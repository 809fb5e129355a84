#include "engine/util/system_functions.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/os/clock.h"
#include "platform/os/crt_rand.h"

extern char** environ;

namespace {

constexpr uint32_t kWaitPollMs = 1000;

// Splits a command line the way programs split theirs: blanks separate,
// double quotes group (and are dropped).
std::vector<std::string> SplitArguments(const char* text) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false, have = false;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      have = true;
    } else if ((*p == ' ' || *p == '\t') && !quoted) {
      if (have) out.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur.push_back(*p);
      have = true;
    }
  }
  if (have) out.push_back(cur);
  return out;
}

pid_t Spawn(const std::vector<std::string>& args, bool searchPath) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int r = searchPath ? posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ)
                           : posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  return r == 0 ? pid : -1;
}

}  // namespace

bool IsWinXPOrLater(int major, int minor) { return major > 5 || (major == 5 && minor != 0); }
bool IsVistaOrLater(int major, int) { return major >= 6; }
bool IsWin7OrLater(int major, int minor) { return major > 6 || (major == 6 && minor != 0); }
bool IsWinXPOrLater() { return IsWinXPOrLater(kReportedWindowsMajor, kReportedWindowsMinor); }
bool IsVistaOrLater() { return IsVistaOrLater(kReportedWindowsMajor, kReportedWindowsMinor); }
bool IsWin7OrLater() { return IsWin7OrLater(kReportedWindowsMajor, kReportedWindowsMinor); }

int RunProgram(const char* program, const char* arguments, int wait) {
  if (!program || !*program) return 1;
  std::vector<std::string> args{program};
  for (std::string& a : SplitArguments(arguments)) args.push_back(std::move(a));
  const pid_t pid = Spawn(args, false);
  if (pid < 0) return 1;
  if (!wait) {
    // Nobody waits for it here: a thread of its own collects it when it ends,
    // so that no finished process is left behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return 0;
  }
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) os::Sleep(kWaitPollMs);
  return 0;
}

int ShellOpen(const char* file) {
  if (!file || !*file) return 0;
  return Spawn({"xdg-open", file}, true) > 0 ? 1 : 0;
}

int GetCurrentApicId() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d)) return static_cast<int>(b >> 24);
#endif
  return 0;
}

double RandomBetween(double a, double b) {
  if (b == a) return a;
  return a + os::Rand() / 32767.0 * (b - a);
}

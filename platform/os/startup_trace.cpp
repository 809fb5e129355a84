#include "platform/os/startup_trace.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

namespace os {
namespace {

// The start time is field 22 of the stat line; fields are counted from the
// pid, and the command name (field 2) ends at the line's last ')'.
constexpr int kStartTimeField = 22;

const char* TraceFile() {
  static const char* const file = [] {
    const char* value = std::getenv("TEVORA_STARTUP_TRACE");
    return value && *value ? value : nullptr;
  }();
  return file;
}

std::mutex g_markMutex;
std::set<std::string, std::less<>> g_marked;

}  // namespace

std::optional<uint64_t> ParseProcStatStartTicks(std::string_view statLine) {
  const size_t close = statLine.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::istringstream rest{std::string(statLine.substr(close + 1))};
  std::string field;
  // The state after the name is field 3.
  for (int index = 3; index <= kStartTimeField; ++index) {
    if (!(rest >> field)) return std::nullopt;
  }
  if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const unsigned long long ticks = std::strtoull(field.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return static_cast<uint64_t>(ticks);
}

std::optional<int64_t> MillisecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  const std::optional<uint64_t> ticks = ParseProcStatStartTicks(line);
  const long perSecond = sysconf(_SC_CLK_TCK);
  if (!ticks || perSecond <= 0) return std::nullopt;
  // The kernel counts the start time on the boot clock.
  struct timespec now {};
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
  const int64_t nowMs = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  const int64_t startMs = static_cast<int64_t>(*ticks * 1000 / static_cast<uint64_t>(perSecond));
  return nowMs - startMs;
}

bool StartupTraceEnabled() { return TraceFile() != nullptr; }

void MarkStartupMoment(std::string_view name) {
  const char* file = TraceFile();
  if (!file) return;
  std::lock_guard<std::mutex> lock(g_markMutex);
  if (!g_marked.emplace(name).second) return;
  const std::optional<int64_t> ms = MillisecondsSinceProcessStart();
  const std::string line = std::string(name) + " " + (ms ? std::to_string(*ms) : std::string("-1")) + "\n";
  // One write of the whole line to a file opened for appending, so that a
  // reader never sees half a line.
  const int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const ssize_t written = ::write(fd, line.data(), line.size());
  (void)written;
  ::close(fd);
}

}  // namespace os

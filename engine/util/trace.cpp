/*
 * EngineTrace discards its arguments, while DebugLog formats once and sends the same bytes to both
 * outputs.
 */
#include "engine/util/trace.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "platform/os/trace.h"

namespace {

constexpr int kDebugLogBufferSize = 2048;

}  // namespace

int EngineTrace(const char* format, ...) { return 0; }

int DebugLog(const char* format, ...) {
  char buffer[kDebugLogBufferSize];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  if (n < 0) return -1;
  // vsnprintf returns the untruncated length: 3000 characters give n = 2047 here.
  if (n >= kDebugLogBufferSize) n = kDebugLogBufferSize - 1;
  std::string_view text(buffer, static_cast<size_t>(n));
  os::DebugOutput(text);
  // Flushes buffered stdio text first, because write bypasses that buffer and would overtake it.
  std::fflush(stdout);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t w = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  return n;
}

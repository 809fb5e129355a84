/*
 * Passes debug text to the installed sink, or to standard error when there is none and the
 * environment variable asks for it.
 */
#include "platform/os/trace.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace os {
namespace {

std::mutex g_mutex;
std::shared_ptr<std::function<void(std::string_view)>> g_sink;

// Read once, on the first call that finds no sink; a value starting with '0' counts as off.
bool TraceEnvironmentSet() {
  static const bool set = [] {
    const char* value = std::getenv("TEVORA_TRACE");
    return value && *value && *value != '0';
  }();
  return set;
}

}  // namespace

void DebugOutput(std::string_view text) {
  std::shared_ptr<std::function<void(std::string_view)>> sink;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The copy keeps the sink alive through a call made outside the lock, so a sink may itself
    // call DebugOutput or replace the sink.
    sink = g_sink;
  }
  if (sink) {
    (*sink)(text);
  } else if (TraceEnvironmentSet()) {
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
}

void SetDebugOutputSink(std::function<void(std::string_view)> sink) {
  auto next = sink ? std::make_shared<std::function<void(std::string_view)>>(std::move(sink)) : nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_sink = std::move(next);
}

}  // namespace os

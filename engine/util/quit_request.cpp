/*
 * Keeps a quit flag and one replaceable handler; the flag is set before the handler runs and stays
 * set even when none is installed.
 */
#include "engine/util/quit_request.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {
std::mutex g_mutex;
std::function<void(int)> g_handler;
std::atomic<bool> g_requested{false};
}  // namespace

void PostQuitMessage(int exitCode) {
  g_requested.store(true);
  std::function<void(int)> handler;
  {
    // Copied under the lock but called after it, so a handler may itself call SetQuitHandler
    // without deadlocking.
    std::lock_guard<std::mutex> lock(g_mutex);
    handler = g_handler;
  }
  if (handler) handler(exitCode);
}

std::function<void(int)> SetQuitHandler(std::function<void(int)> handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return std::exchange(g_handler, std::move(handler));
}

bool QuitRequested() { return g_requested.load(); }
void ClearQuitRequest() { g_requested.store(false); }

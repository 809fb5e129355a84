/*
 * Gives callers a thread count to size work by: a nonzero test override wins, else the hardware
 * count, with 1 standing in when the library reports 0.
 */
#include "platform/os/threading.h"

#include <atomic>
#include <thread>

namespace os {
namespace {

std::atomic<unsigned> g_testCount{0};

}  // namespace

unsigned ProcessorCount() {
  if (unsigned count = g_testCount.load()) return count;
  unsigned real = std::thread::hardware_concurrency();
  return real ? real : 1;
}

void SetProcessorCountForTesting(unsigned count) { g_testCount.store(count); }

}  // namespace os

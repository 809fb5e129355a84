/*
 * Time reads and sleeps first look for an installed test clock and otherwise use the steady clock,
 * so swapping one atomic pointer redirects them together. Both clocks count in nanoseconds.
 */
#include "platform/os/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace os {
namespace {

std::atomic<TestClock*> g_testClock{nullptr};

int64_t SteadyNanoseconds() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
      .count();
}

// Fixes the process start when the library is loaded, not at the first call.
const int64_t g_startTouched = SteadyNanoseconds();

int64_t NowNanoseconds() {
  if (TestClock* clock = g_testClock.load()) return clock->NowNanoseconds();
  return SteadyNanoseconds();
}

}  // namespace

int64_t TestClock::NowNanoseconds() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nowNs;
}

void TestClock::AdvanceNanoseconds(int64_t ns) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_nowNs += ns;
}

void TestClock::OnSleep(uint32_t ms) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sleeps.push_back(ms);
  }
  // Runs after the block above has released m_mutex, because AdvanceNanoseconds locks it again and
  // a std::mutex must not be locked twice by one thread.
  AdvanceMilliseconds(ms);
}

std::vector<uint32_t> TestClock::Sleeps() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_sleeps;
}

uint32_t TimeGetTime() {
  (void)g_startTouched;
  // Drops the part below a millisecond, then keeps the low 32 bits: 4294967297 ms reads as 1.
  return static_cast<uint32_t>(static_cast<uint64_t>(NowNanoseconds() / 1000000));
}

int64_t QueryPerformanceCounter() { return NowNanoseconds(); }

int64_t QueryPerformanceFrequency() { return 1000000000; }

void Sleep(uint32_t ms) {
  if (TestClock* clock = g_testClock.load()) {
    clock->OnSleep(ms);
    return;
  }
  if (ms == 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

// The clock must outlive its installation, since callers use the raw pointer.
void SetClockForTesting(TestClock* clock) { g_testClock.store(clock); }

}  // namespace os

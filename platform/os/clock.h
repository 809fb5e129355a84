#pragma once
// Millisecond and high-resolution clocks and sleeping, with a clock that tests
// can put in place of the real one.
#include <cstdint>
#include <mutex>
#include <vector>

namespace os {

// A clock under the test's control. Time moves only when the test advances it or
// when code under test sleeps (a sleep advances the clock by its length and is
// recorded).
class TestClock {
 public:
  virtual ~TestClock() = default;

  int64_t NowNanoseconds() const;
  void AdvanceNanoseconds(int64_t ns);
  void AdvanceMilliseconds(int64_t ms) { AdvanceNanoseconds(ms * 1000000); }

  // Called for each os::Sleep while the clock is installed.
  virtual void OnSleep(uint32_t ms);

  // The lengths of the sleeps seen so far, in order.
  std::vector<uint32_t> Sleeps() const;

 private:
  mutable std::mutex m_mutex;
  int64_t m_nowNs = 0;
  std::vector<uint32_t> m_sleeps;
};

// Milliseconds since the process started (or the test clock's time), as a 32-bit
// count that wraps like timeGetTime.
uint32_t TimeGetTime();

// A monotonic high-resolution count and its ticks per second (nanoseconds).
int64_t QueryPerformanceCounter();
int64_t QueryPerformanceFrequency();

// Sleeps for ms milliseconds; 0 yields the rest of the time slice.
void Sleep(uint32_t ms);

// Installs a test clock (not owned); nullptr restores the real clock.
void SetClockForTesting(TestClock* clock);

}  // namespace os

// A test clock for the timing tests: besides the sleeps, each yield (Sleep(0))
// lets a little time pass, as a real polling loop would.
#pragma once

#include "platform/os/clock.h"

class PollingTestClock : public os::TestClock {
 public:
  static constexpr int64_t kYieldNs = 250'000;  // a quarter of a millisecond per poll

  void OnSleep(uint32_t ms) override {
    TestClock::OnSleep(ms);
    if (ms == 0) AdvanceNanoseconds(kYieldNs);
  }
};

// Installs a PollingTestClock for the lifetime of the fixture.
class WithTestClock : public ::testing::Test {
 protected:
  void SetUp() override { os::SetClockForTesting(&m_clock); }
  void TearDown() override { os::SetClockForTesting(nullptr); }

  // Sleeps of at least 1 ms seen so far (yields left out).
  std::vector<uint32_t> RealSleeps() const {
    std::vector<uint32_t> out;
    for (uint32_t ms : m_clock.Sleeps()) {
      if (ms != 0) out.push_back(ms);
    }
    return out;
  }

  PollingTestClock m_clock;
};

#include "engine/util/frame_timer.h"

#include "engine/util/physics_time_step.h"
#include "platform/os/clock.h"

namespace {

// Module-wide state of the frame timer.
struct FrameTimerState {
  int32_t frameRate = 0;
  int32_t framePeriod = 0;  // ms
  uint32_t lastStamp = 0;   // clock at the end of the previous wait
};

FrameTimerState g_frame;

// Below this many milliseconds left the wait stops sleeping and polls, so the
// frame edge is met despite the coarseness of sleeps.
constexpr int64_t kSpinMarginMs = 3;

// Milliseconds since the last stamp. The 32-bit difference survives the
// clock's wrap; widened to signed 64 bits the remaining-time sums below stay
// negative for an overlong frame instead of wrapping to a huge wait.
int64_t ElapsedSinceStamp() {
  return static_cast<int64_t>(static_cast<uint32_t>(os::TimeGetTime() - g_frame.lastStamp));
}

}  // namespace

int InitFrameTimer(int32_t frameRate) {
  // The clock already has millisecond resolution; there is no timer period to raise.
  g_frame.frameRate = frameRate;
  g_frame.framePeriod = frameRate != 0 ? 1000 / frameRate : 0;
  g_frame.lastStamp = os::TimeGetTime();
  UpdatePhysicsTimeStep();
  return 1;
}

double GetFrameRate() { return static_cast<double>(g_frame.frameRate); }

int32_t GetFramePeriodMs() { return g_frame.framePeriod; }

void WaitNextFrame() {
  const int64_t period = g_frame.framePeriod;
  int64_t elapsed = ElapsedSinceStamp();
  while (period - elapsed - kSpinMarginMs > 0) {
    os::Sleep(static_cast<uint32_t>(period / 3));
    elapsed = ElapsedSinceStamp();
  }
  // The last few milliseconds: poll, yielding the processor between polls.
  while (period - elapsed > 0) {
    os::Sleep(0);
    elapsed = ElapsedSinceStamp();
  }
  g_frame.lastStamp = os::TimeGetTime();
}

void EndFrameTimer() {
  // Nothing was raised by InitFrameTimer, so nothing is lowered here.
}

uint32_t GetTimeMs() { return os::TimeGetTime(); }

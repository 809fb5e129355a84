// The measured frame interval and frame rate that the frame renderer reports.
#include "engine/util/frame_measures.h"

#include "engine/limits.h"
#include "platform/os/clock.h"

namespace {

// State of MeasureFrameInterval and GetMeasuredFps.
struct FrameMeasure {
  uint32_t lastIntervalStamp = 0;
  bool intervalStarted = false;
  double intervalTotal = 0.0;
  uint32_t intervalCount = 0;
  double intervalAverage = 0.0;

  bool fpsStarted = false;
  uint32_t fpsStamp = 0;
  uint32_t fpsFrames = 0;
  double fps = 0.0;
};

FrameMeasure g_measure;

}  // namespace

uint32_t MeasureFrameInterval(uint8_t accumulate) {
  const uint32_t now = os::TimeGetTime();
  // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFFF0 to 0x10
  // gives 32. The first call has no earlier stamp and gives 0.
  const uint32_t interval = g_measure.intervalStarted ? now - g_measure.lastIntervalStamp : 0;
  g_measure.intervalStarted = true;
  g_measure.lastIntervalStamp = now;
  // The stamp above moves even when accumulate is 0, so a skipped interval is not added to the
  // next one.
  if (accumulate) {
    g_measure.intervalTotal += interval;
    ++g_measure.intervalCount;
    g_measure.intervalAverage = g_measure.intervalTotal / g_measure.intervalCount;
  }
  return interval;
}

double GetAverageFrameInterval() { return g_measure.intervalAverage; }

double GetMeasuredFps(int countFrame) {
  const uint32_t now = os::TimeGetTime();
  if (!g_measure.fpsStarted) {
    g_measure.fpsStarted = true;
    g_measure.fpsStamp = now;
  }
  if (countFrame) {
    ++g_measure.fpsFrames;
    const uint32_t elapsed = now - g_measure.fpsStamp;
    // The rate changes only once the window is long enough, and holds its last value until then:
    // 30 frames over 500 ms would give 30 / 0.5 = 60.
    if (elapsed >= static_cast<uint32_t>(kFpsMeasureMinMs)) {
      g_measure.fps = g_measure.fpsFrames / (elapsed / 1000.0);
      g_measure.fpsFrames = 0;
      g_measure.fpsStamp = now;
    }
  }
  return g_measure.fps;
}

// Clears both measurements, so the next interval is 0 and a new rate window starts.
void ResetFrameMeasures() { g_measure = FrameMeasure{}; }

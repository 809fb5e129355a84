#include "engine/util/interval_timer.h"

#include <cmath>
#include <limits>

#include "platform/os/clock.h"

namespace {

// Length of the counter calibration on a slot's first start.
constexpr uint32_t kCalibrationMs = 1000;

bool ValidSlot(int slot) { return slot >= 0 && slot < kIntervalTimerSlots; }

// A performance-counter read; a negative value means the read failed.
bool ReadPerformanceCounter(int64_t* count) {
  const int64_t now = os::QueryPerformanceCounter();
  if (now < 0) return false;
  *count = now;
  return true;
}

// Truncates toward zero into int32, saturating out-of-range values (and
// giving 0 for NaN) instead of the undefined conversion.
int32_t TruncateToInt32(double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace

IntervalTimer::IntervalTimer() {
  for (int slot = 0; slot < kIntervalTimerSlots; ++slot) ResetSlot(slot);
}

void IntervalTimer::ResetSlot(int slot) {
  if (!ValidSlot(slot)) return;
  Slot& s = m_slots[slot];
  s = Slot{};
  const int64_t frequency = os::QueryPerformanceFrequency();
  s.hasPerformanceCounter = frequency > 0 ? 1 : 0;
  s.counterFrequency = frequency > 0 ? frequency : 1000;
}

void IntervalTimer::SetRate(int slot, double ticksPerSecond) {
  if (ValidSlot(slot)) m_slots[slot].rate = ticksPerSecond;
}

bool IntervalTimer::ReadCount(const Slot& slot, int64_t* count) {
  if (slot.hasPerformanceCounter) return ReadPerformanceCounter(count);
  *count = os::TimeGetTime();
  return true;
}

int IntervalTimer::Start(int slot) {
  if (!ValidSlot(slot)) return 0;
  Slot& s = m_slots[slot];
  if (s.hasPerformanceCounter && !s.calibrated) {
    // Measure how many counts one second really holds; a failed read keeps
    // the reported frequency.
    int64_t before = 0, after = 0;
    const bool readBefore = ReadPerformanceCounter(&before);
    os::Sleep(kCalibrationMs);
    const bool readAfter = ReadPerformanceCounter(&after);
    if (readBefore && readAfter && after > before) s.counterFrequency = after - before;
    s.calibrated = 1;
  }
  s.lastTick = 0;
  if (!ReadCount(s, &s.startCount)) {
    s.startCount = 0;
    return 0;
  }
  return 1;
}

int32_t IntervalTimer::Ticks(int slot) {
  if (!ValidSlot(slot)) return 0;
  Slot& s = m_slots[slot];
  int64_t now = 0;
  if (!ReadCount(s, &now)) return 0;
  // The millisecond clock wraps at 32 bits; its difference is taken there.
  const int64_t elapsed = s.hasPerformanceCounter
                              ? now - s.startCount
                              : static_cast<int64_t>(static_cast<uint32_t>(now - s.startCount));
  const double countsPerTick = static_cast<double>(s.counterFrequency) / s.rate;
  const int32_t tick = TruncateToInt32(static_cast<double>(elapsed) / countsPerTick);
  if (tick == s.lastTick) return 0;
  const int32_t delta = TruncateToInt32(static_cast<double>(tick) - static_cast<double>(s.lastTick));
  s.lastTick = tick;
  return delta;
}

IntervalTimer& GetIntervalTimer() {
  static IntervalTimer timer;
  return timer;
}

void SetIntervalTimerRate(int slot, double ticksPerSecond) { GetIntervalTimer().SetRate(slot, ticksPerSecond); }

int StartIntervalTimer(int slot) { return GetIntervalTimer().Start(slot); }

int32_t GetIntervalTicks(int slot) { return GetIntervalTimer().Ticks(slot); }

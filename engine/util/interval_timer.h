// A tick counter at a chosen rate, with four independent slots, and (through
// frame_timer.h) the frame pacing and millisecond clock of the engine.
//
// The timeline playback drives its frame steps with slot 0: it sets the rate
// to the project's frame rate, starts the slot and polls GetIntervalTicks about
// every millisecond, stepping one frame per tick. A slot is used by one thread
// at a time (its rate is set before that thread starts); nothing is locked.
#pragma once

#include <cstdint>

#include "engine/limits.h"
#include "engine/util/frame_timer.h"

class IntervalTimer {
 public:
  // Sets up all four slots as a fresh construction of each would.
  IntervalTimer();

  // Construction of one slot: probe the performance counter (falling back to
  // the millisecond clock at 1000 counts per second), rate 60, not calibrated.
  void ResetSlot(int slot);

  // Sets the slot's rate in ticks per second.
  void SetRate(int slot, double ticksPerSecond);

  // Starts counting from now: on the slot's first start with a performance
  // counter, first measures the counter over one second (blocking). Returns 1,
  // or 0 when the counter cannot be read or the slot does not exist.
  int Start(int slot);

  // Ticks elapsed since the previous call (since the start for the first);
  // 0 when none, when the counter cannot be read or the slot does not exist.
  int32_t Ticks(int slot);

 private:
  struct Slot {
    int32_t hasPerformanceCounter = 0;
    int32_t calibrated = 0;
    int64_t counterFrequency = 1000;  // counts per second
    double rate = 60.0;               // ticks per second
    int64_t startCount = 0;
    int32_t lastTick = 0;
  };

  // Reads the slot's counter (the performance counter or the millisecond clock).
  static bool ReadCount(const Slot& slot, int64_t* count);

  Slot m_slots[kIntervalTimerSlots];
};

// The process-wide interval timer (constructed at its first use).
IntervalTimer& GetIntervalTimer();

// SetRate, Start and Ticks of the process-wide timer.
void SetIntervalTimerRate(int slot, double ticksPerSecond);
int StartIntervalTimer(int slot);
int32_t GetIntervalTicks(int slot);

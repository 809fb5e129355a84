#pragma once
// The progress dialog's logic without its window: while the shared player
// decodes a file into waveform points, each poll of the capture either moves
// the bar, finishes (the points have been handed over) or fails. The dialog
// has no button, so a capture that stops making progress must end it: after
// a stall of kVocalLoadStallMs without a change of progress it fails.
#include <cstdint>
#include <functional>

#include "engine/package/hresult.h"

namespace korvel::tabs {

inline constexpr int kVocalLoadRunning = 0;
inline constexpr int kVocalLoadDone = 1;
inline constexpr int kVocalLoadFailed = 2;
// Points per second of the envelope the callers read.
inline constexpr uint32_t kVocalLoadPointsPerSecond = 100;
inline constexpr uint32_t kVocalLoadStallMs = 30000;

// PollWaveformCapture's signature: points, length, points per second, progress.
using CapturePoll = std::function<HRESULT(uint8_t**, int32_t*, uint32_t, int32_t*)>;
// Milliseconds of a monotonic clock.
using ProgressClock = std::function<uint32_t()>;

class VocalLoadProgress {
 public:
  VocalLoadProgress(CapturePoll poll, ProgressClock clock);

  // Where a completed capture puts its points; before the first poll.
  void SetWork(uint8_t** points, int32_t* length);
  // One poll of the capture while running; does nothing once it has ended.
  void Poll();
  int Result() const { return m_result; }
  // The percentage the bar shows (0 until the capture reports one).
  int Progress() const { return m_progress; }

 private:
  CapturePoll m_poll;
  ProgressClock m_clock;
  uint8_t** m_points = nullptr;
  int32_t* m_length = nullptr;
  int m_result = kVocalLoadRunning;
  int m_progress = 0;
  bool m_clockStarted = false;
  uint32_t m_lastChange = 0;
};

}  // namespace korvel::tabs

/*
 * Follows a waveform capture by repeated polls and keeps the first final result. SetWork must come
 * before the first Poll, because a poll without a destination fails the load for good.
 */
#include "korvel/tabs/project/vocal_load_progress.h"

#include <utility>

namespace korvel::tabs {

VocalLoadProgress::VocalLoadProgress(CapturePoll poll, ProgressClock clock)
    : m_poll(std::move(poll)), m_clock(std::move(clock)) {}

void VocalLoadProgress::SetWork(uint8_t** points, int32_t* length) {
  m_points = points;
  m_length = length;
}

void VocalLoadProgress::Poll() {
  if (m_result != kVocalLoadRunning) return;
  const uint32_t now = m_clock();
  // The stall time counts from the first poll, not from construction.
  if (!m_clockStarted) {
    m_clockStarted = true;
    m_lastChange = now;
  }
  // Starting from the last value makes a poll that reports nothing count as no change.
  int32_t progress = m_progress;
  const HRESULT hr = m_points && m_length ? m_poll(m_points, m_length, kVocalLoadPointsPerSecond, &progress) : E_FAIL;
  if (hr >= 0) {
    m_progress = 100;
    m_result = kVocalLoadDone;
    return;
  }
  // No capture graph (or no destination): nothing will ever arrive.
  if (progress == -1 || !m_points || !m_length) {
    m_result = kVocalLoadFailed;
    return;
  }
  if (progress != m_progress) {
    m_progress = progress;
    m_lastChange = now;
  } else if (now - m_lastChange >= kVocalLoadStallMs) {
    m_result = kVocalLoadFailed;
  }
}

}  // namespace korvel::tabs

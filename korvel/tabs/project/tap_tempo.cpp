/*
 * Turns tap times in milliseconds into the last and the average interval and the tempo of each.
 * OnTap gathers the state, OnReset clears it, and the texts stay empty until a first tap.
 */
#include "korvel/tabs/project/tap_tempo.h"

#include <cmath>
#include <cstdio>

namespace korvel::tabs {
namespace {

std::string Fixed2(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

}  // namespace

void TapTempo::OnTap() {
  const uint32_t now = m_clock ? m_clock() : 0;
  m_shown = true;
  if (!m_started) {
    m_count = 0;
    m_bpm = m_averageBpm = 0;
    m_interval = 0;
    m_averageInterval = 0;
    m_firstTap = m_previousTap = now;
    m_started = true;
    return;
  }
  // Unsigned subtraction keeps the interval right when the 32-bit clock wraps to 0 between two
  // taps.
  const uint32_t interval = now - m_previousTap;
  if (interval < 1) return;
  ++m_count;
  m_interval = static_cast<int>(interval);
  m_previousTap = now;
  // The average runs from the first tap to the latest: taps at 0, 500 and 1100 ms give 1100 / 2 =
  // 550 ms, or 109.09 beats per minute, while the last interval of 600 ms alone gives 100.
  m_averageInterval = static_cast<double>(m_previousTap - m_firstTap) / m_count;
  m_bpm = 1000.0 / m_interval * 60;
  m_averageBpm = 1000.0 / m_averageInterval * 60;
}

void TapTempo::OnReset() {
  m_started = false;
  m_shown = false;
  m_count = 0;
  m_bpm = m_averageBpm = 0;
  m_interval = 0;
  m_averageInterval = 0;
}

int TapTempo::GetRoundedAverageBpm() const { return static_cast<int>(std::trunc(m_averageBpm + 0.5)); }

std::string TapTempo::CountText() const { return m_shown ? std::to_string(m_count) : std::string(); }
std::string TapTempo::BpmText() const { return m_shown ? Fixed2(m_bpm) : std::string(); }
std::string TapTempo::AverageBpmText() const { return m_shown ? Fixed2(m_averageBpm) : std::string(); }
std::string TapTempo::IntervalText() const { return m_shown ? std::to_string(m_interval) : std::string(); }
std::string TapTempo::AverageIntervalText() const { return m_shown ? Fixed2(m_averageInterval) : std::string(); }

}  // namespace korvel::tabs

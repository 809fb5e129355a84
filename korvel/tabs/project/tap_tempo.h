#pragma once
// The tap-tempo dialog's arithmetic without widgets: taps in time with the
// music give the last interval and the average one, and the tempo of each.
// The clock is handed in (milliseconds, as timeGetTime counts them), so a
// test taps on a scripted clock.
#include <cstdint>
#include <functional>
#include <string>

namespace korvel::tabs {

class TapTempo {
 public:
  using Clock = std::function<uint32_t()>;
  explicit TapTempo(Clock clock) : m_clock(std::move(clock)) {}

  // One press of the tap button. The first tap starts the count; each later
  // one adds an interval. A tap in the same millisecond as the previous one
  // measures nothing and is not counted (its tempo would be infinite).
  void OnTap();
  // Counting starts again; the fields show nothing.
  void OnReset();

  bool Started() const { return m_started; }
  int Count() const { return m_count; }
  double Bpm() const { return m_bpm; }
  double AverageBpm() const { return m_averageBpm; }
  int IntervalMs() const { return m_interval; }
  double AverageIntervalMs() const { return m_averageInterval; }
  // The average tempo rounded half up: trunc(average + 0.5).
  int GetRoundedAverageBpm() const;

  // What the five read-only fields show: "%d", "%.2f", "%.2f", "%d", "%.2f";
  // all empty after a reset.
  std::string CountText() const;
  std::string BpmText() const;
  std::string AverageBpmText() const;
  std::string IntervalText() const;
  std::string AverageIntervalText() const;

 private:
  Clock m_clock;
  bool m_started = false;
  bool m_shown = false;
  int m_count = 0;
  double m_bpm = 0;
  double m_averageBpm = 0;
  int m_interval = 0;
  double m_averageInterval = 0;
  uint32_t m_firstTap = 0;
  uint32_t m_previousTap = 0;
};

}  // namespace korvel::tabs

#pragma once
// What the timeline benchmarks share: a run's time in microseconds, the line
// that prints a figure's median with the fastest and the slowest run, and a
// model whose ports do nothing, so a bench times the model alone.
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/figures.h"
#include "korvel/timeline/panels/timeline_model.h"

namespace timeline_bench {

using Clock = std::chrono::steady_clock;

inline double Microseconds(Clock::time_point since) {
  return std::chrono::duration<double, std::micro>(Clock::now() - since).count();
}

inline void Print(const char* what, const std::vector<double>& runs) {
  const bench::Spread s = bench::SpreadOf(runs);
  std::printf("%-48s %10.1f us  (%.1f .. %.1f)\n", what, s.median, s.low, s.high);
}

class NoRecorder : public korvel::timeline::TimelineHistoryRecorder {
  void RecordTimelineHistoryForItem(int, const korvel::timeline::ChangeList&, int, int) override {}
  void RecordTimelineHistory(const std::vector<int>&, const std::vector<korvel::timeline::ChangeList>&, int,
                             int) override {}
  void RecordTimelineHistoryForLine(int, int, int) override {}
};

// A timeline model over do-nothing ports: nothing records, redraws or rebuilds.
struct BenchModel {
  korvel::timeline::TimeBase time;
  korvel::timeline::RowHost project;
  NoRecorder recorder;
  korvel::timeline::PanelWindowPort window;
  korvel::timeline::TabPagePort tabs;
  korvel::timeline::SceneRebuildPort scene;
  korvel::timeline::TrackUpdatePort tracks;
  korvel::timeline::ItemBoxWindowPort itemBox;
  korvel::timeline::TimelineModel model{time, project, {&recorder, &window, &tabs, &scene, &tracks, &itemBox}};
};

}  // namespace timeline_bench

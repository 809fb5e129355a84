// Camera fade layout benchmark: one layout of a ten-row camera panel with 20
// items per row, every item fading into the item below it, as every scroll,
// zoom and edit of the camera tab runs it. Prints the median of 25 runs with
// the fastest and the slowest, in microseconds.
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/figures.h"
#include "bench/own_home.h"
#include "korvel/timeline/panels/timeline_model.h"

using Clock = std::chrono::steady_clock;
using namespace korvel::timeline;

namespace {

constexpr int kItemsPerRow = 20;

double Microseconds(Clock::time_point since) {
  return std::chrono::duration<double, std::micro>(Clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "(no arguments)")) return 0;
  const bench::OwnHome home;
  const int runCount = bench::Runs(25);
  TimeBase time;
  RowHost project;
  TimelineModel model(time, project, {});
  CTimelineCamera& camera = model.Camera();
  while (camera.GetLineCount() < kMaxPanelRows) camera.AddLine();
  for (int r = 0; r < kMaxPanelRows; ++r) {
    for (int n = 0; n < kItemsPerRow; ++n) {
      DragItem* item = camera.AddItem(r, 20000, n * 600 + r * 40, 480, 0, 1.0f, nullptr, 480);
      if (r > 0) item->m_FadeLinks[kFadeInLink] = {1, 20, 20, 0, camera.GetItemAt(r - 1, n), 0, 0, 1};
    }
  }
  int items = 0, faded = 0;
  for (int r = 0; r < camera.GetLineCount(); ++r) {
    const CCusCtrlTimeline& row = *camera.GetLine(r);
    items += row.GetItemCount();
    for (int i = 0; i < row.GetItemCount(); ++i) faded += row.TimelineItemAt(i)->m_FadeLinks[kFadeInLink].pTarget != nullptr;
  }
  std::vector<double> runs;
  for (int run = 0; run < runCount; ++run) {
    const auto t0 = Clock::now();
    camera.Relayout(run * 10, -1);
    runs.push_back(Microseconds(t0));
  }
  const bench::Spread s = bench::SpreadOf(runs);
  std::printf("camera fade layout, %d runs, load average %s\n", runCount, bench::LoadAverage().c_str());
  std::printf("%-44s %9.1f us  (%.1f .. %.1f)\n", "Relayout of 10 rows x 20 faded items", s.median, s.low, s.high);
  std::printf("measured: %d rows, %d items, %d fading into the item below, %zu fade regions\n",
              camera.GetLineCount(), items, faded, camera.GetFadeRegions().size());
  return 0;
}

// Edit history benchmark: a project of 1,000 effect items on ten rows; one
// step that changes ten items of a row (the push), its undo and its redo,
// and the history's reset after the project is loaded. Prints the median of
// 25 runs with the fastest and the slowest, in microseconds.
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/own_home.h"
#include "bench/timeline/timeline_bench_common.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/edit_history.h"

using timeline_bench::Clock;
using timeline_bench::Microseconds;
using timeline_bench::Print;
namespace tl = korvel::timeline;

namespace {

constexpr int kRuns = 25;
constexpr int kRows = 10;
constexpr int kItemsPerRow = 100;
constexpr int kChangedItems = 10;

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "(no arguments)")) return 0;
  const bench::OwnHome home;
  timeline_bench::BenchModel bench;
  tl::TimelineModel& model = bench.model;
  model.Effect().AddLines(kRows - 1);
  for (int r = 0; r < kRows; ++r) {
    for (int n = 0; n < kItemsPerRow; ++n)
      model.Effect().GetLine(r)->AddItem(5, n * 240, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 120);
  }
  tl::CEditHistory history;
  history.SetModel(&model);
  std::vector<double> reset, push, undo, redo;
  for (int run = 0; run < kRuns; ++run) {
    Clock::time_point t = Clock::now();
    history.ResetToCurrent();
    reset.push_back(Microseconds(t));

    tl::CCusCtrlTimeline& row = *model.Effect().GetLine(run % kRows);
    tl::ChangeList list;
    for (int n = 0; n < kChangedItems; ++n) {
      tl::DragItem* item = row.TimelineItemAt(n);
      item->m_Speed = 1.5f;
      list.push_back({item, false});
    }
    t = Clock::now();
    history.PushHistory({30 + run % kRows}, {list}, tl::op_code::kItemChange);
    push.push_back(Microseconds(t));
    t = Clock::now();
    history.Undo(1);
    undo.push_back(Microseconds(t));
    t = Clock::now();
    history.Redo(1);
    redo.push_back(Microseconds(t));
  }
  std::printf("edit history, %d items on %d rows, load %s\n", kRows * kItemsPerRow, kRows,
              bench::LoadAverage().c_str());
  Print("reset after a load", reset);
  Print("push of a ten-item change", push);
  Print("undo", undo);
  Print("redo", redo);
  return 0;
}

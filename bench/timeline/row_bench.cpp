// Row benchmark: NormalizeLine on a row of 200 overlapping items in shuffled
// order (the exchange sort and the push of every follower), the same on the
// row once it is in order, and AddItem of 1,000 items into one row with the
// frame rounding of each. Prints the median of 25 runs with the fastest and
// the slowest, in microseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/figures.h"
#include "bench/own_home.h"
#include "korvel/timeline/rows/timeline_row.h"

using Clock = std::chrono::steady_clock;
using korvel::timeline::CCusCtrlTimeline;
using korvel::timeline::RowHost;
using korvel::timeline::TimeBase;

namespace {

constexpr int kOverlappingItems = 200;
constexpr int kAddedItems = 1000;

double Microseconds(Clock::time_point since) {
  return std::chrono::duration<double, std::micro>(Clock::now() - since).count();
}

// Items of 120 ticks every 40 ticks, in shuffled list order: each overlaps
// the next two.
void FillOverlapping(CCusCtrlTimeline& row, std::mt19937& rng) {
  std::vector<int> starts(kOverlappingItems);
  for (int i = 0; i < kOverlappingItems; ++i) starts[i] = i * 40;
  std::shuffle(starts.begin(), starts.end(), rng);
  for (int start : starts) row.AddItem(-1, start, 120, 0, 1.0f, nullptr, nullptr, 0, {}, 0);
}

void Print(const char* what, const std::vector<double>& runs) {
  const bench::Spread s = bench::SpreadOf(runs);
  std::printf("%-44s %9.1f us  (%.1f .. %.1f)\n", what, s.median, s.low, s.high);
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "(no arguments)")) return 0;
  const bench::OwnHome home;
  const int runs = bench::Runs(25);
  TimeBase time;
  RowHost host;
  std::mt19937 rng(47);
  std::vector<double> shuffled, ordered, added;
  int normalized = 0, addedItems = 0;
  for (int run = 0; run < runs; ++run) {
    CCusCtrlTimeline row(time, host);
    row.SetIdentity(korvel::timeline::kKindEffect, 3, 0);
    FillOverlapping(row, rng);
    auto t0 = Clock::now();
    const bool moved = row.NormalizeLine();
    shuffled.push_back(Microseconds(t0));
    t0 = Clock::now();
    const bool movedAgain = row.NormalizeLine();
    ordered.push_back(Microseconds(t0));
    if (!moved || movedAgain) std::printf("unexpected result of NormalizeLine\n");
    normalized = row.GetItemCount();

    CCusCtrlTimeline big(time, host);
    big.SetIdentity(korvel::timeline::kKindEffect, 3, 0);
    t0 = Clock::now();
    for (int i = 0; i < kAddedItems; ++i) big.AddItem(-1, i * 120.0, 117, 0, 1.0f, nullptr, nullptr, 0, {}, 0);
    added.push_back(Microseconds(t0));
    addedItems = big.GetItemCount();
  }
  std::printf("timeline rows, %d runs, load average %s\n", runs, bench::LoadAverage().c_str());
  std::printf("rows measured: %d items normalised, %d items added\n", normalized, addedItems);
  Print("NormalizeLine, 200 overlapping, shuffled", shuffled);
  Print("NormalizeLine, 200 items, already in order", ordered);
  Print("AddItem x 1000 into one row", added);
  return 0;
}

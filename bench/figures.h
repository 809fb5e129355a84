#pragma once
// What every benchmark prints beside its figures: the median of several runs
// with the fastest and the slowest, and the machine's load average, since
// other work on a shared machine skews the figures.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

struct Spread {
  double median = 0, low = 0, high = 0;
};

inline Spread SpreadOf(std::vector<double> runs) {
  if (runs.empty()) return {};
  std::sort(runs.begin(), runs.end());
  const size_t n = runs.size();
  return {n % 2 ? runs[n / 2] : 0.5 * (runs[n / 2 - 1] + runs[n / 2]), runs.front(), runs.back()};
}

// Whether TEVORA_BENCH_SMOKE is set, as the smoke run of every benchmark
// sets it: only that each bench still runs matters then, not its figures.
inline bool Smoke() {
  const char* smoke = std::getenv("TEVORA_BENCH_SMOKE");
  return smoke != nullptr && *smoke != '\0';
}

// How many runs a figure takes: `normal`, or one in a smoke run.
inline int Runs(int normal) { return Smoke() ? 1 : normal; }

// The 1, 5 and 15 minute load averages, as "1.51 4.97 10.85".
inline std::string LoadAverage() {
  double load[3] = {};
  if (getloadavg(load, 3) != 3) return "unknown";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
  return text;
}

}  // namespace bench

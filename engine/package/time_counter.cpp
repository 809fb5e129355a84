/*
 * Turns a calendar date into the wrapping 32-bit counter, taking the date from the local clock or
 * from a fixed one set for tests. The container seed is cut from the same counter, so a fixed date
 * fixes the seed too.
 */
#include "engine/package/time_counter.h"

#include <atomic>
#include <ctime>

namespace {

std::atomic<const TimeCounterDate*> g_fixedDate{nullptr};

}  // namespace

// 1 February 1981, 00:00:00 gives 32,140,800 + 2,678,400 = 34,819,200.
uint32_t TimeCounterFromDate(const TimeCounterDate& d) {
  // Unsigned throughout: the counter wraps by definition, never overflows.
  return static_cast<uint32_t>(d.year - 1980) * 32140800u + static_cast<uint32_t>(d.month - 1) * 2678400u +
         static_cast<uint32_t>(d.day - 1) * 86400u + static_cast<uint32_t>(d.hour) * 3600u +
         static_cast<uint32_t>(d.minute) * 60u + static_cast<uint32_t>(d.second);
}

uint32_t GetTimeCounter() {
  if (const TimeCounterDate* fixed = g_fixedDate.load()) return TimeCounterFromDate(*fixed);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0, the counter's date takes full years and months
  // from 1.
  return TimeCounterFromDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                              local.tm_sec});
}

uint8_t GetTvSeed() { return static_cast<uint8_t>(GetTimeCounter() & 0xFFu); }

void SetTimeCounterDateForTesting(const TimeCounterDate* date) { g_fixedDate.store(date); }

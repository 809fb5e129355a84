#pragma once
// The time counter that stamps package archives and the edit history of save
// containers: seconds since 1980 in a calendar of 31-day months and 372-day
// years, from the local time, in wrapping 32-bit arithmetic.
#include <cstdint>

// Calendar fields as the counter takes them (month and day from 1).
struct TimeCounterDate {
  int year, month, day, hour, minute, second;
};

// The counter of a date: (year - 1980) x 32,140,800 + (month - 1) x 2,678,400
// + (day - 1) x 86,400 + hour x 3,600 + minute x 60 + second, modulo 2^32.
uint32_t TimeCounterFromDate(const TimeCounterDate& date);

// The counter of the current local time.
uint32_t GetTimeCounter();

// The container's seed: the low 8 bits of GetTimeCounter.
uint8_t GetTvSeed();

// Makes GetTimeCounter read the given date instead of the clock (null restores
// the clock). For tests; the date must outlive its use.
void SetTimeCounterDateForTesting(const TimeCounterDate* date);

// The table of 256 reference-counted system counters: millisecond counters
// that can be paused, resumed, reset and sped up. Functions taking a counter
// number give 0 and change nothing for a number outside 0..255 or a free entry.
#pragma once

#include <cstdint>

// Empties all 256 entries.
void ClearSystemCounters();
// number -1: a new counter in the first free entry, its number or -1 when none
// is free; a given number: AddRefSystemCounter, the number or -1 when that fails.
int AllocSystemCounter(bool running, int value, int number);
// A live counter: count + 1 (the new count); an empty entry: a new counter, 1;
// an entry with a count but no counter: 0.
int AddRefSystemCounter(int number, bool running, int value);
// Count - 1; the counter is deleted at 0. Returns the new count.
int ReleaseSystemCounter(int number);
bool IsSystemCounterValid(int number);
bool IsSystemCounterRunning(int number);
// The counter's value in milliseconds.
int GetSystemCounterValue(int number);
int ResetSystemCounter(int number, int value);
// Resets to the current value, then changes the speed, so the value goes on without a jump.
int SetSystemCounterSpeed(int number, float speed);
int PlaySystemCounter(int number);
int PauseSystemCounter(int number);

// The pseudo-random generator of the Microsoft C runtime. The engine's
// numbers (particle placement, random pitches, spreads) were tuned against
// it: results run 0..32767 and the same seed gives the same sequence, which
// glibc's rand() (range 0..2^31-1, another algorithm) would not.
//
// As in that runtime, each thread has its own state, starting as if seeded
// with 1; a thread that wants a given sequence seeds it itself. Calls from
// different threads therefore never race and never disturb each other.
#pragma once

namespace os {

// Largest value Rand() returns.
inline constexpr int kRandMax = 0x7FFF;

// Next value 0..kRandMax of this thread's sequence:
// state = state * 214013 + 2531011, result = (state >> 16) & 0x7FFF.
int Rand();

// Restarts this thread's sequence from seed.
void Srand(unsigned seed);

}  // namespace os

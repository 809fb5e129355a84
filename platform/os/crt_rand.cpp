/*
 * Steps a per-thread linear congruential generator; the unsigned arithmetic wraps modulo 2^32.
 */
#include "platform/os/crt_rand.h"

#include <cstdint>

namespace os {

namespace {
thread_local uint32_t t_randState = 1;
}  // namespace

int Rand() {
  t_randState = t_randState * 214013u + 2531011u;
  // From state 1: 2745024 >> 16 = 41.
  return static_cast<int>((t_randState >> 16) & 0x7FFFu);
}

void Srand(unsigned seed) { t_randState = seed; }

}  // namespace os

// libFuzzer target: the start-draws list beside a program.
#include "tests/fuzz/start_draws/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartDraws(data, size);
  return 0;
}

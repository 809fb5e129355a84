// libFuzzer program for the WAVE header walker of sound events.
#include "tests/fuzz/timeline/fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWaveHeader(data, size);
  return 0;
}

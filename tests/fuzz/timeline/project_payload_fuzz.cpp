// libFuzzer program for the project payload reader.
#include "tests/fuzz/timeline/fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzProjectPayload(data, size);
  return 0;
}

// libFuzzer program for the item-box file reader.
#include "tests/fuzz/timeline/fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzItemBoxPayload(data, size);
  return 0;
}

// libFuzzer target: the character editor's frame-scale files.
#include "tests/fuzz/pindle/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFrameScaleFile(data, size);
  return 0;
}

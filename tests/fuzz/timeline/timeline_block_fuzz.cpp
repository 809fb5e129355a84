// libFuzzer program for the timeline block reader of project files.
#include "tests/fuzz/timeline/fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzTimelineBlock(data, size);
  return 0;
}

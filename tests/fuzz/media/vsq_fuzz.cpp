// libFuzzer program for the singing-sequence (VSQ / SMF) reader.
#include "tests/fuzz/media/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzVsqBytes(data, size);
  return 0;
}

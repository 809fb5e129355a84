// libFuzzer program for the BMP image reader.
#include "tests/fuzz/image/bmp_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBmpImage(data, size);
  return 0;
}

// libFuzzer target: the editors' stored start pictures.
#include "tests/fuzz/pindle/start_picture_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartPictureFile(data, size);
  return 0;
}

// libFuzzer target: the user face file readers.
#include "tests/fuzz/face_file/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFaceFile(data, size);
  return 0;
}

// libFuzzer target: the save container reader.
#include "tests/fuzz/package/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzTvData(data, size);
  return 0;
}

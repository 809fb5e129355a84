// libFuzzer target: the effect text reader.
#include "tests/fuzz/d3dx/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEffectText(data, size);
  return 0;
}

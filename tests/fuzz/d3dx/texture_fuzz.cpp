// libFuzzer target: texture files read into textures.
#include "tests/fuzz/d3dx/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzTextureFile(data, size);
  return 0;
}

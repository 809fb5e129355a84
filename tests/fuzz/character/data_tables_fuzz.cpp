// libFuzzer target: the engine data table images.
#include "tests/fuzz/character/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzDataTables(data, size);
  return 0;
}

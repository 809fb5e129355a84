// libFuzzer target: the catalogue file readers.
#include "tests/fuzz/catalog/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzCatalogFile(data, size);
  return 0;
}

// libFuzzer target: the package archive reader.
#include "tests/fuzz/package/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPacArchive(data, size);
  return 0;
}

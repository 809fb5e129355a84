// libFuzzer target: mounting a package, the data-file loader over it and the
// parts-database build.
#include "tests/fuzz/package/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPackageMount(data, size);
  return 0;
}

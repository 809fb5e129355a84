// libFuzzer target: the bone physics file reader and the simulation it drives.
#include "tests/fuzz/physics/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPhysicsFile(data, size);
  return 0;
}

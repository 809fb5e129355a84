// libFuzzer target: the media player's movie decoder.
#include "tests/fuzz/player/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPlayerMovie(data, size);
  return 0;
}

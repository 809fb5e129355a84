// libFuzzer target: the media player's sound decoder.
#include "tests/fuzz/player/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPlayerAudio(data, size);
  return 0;
}

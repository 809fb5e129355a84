// libFuzzer target: the movie output settings loader.
#include "tests/fuzz/movie/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMovieRenderSettings(data, size);
  return 0;
}

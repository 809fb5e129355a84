// libFuzzer program for the movie sound track's WAV readers.
#include "tests/fuzz/movie/wave_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMovieWaveBytes(data, size);
  return 0;
}

/*
 * Stores the input in a scratch file, because the readers take a path, then reads it into a fixed
 * 64-byte buffer, into a vector and for its format alone.
 */
#include "tests/fuzz/movie/wave_fuzz_entry.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "korvel/movie/wave_file_access.h"

void FuzzMovieWaveBytes(const uint8_t* data, size_t size) {
  // The process id keeps fuzz workers running side by side from overwriting each other's file.
  static const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("tevora-movie-wav-fuzz-" + std::to_string(::getpid()) + ".wav");
  if (std::FILE* f = std::fopen(scratch.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  snd::WaveFormat format;
  uint8_t small[64];
  size_t read = 0;
  korvel::movie::ReadWaveFile(scratch, &format, small, sizeof small, &read);
  std::vector<uint8_t> sized;
  korvel::movie::ReadWaveFile(scratch, &format, &sized, 1 << 20);
  korvel::movie::ReadWaveFileFormat(scratch, &format);
  std::remove(scratch.c_str());
}

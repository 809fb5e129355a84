// Every stored movie WAV fuzz input, every cut of it and a spread of byte
// changes go through the fuzz target's code under the ordinary build; a crash,
// a hang or a sanitizer report fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/movie/wave_fuzz_entry.h"
#include "tests/support/temp_home.h"

namespace {

TEST(MovieWavFuzzCorpus, stored_inputs_and_their_variants_are_read_without_fault) {
  testsupport::TempSystemFolder scratch;
  std::vector<std::string> inputs;
  for (const auto& item : std::filesystem::directory_iterator(std::filesystem::path(MOVIE_WAV_FUZZ_CORPUS) / "wav"))
    inputs.push_back(testsupport::ReadFileBytes(item.path()));
  EXPECT_GE(inputs.size(), 6u);
  auto run = [](const std::string& bytes) {
    FuzzMovieWaveBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  };
  const unsigned char values[] = {0x00, 0xFF, 0x7F, 0x80, 0x10, 0x12, 'd', 'f'};
  for (const std::string& input : inputs) {
    run(input);
    for (size_t n = 0; n < input.size(); n += 1 + n / 16) run(input.substr(0, n));
    for (size_t at = 0; at < input.size(); at += 3) {
      std::string changed = input;
      changed[at] = static_cast<char>(values[at % sizeof(values)]);
      run(changed);
    }
  }
}

}  // namespace

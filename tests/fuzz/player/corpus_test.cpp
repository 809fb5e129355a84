// The stored sound and movie seeds, their cuts and a spread of byte changes
// go through the media player decoders' fuzz code under the ordinary build;
// a crash or a sanitizer report fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/player/fuzz_entries.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> inputs;
  for (const auto& item : fs::directory_iterator(folder)) inputs.push_back(testsupport::ReadFileBytes(item.path()));
  return inputs;
}

// The input, about `places` cuts of it and as many single-byte changes.
void RunVariants(const std::string& input, void (*target)(const uint8_t*, size_t), size_t places) {
  auto run = [&](const std::string& bytes) { target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); };
  const size_t step = input.size() / places + 1;
  const unsigned char values[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE};
  run(input);
  for (size_t n = 0; n < input.size(); n += step) run(input.substr(0, n));
  for (size_t at = 0; at < input.size(); at += step) {
    std::string changed = input;
    changed[at] = static_cast<char>(values[(at / step) % sizeof(values)]);
    run(changed);
  }
}

TEST(PlayerFuzzCorpus, stored_sound_files_their_cuts_and_byte_changes_decode_and_seek_without_fault) {
  size_t count = 0;
  for (const char* kind : {"wav", "ogg", "mp3"}) {
    for (const std::string& input : Files(fs::path(SOUND_FUZZ_CORPUS) / kind)) {
      RunVariants(input, FuzzPlayerAudio, 60);
      ++count;
    }
  }
  for (const std::string& input : Files(PLAYER_SOUND_FUZZ_CORPUS)) {
    RunVariants(input, FuzzPlayerAudio, 60);
    ++count;
  }
  EXPECT_GE(count, 10u);
}

TEST(PlayerFuzzCorpus, stored_movies_their_cuts_and_byte_changes_decode_and_seek_without_fault) {
  const std::vector<std::string> inputs = Files(MOVIE_FUZZ_CORPUS);
  EXPECT_GE(inputs.size(), 2u);
  for (const std::string& input : inputs) RunVariants(input, FuzzPlayerMovie, 120);
}

}  // namespace

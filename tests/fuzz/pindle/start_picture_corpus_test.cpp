// Every stored start picture, cuts of it and a spread of byte changes go
// through the fuzz target's code under the ordinary build; a crash, a
// sanitizer report or a picture that does not read back fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/pindle/start_picture_fuzz_entry.h"
#include "tests/support/temp_home.h"

namespace {

void ReadFile(const std::string& bytes) {
  FuzzStartPictureFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(StartPictureFuzzCorpus, stored_pictures_their_cuts_and_byte_changes_read_without_fault) {
  std::vector<std::string> inputs;
  for (const auto& item : std::filesystem::directory_iterator(START_PICTURE_FUZZ_CORPUS))
    inputs.push_back(testsupport::ReadFileBytes(item.path()));
  EXPECT_GE(inputs.size(), 3u);
  const unsigned char values[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0x10};
  for (const std::string& input : inputs) {
    ReadFile(input);
    for (size_t n = 0; n < input.size(); n = n < 40 ? n + 1 : n + 97) ReadFile(input.substr(0, n));
    // The head: magic, version, key length, key, width and height.
    for (size_t at = 0; at < input.size() && at < 300; ++at) {
      std::string changed = input;
      changed[at] = static_cast<char>(values[at % sizeof(values)]);
      ReadFile(changed);
    }
  }
}

}  // namespace

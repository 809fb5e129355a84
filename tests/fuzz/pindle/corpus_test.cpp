// Every stored frame-scale file, every cut of it and a spread of byte changes
// go through the fuzz target's code under the ordinary build; a crash or a
// sanitizer report fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/pindle/fuzz_entries.h"
#include "tests/support/temp_home.h"

namespace {

void ReadFile(const std::string& bytes) {
  FuzzFrameScaleFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(FrameScaleFuzzCorpus, stored_frame_scale_files_their_cuts_and_byte_changes_read_without_fault) {
  std::vector<std::string> inputs;
  for (const auto& item : std::filesystem::directory_iterator(FRAME_SCALE_FUZZ_CORPUS))
    inputs.push_back(testsupport::ReadFileBytes(item.path()));
  EXPECT_GE(inputs.size(), 3u);
  const unsigned char values[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xC0, 'A', 0x81};
  for (const std::string& input : inputs) {
    ReadFile(input);
    for (size_t n = 0; n < input.size(); n += 101) ReadFile(input.substr(0, n));
    // The last bytes of the table: where a file ends, the last bone name ends.
    for (size_t n = 6700; n <= input.size() && n < 6740; ++n) ReadFile(input.substr(0, n));
    for (size_t at = 0; at < input.size(); at += 7) {
      std::string changed = input;
      changed[at] = static_cast<char>(values[at % sizeof(values)]);
      ReadFile(changed);
    }
  }
}

}  // namespace

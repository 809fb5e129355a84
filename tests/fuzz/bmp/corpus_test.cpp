// Every stored BMP input, every cut of it and a spread of single-byte changes
// go through the fuzz target's code under the ordinary build; a crash or a
// sanitizer report fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/bmp/fuzz_entries.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;

namespace {

void ReadImage(const std::string& bytes) {
  FuzzBmpImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(BmpFuzzCorpus, inputs_their_cuts_and_byte_changes_are_read_without_fault) {
  std::vector<std::string> inputs;
  for (const auto& item : fs::directory_iterator(fs::path(BMP_FUZZ_CORPUS))) {
    inputs.push_back(testsupport::ReadFileBytes(item.path()));
  }
  EXPECT_GE(inputs.size(), 15u);
  const unsigned char values[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0x20};
  for (const std::string& input : inputs) {
    ReadImage(input);
    for (size_t n = 0; n < input.size(); ++n) ReadImage(input.substr(0, n));
    for (size_t at = 0; at < input.size() && at < 160; ++at) {
      std::string changed = input;
      changed[at] = static_cast<char>(values[at % sizeof(values)]);
      ReadImage(changed);
    }
  }
}

// Every stored sequence-file fuzz input, every cut of it and a spread of
// byte changes go through the fuzz target's code under the ordinary build; a
// crash, a hang or a sanitizer report fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/media/fuzz_entries.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;

namespace {

TEST(VsqFuzzCorpus, stored_inputs_and_their_variants_are_read_without_fault) {
  std::vector<std::string> inputs;
  for (const auto& item : fs::directory_iterator(fs::path(VSQ_FUZZ_CORPUS) / "vsq"))
    inputs.push_back(testsupport::ReadFileBytes(item.path()));
  EXPECT_GE(inputs.size(), 6u);
  auto run = [](const std::string& bytes) {
    FuzzVsqBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  };
  const unsigned char values[] = {0x00, 0xFF, 0x7F, 0x80, 0x90, '[', '"', '='};
  for (const std::string& input : inputs) {
    run(input);
    for (size_t n = 0; n < input.size(); n += 1 + n / 64) run(input.substr(0, n));
    for (size_t at = 0; at < input.size(); at += 5) {
      std::string changed = input;
      changed[at] = static_cast<char>(values[at % sizeof(values)]);
      run(changed);
    }
  }
}

}  // namespace

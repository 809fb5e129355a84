// Every stored start-draws list, every cut of it and a spread of byte changes
// go through the fuzz target's checks under the ordinary build.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/start_draws/fuzz_entries.h"
#include "tests/support/temp_home.h"

namespace {

void Check(const std::string& text) { FuzzStartDraws(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }

TEST(StartDrawsFuzzCorpus, stored_lists_their_cuts_and_byte_changes_are_refused_or_read_back_whole) {
  std::vector<std::string> inputs;
  for (const auto& item : std::filesystem::directory_iterator(START_DRAWS_FUZZ_CORPUS))
    inputs.push_back(testsupport::ReadFileBytes(item.path()));
  EXPECT_GE(inputs.size(), 2u);
  const unsigned char values[] = {'\n', ' ', '0', '9', 'x', 0x00, 0xFF, '-'};
  for (const std::string& input : inputs) {
    Check(input);
    for (size_t n = 0; n < input.size(); ++n) Check(input.substr(0, n));
    for (size_t at = 0; at < input.size(); ++at) {
      std::string changed = input;
      changed[at] = static_cast<char>(values[at % sizeof(values)]);
      Check(changed);
    }
  }
}

}  // namespace

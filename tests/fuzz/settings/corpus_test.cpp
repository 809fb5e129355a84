// Every stored settings store text, every cut of it and a spread of byte
// changes go through the fuzz target's round trip under the ordinary build.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/settings/fuzz_entries.h"
#include "tests/support/temp_home.h"

namespace {

void RoundTrip(const std::string& text) {
  FuzzSettingsStore(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(SettingsStoreFuzzCorpus, StoredTextsTheirCutsAndByteChangesComeBackWhole) {
  std::vector<std::string> inputs;
  for (const auto& item : std::filesystem::directory_iterator(SETTINGS_FUZZ_CORPUS))
    inputs.push_back(testsupport::ReadFileBytes(item.path()));
  EXPECT_GE(inputs.size(), 4u);
  const unsigned char values[] = {'\n', '"', '\\', '=', '[', ']', ':', ',', 0x00, 0x81, 0xFF, ' '};
  for (const std::string& input : inputs) {
    RoundTrip(input);
    for (size_t n = 0; n < input.size(); ++n) RoundTrip(input.substr(0, n));
    for (size_t at = 0; at < input.size(); ++at) {
      std::string changed = input;
      changed[at] = static_cast<char>(values[at % sizeof(values)]);
      RoundTrip(changed);
    }
  }
}

}  // namespace

// Every stored start-draws list, cuts of it and byte changes go through the
// fuzz target's checks under the ordinary build. The stored lists include the
// ones the programs ship (Korvel's, and Pindle's and Ostra's, which are one),
// with the clears their drivers drew; and the lists the build has just
// recorded beside the programs go through the same checks whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/start_draws.h"
#include "tests/fuzz/start_draws/fuzz_entries.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace {

void Check(const std::string& text, size_t size) { FuzzStartDraws(reinterpret_cast<const uint8_t*>(text.data()), size); }
void Check(const std::string& text) { Check(text, text.size()); }

// The offsets a list is cut and changed at: every one of a small list. In a
// large one (a list a program ships) the first bytes of each entry line, where
// the reader tells the entries apart, a spread through the rest of its words
// and numbers, and a sparser one through the shader sources, whose bytes the
// reader only counts.
std::vector<size_t> Offsets(const std::string& input) {
  constexpr size_t kWholeBelow = 4096, kLineHead = 24, kNumberStride = 7, kSourceStride = 509;
  std::vector<size_t> at;
  if (input.size() < kWholeBelow) {
    for (size_t i = 0; i < input.size(); ++i) at.push_back(i);
    return at;
  }
  size_t sourceEnd = 0;  // where the shader source being walked ends
  for (size_t line = 0; line < input.size();) {
    if (line < sourceEnd) {
      for (size_t i = line + (kSourceStride - line % kSourceStride) % kSourceStride; i < sourceEnd; i += kSourceStride)
        at.push_back(i);
      line = sourceEnd;
      continue;
    }
    size_t end = input.find('\n', line);
    end = end == std::string::npos ? input.size() : end + 1;
    for (size_t i = line; i < end; i += i < line + kLineHead ? 1 : kNumberStride) at.push_back(i);
    // "shader <stage> <bytes>": that many bytes of source follow the line.
    if (input.compare(line, 7, "shader ") == 0) {
      const size_t bytes = input.find(' ', line + 7);
      if (bytes < end) sourceEnd = end + std::stoul(input.substr(bytes + 1, end - bytes - 1));
    }
    line = end;
  }
  return at;
}

TEST(StartDrawsFuzzCorpus, stored_lists_their_cuts_and_byte_changes_are_refused_or_read_back_whole) {
  std::vector<std::string> inputs;
  for (const auto& item : std::filesystem::directory_iterator(START_DRAWS_FUZZ_CORPUS))
    inputs.push_back(testsupport::ReadFileBytes(item.path()));
  EXPECT_GE(inputs.size(), 4u);
  const unsigned char values[] = {'\n', ' ', '0', '9', 'x', 0x00, 0xFF, '-'};
  for (const std::string& input : inputs) {
    Check(input);
    std::string changed = input;
    for (size_t at : Offsets(input)) {
      Check(input, at);
      changed[at] = static_cast<char>(values[at % sizeof(values)]);
      Check(changed);
      changed[at] = input[at];
    }
  }
}

// The lists beside the programs, as this build recorded them, read back whole
// with their clears.
TEST(StartDrawsFuzzCorpus, the_lists_the_programs_ship_are_read_back_whole) {
  const std::filesystem::path programs = testsupport::SampleDataPath().parent_path();
  for (const char* program : {"Korvel", "Pindle", "Ostra"}) {
    const std::string text = testsupport::ReadFileBytes(programs / (std::string(program) + gfx::kStartDrawsSuffix));
    gfx::StartDraws list;
    std::string error;
    ASSERT_TRUE(gfx::ParseStartDraws(text, &list, &error)) << program << ": " << error;
    Check(text);
  }
}

}  // namespace

// Every stored fuzz input, every cut of it and a spread of single-byte changes
// go through the fuzz targets' code under the ordinary build; a crash or a
// sanitizer report fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/anim/fuzz_entries.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Corpus(const char* kind) {
  std::vector<std::string> inputs;
  for (const auto& item : fs::directory_iterator(fs::path(ANIM_FUZZ_CORPUS) / kind))
    inputs.push_back(testsupport::ReadFileBytes(item.path()));
  return inputs;
}

void RunVariants(const std::string& input, int (*target)(const uint8_t*, size_t)) {
  auto run = [&](const std::string& bytes) {
    target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  };
  run(input);
  for (std::size_t n = 0; n < input.size(); ++n) run(input.substr(0, n));
  const unsigned char values[] = {0x00, 0xFF, 0x7F, 0x80, '{', '}', '9', '-'};
  for (std::size_t at = 0; at < input.size(); at += 3) {
    std::string changed = input;
    changed[at] = static_cast<char>(values[at % sizeof(values)]);
    run(changed);
  }
}

}  // namespace

TEST(AnimFuzzCorpus, dxanm_inputs_and_their_variants_are_read_without_fault) {
  const auto inputs = Corpus("dxanm");
  EXPECT_GE(inputs.size(), 3u);
  for (const std::string& input : inputs) RunVariants(input, FuzzDxanmImage);
}

TEST(AnimFuzzCorpus, text_x_inputs_and_their_variants_are_read_without_fault) {
  const auto inputs = Corpus("x");
  EXPECT_GE(inputs.size(), 3u);
  for (const std::string& input : inputs) RunVariants(input, FuzzTextX);
}

TEST(AnimFuzzCorpus, dxanm_inputs_and_their_variants_go_through_the_set_builders_without_fault) {
  const auto inputs = Corpus("dxanm");
  EXPECT_GE(inputs.size(), 3u);
  for (const std::string& input : inputs) RunVariants(input, FuzzDxanmSets);
}

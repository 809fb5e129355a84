// Every stored fuzz input, every cut of it and a spread of single-byte changes
// go through the fuzz targets' code under the ordinary build; a crash or a
// sanitizer report fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/model/fuzz_entries.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Corpus(const char* kind) {
  std::vector<std::string> inputs;
  for (const auto& item : fs::directory_iterator(fs::path(MODEL_FUZZ_CORPUS) / kind))
    inputs.push_back(testsupport::ReadFileBytes(item.path()));
  return inputs;
}

// Cuts at every `step` bytes and single-byte changes at every `step`th byte.
void RunVariants(const std::string& input, int (*target)(const uint8_t*, size_t), std::size_t step) {
  auto run = [&](const std::string& bytes) { target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); };
  run(input);
  for (std::size_t n = 0; n < input.size(); n += step) run(input.substr(0, n));
  const unsigned char values[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE, 'F', 'A'};
  for (std::size_t at = 0; at < input.size(); at += step) {
    std::string changed = input;
    changed[at] = static_cast<char>(values[(at / step) % sizeof(values)]);
    run(changed);
  }
}

}  // namespace

TEST(ModelFuzzCorpus, binary_model_inputs_and_their_variants_are_read_without_fault) {
  const auto inputs = Corpus("xb");
  EXPECT_GE(inputs.size(), 3u);
  // Every byte of the small models; a spread of about 2,000 places of larger ones.
  for (const std::string& input : inputs) RunVariants(input, FuzzMeshBinImage, input.size() / 2000 + 1);
}

TEST(ModelFuzzCorpus, vertex_file_inputs_and_their_variants_morph_without_fault) {
  const auto inputs = Corpus("vtx");
  EXPECT_GE(inputs.size(), 3u);
  // The 2,068-byte record is mostly zero: every third byte of it suffices.
  for (const std::string& input : inputs) RunVariants(input, FuzzVertexFileImage, 3);
}

TEST(ModelFuzzCorpus, morph_target_files_and_their_variants_load_and_morph_without_fault) {
  const auto inputs = Corpus("vtx");
  EXPECT_GE(inputs.size(), 3u);
  // Each variant is written as a file: every ninth byte.
  for (const std::string& input : inputs) RunVariants(input, FuzzMorphTargetFile, 9);
}

TEST(ModelFuzzCorpus, text_and_binary_models_and_their_variants_load_into_slots_without_fault) {
  std::vector<std::string> inputs = Corpus("xb");
  for (const auto& item : fs::directory_iterator(fs::path(TEXT_X_FUZZ_CORPUS)))
    inputs.push_back(testsupport::ReadFileBytes(item.path()));
  EXPECT_GE(inputs.size(), 6u);
  for (const std::string& input : inputs) RunVariants(input, FuzzModelLoad, input.size() / 400 + 1);
}

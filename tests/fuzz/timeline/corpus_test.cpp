// The fuzz entry under the ordinary build, on the stored seed corpus and on cut
// and bent copies of it, so the fuzz program's checks run in every test pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/fuzz/timeline/fuzz_entry.h"

namespace {

TEST(TimelineBlockFuzzCorpus, StoredBlocksAndTheirDamagedCopiesRunWithoutFault) {
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TIMELINE_FUZZ_CORPUS)) {
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FuzzTimelineBlock(bytes.data(), bytes.size());
    for (std::size_t cut = 1; cut < bytes.size(); cut = cut * 2 + 1) FuzzTimelineBlock(bytes.data(), cut);
    for (std::size_t step : {7u, 97u, 1031u}) {
      std::vector<uint8_t> bent = bytes;
      for (std::size_t i = 0; i < bent.size(); i += step) bent[i] ^= 0x5A;
      FuzzTimelineBlock(bent.data(), bent.size());
    }
    ++files;
  }
  EXPECT_GE(files, 2u);
}

}  // namespace

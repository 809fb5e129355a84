// The fuzz entries under the ordinary build, on the stored seed corpus and on cut
// and bent copies of it, so the fuzz program's checks run in every test pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/fuzz/timeline/fuzz_entry.h"

namespace {

void FeedFolder(const char* folder, void (*entry)(const uint8_t*, size_t), std::size_t minimumFiles) {
  std::size_t files = 0;
  for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(TIMELINE_FUZZ_CORPUS) / folder)) {
    SCOPED_TRACE(file.path().string());
    std::ifstream in(file.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    entry(bytes.data(), bytes.size());
    for (std::size_t cut = 1; cut < bytes.size(); cut = cut * 2 + 1) entry(bytes.data(), cut);
    for (std::size_t step : {7u, 97u, 1031u}) {
      std::vector<uint8_t> bent = bytes;
      for (std::size_t i = 0; i < bent.size(); i += step) bent[i] ^= 0x5A;
      entry(bent.data(), bent.size());
    }
    ++files;
  }
  EXPECT_GE(files, minimumFiles);
}

TEST(TimelineBlockFuzzCorpus, StoredBlocksAndTheirDamagedCopiesRunWithoutFault) {
  FeedFolder("block", FuzzTimelineBlock, 2);
}

TEST(TimelineBlockFuzzCorpus, StoredProjectPayloadsAndTheirDamagedCopiesRunWithoutFault) {
  FeedFolder("payload", FuzzProjectPayload, 1);
}

TEST(TimelineBlockFuzzCorpus, StoredItemBoxesAndTheirDamagedCopiesRunWithoutFault) {
  FeedFolder("itembox", FuzzItemBoxPayload, 1);
}

TEST(TimelineBlockFuzzCorpus, StoredWaveHeadersAndTheirDamagedCopiesRunWithoutFault) {
  FeedFolder("wave", FuzzWaveHeader, 4);
}

}  // namespace

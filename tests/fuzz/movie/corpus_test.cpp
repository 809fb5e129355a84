// Generated hostile settings blocks go through the fuzz target's checks under
// the ordinary build; a broken rule aborts the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "korvel/movie/movie_render_settings.h"
#include "tests/fuzz/movie/fuzz_entries.h"
#include "tests/support/temp_home.h"

namespace {

TEST(MovieSettingsFuzzCorpus, BlocksOfAnyBytesAndLengthsKeepTheSanitisedRules) {
  uint32_t x = 2463534242u;
  const auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  std::vector<uint8_t> block(korvel::movie::kMovieRenderSettingsBytes);
  for (int round = 0; round < 2000; ++round) {
    for (auto& b : block) b = uint8_t(next());
    // Some rounds keep plausible fields so that the string and size rules are
    // reached with valid neighbours.
    if (round % 3 == 0) std::memset(block.data() + 100, 0, 20);
    if (round % 5 == 0) std::memset(block.data() + 824, round % 2, 40);
    const size_t size = round % 7 == 0 ? next() % (block.size() + 1) : block.size();
    FuzzMovieRenderSettings(block.data(), size);
  }
  const auto good = korvel::movie::EncodeMovieRenderSettings({});
  FuzzMovieRenderSettings(good.data(), good.size());
  FuzzMovieRenderSettings(nullptr, 0);
}

TEST(MovieSettingsFuzzCorpus, TheStoredSeedsAndEveryCutOfThemKeepTheSanitisedRules) {
  size_t seeds = 0;
  for (const auto& item : std::filesystem::directory_iterator(MOVIE_SETTINGS_FUZZ_CORPUS)) {
    const std::string bytes = testsupport::ReadFileBytes(item.path());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t n = 0; n <= bytes.size(); ++n) FuzzMovieRenderSettings(data, n);
    ++seeds;
  }
  EXPECT_GE(seeds, 5u);
}

}  // namespace

// Generated hostile settings blocks go through the fuzz target's checks under
// the ordinary build; a broken rule aborts the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "korvel/movie/movie_render_settings.h"
#include "tests/fuzz/movie/fuzz_entries.h"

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

}  // namespace

// The movie renderer's pixel conversion and the media types it takes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "korvel/media/movie_texture.h"

namespace {

// Six pixels send one call through both the four-pixel step and the single-pixel remainder, so a
// wrong offset between the two would show at pixel 4.
TEST(MovieTexture, a_six_pixel_row_converts_as_a_group_of_four_and_two_single_pixels) {
  // Blue, green, red bytes of six distinct pixels.
  std::vector<uint8_t> row;
  // The three channels use separate value ranges, so swapped channels cannot pass.
  for (int i = 0; i < 6; ++i) row.insert(row.end(), {uint8_t(0x10 + i), uint8_t(0x80 + i), uint8_t(0xF0 + i)});
  row.resize(row.size() + 2, 0xEE);  // row padding must not leak into pixels

  uint32_t wide[6] = {};
  korvel::ConvertRgb24Row(row.data(), 6, korvel::kMovieFormatX8R8G8B8, wide);
  for (int i = 0; i < 6; ++i) {
    // The unused top byte is filled with 0xFF: pixel 0 becomes 0xFFF08010.
    const uint32_t expected = 0xFF000000u | uint32_t(0xF0 + i) << 16 | uint32_t(0x80 + i) << 8 | uint32_t(0x10 + i);
    EXPECT_EQ(wide[i], expected) << "pixel " << i;
  }

  uint16_t narrow[6] = {};
  korvel::ConvertRgb24Row(row.data(), 6, korvel::kMovieFormatA1R5G5B5, narrow);
  for (int i = 0; i < 6; ++i) {
    // Each channel keeps its upper five bits and the alpha bit is set. Pixel 0 gives 30 << 10, 16
    // << 5 and 2, together 0xFA02.
    const uint16_t expected =
        uint16_t(0x8000 | ((0xF0 + i) >> 3) << 10 | ((0x80 + i) >> 3) << 5 | ((0x10 + i) >> 3));
    EXPECT_EQ(narrow[i], expected) << "pixel " << i;
  }
}

TEST(MovieTexture, takes_only_uncompressed_24_bit_video) {
  using korvel::MovieFormatType;
  using korvel::MovieMajorType;
  using korvel::MovieSubtype;
  // Checking a type needs no device, so a null one will do.
  const korvel::CMovieTexture renderer(nullptr);
  EXPECT_EQ(renderer.CheckMediaType(nullptr), d3dx::E_POINTER);
  const struct {
    korvel::MovieMediaType type;
    HRESULT expected;
  } cases[] = {
      {{MovieFormatType::kVideoInfo, MovieMajorType::kVideo, MovieSubtype::kRgb24, 8, 8}, S_OK},
      {{MovieFormatType::kVideoInfo, MovieMajorType::kVideo, MovieSubtype::kRgb32, 8, 8}, E_FAIL},
      {{MovieFormatType::kVideoInfo, MovieMajorType::kAudio, MovieSubtype::kRgb24, 8, 8}, E_FAIL},
      {{MovieFormatType::kOther, MovieMajorType::kVideo, MovieSubtype::kRgb24, 8, 8}, d3dx::E_INVALIDARG},
  };
  // Each refused type differs from the accepted one in a single field. A wrong format type has its
  // own code, E_INVALIDARG, while a wrong major type or subtype gives E_FAIL.
  for (const auto& c : cases) EXPECT_EQ(renderer.CheckMediaType(&c.type), c.expected);
}

TEST(MovieTexture, a_frame_before_the_texture_exists_or_no_frame_is_refused) {
  korvel::CMovieTexture renderer(nullptr);
  // The null check comes before the texture check: there is no texture here either, yet the result
  // is E_POINTER.
  EXPECT_EQ(renderer.DoRenderSample(nullptr), d3dx::E_POINTER);
  const uint8_t pixels[12] = {};
  // The sample agrees with itself, 2 rows of 2 x 3 bytes making 12, so only the absent texture can
  // be the reason for refusal.
  korvel::MovieSample sample{pixels, sizeof pixels, 2, 2, 6, false};
  EXPECT_EQ(renderer.DoRenderSample(&sample), d3dx::E_UNEXPECTED);
  // No device: the texture cannot be made, the size is still taken.
  EXPECT_TRUE(d3dx::Failed(renderer.SetMediaType({korvel::MovieFormatType::kVideoInfo, korvel::MovieMajorType::kVideo,
                                                  korvel::MovieSubtype::kRgb24, 5, -3})));
  EXPECT_EQ(renderer.VideoWidth(), 5);
  EXPECT_EQ(renderer.VideoHeight(), 3);
  // Five pixels take 15 bytes, rounded up to the next multiple of four.
  EXPECT_EQ(renderer.SourcePitch(), 16);
}

}  // namespace

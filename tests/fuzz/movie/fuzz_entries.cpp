/*
 * Decodes arbitrary bytes as a settings block, checks each sanitising rule on the result, then
 * encodes it and decodes it again to compare the two. A block of any other length still faces the
 * switch, rate, finiteness and string-end rules, but not the size limits or the final equality.
 */
#include "tests/fuzz/movie/fuzz_entries.h"

#include <cmath>
#include <cstdlib>

#include "korvel/movie/movie_render_settings.h"

namespace {

void Require(bool rule) {
  // abort() still works when NDEBUG removes assert, and libFuzzer reports it as a crash with the
  // input.
  if (!rule) std::abort();
}

bool Switch(int32_t v) { return v == 0 || v == 1; }

}  // namespace

void FuzzMovieRenderSettings(const uint8_t* data, size_t size) {
  using namespace korvel::movie;
  const MovieRenderSettings s = DecodeMovieRenderSettings(data, size);
  Require(Switch(s.Aspect));
  Require(s.FrameRate == 0 || s.FrameRate == 24 || s.FrameRate == 30 || s.FrameRate == 60);
  Require(std::isfinite(s.BgmStart) && std::isfinite(s.RangeStart) && std::isfinite(s.RangeEnd));
  for (int32_t v : {s.Bgm, s.Se, s.Glow, s.SoftFilter, s.DepthOfField, s.SelfShadow, s.Physics, s.SoftShadow})
    Require(Switch(v));
  Require(s.AntiAlias >= 0 && s.AntiAlias < 8);
  if (size == kMovieRenderSettingsBytes) {
    const int32_t minW = s.Aspect == 0 ? 320 : 426;
    const int32_t maxW = s.Aspect == 0 ? 1440 : 1920;
    // 405 lies within 240 to 1080, so it needs its own test.
    Require(s.Width >= minW && s.Width <= maxW && s.Height >= 240 && s.Height <= 1080 && s.Height != 405);
  }
  // Written back, every string ends within its field, and every other field
  // reads back unchanged (text that was not CP932 reads back as "?").
  const auto block = EncodeMovieRenderSettings(s);
  for (size_t field : {size_t(0), size_t(304), size_t(564)}) Require(block[field + kMovieSettingsStringBytes - 1] == 0);
  MovieRenderSettings back = DecodeMovieRenderSettings(block.data(), block.size());
  if (size == kMovieRenderSettingsBytes) {
    // Overwriting the three strings leaves the comparison to the other fields.
    back.OutputPath = s.OutputPath;
    back.VideoCompressor = s.VideoCompressor;
    back.AudioCompressor = s.AudioCompressor;
    Require(back == s);
  }
}

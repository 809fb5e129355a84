/*
 * Checks how movie render settings are turned into an 864-byte block and back, in memory and
 * through a file. Sample and SampleGolden hold the same settings twice, as a struct and as bytes
 * at fixed offsets, so a change to one needs the same change in the other. The encoder is compared
 * with the golden bytes, and the decoder is fed golden blocks that a table of cases has spoiled.
 * The last tests cover wrong file lengths, a failing save and text too long for its field.
 */
#include "korvel/movie/movie_render_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/os/cp932.h"
#include "platform/os/file_io.h"
#include "tests/support/temp_home.h"

namespace {

using namespace korvel::movie;
namespace fs = std::filesystem;

// An 864-byte block written field by field at the offsets of the file.
struct Golden {
  // The writers below copy into the string without growing it, so an offset plus its value's size
  // must stay within 864.
  std::string bytes = std::string(864, '\0');
  void I32(size_t at, int32_t v) { std::memcpy(&bytes[at], &v, 4); }
  void F64(size_t at, double v) { std::memcpy(&bytes[at], &v, 8); }
  void Str(size_t at, const std::string& s) { std::memcpy(&bytes[at], s.data(), s.size()); }
  const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(bytes.data()); }
};

MovieRenderSettings Sample() {
  MovieRenderSettings s;
  s.OutputPath = "/home/ダンス/movie.avi";
  s.Width = 640;
  s.Height = 480;
  s.Aspect = 0;
  s.FrameRate = 60;
  s.BgmStart = 1.5;
  s.RangeStart = 30;
  s.RangeEnd = 600;
  s.VideoCompressor = "Motion JPEG";
  s.AudioCompressor = "MP3";
  s.Bgm = 0;
  s.Se = 1;
  s.Glow = 1;
  s.AntiAlias = 6;
  s.SoftFilter = 1;
  s.DepthOfField = 0;
  s.SelfShadow = 1;
  s.Physics = 1;
  s.SoftShadow = 1;
  return s;
}

// Bytes 832 to 835 are written by no call and stay zero, as do the tails of the three 260-byte
// text fields at 0, 304 and 564.
Golden SampleGolden() {
  Golden g;
  g.Str(0, os::Utf8ToCp932("/home/ダンス/movie.avi"));
  g.I32(260, 640);
  g.I32(264, 480);
  g.I32(268, 0);
  g.F64(272, 60);
  g.F64(280, 1.5);
  g.F64(288, 30);
  g.F64(296, 600);
  g.Str(304, "Motion JPEG");
  g.Str(564, "MP3");
  g.I32(824, 0);
  g.I32(828, 1);
  g.I32(836, 1);
  g.I32(840, 6);
  g.I32(844, 1);
  g.I32(848, 0);
  g.I32(852, 1);
  g.I32(856, 1);
  g.I32(860, 1);
  return g;
}

TEST(MovieRenderSettings, EveryFieldLiesAtItsOffsetAndReadsBack) {
  const auto block = EncodeMovieRenderSettings(Sample());
  // Comparing whole blocks also checks the gaps: an encoder that left stray bytes after a string
  // or at 832 would fail here.
  EXPECT_EQ(std::string(block.begin(), block.end()), SampleGolden().bytes);
  EXPECT_EQ(DecodeMovieRenderSettings(block.data(), block.size()), Sample());

  testsupport::TempHome home;
  const fs::path path = MovieRenderSettingsPath();
  EXPECT_EQ(path.filename(), "mr.dat");
  EXPECT_EQ(LoadMovieRenderSettings(path), MovieRenderSettings{}) << "no file: the defaults";
  ASSERT_TRUE(SaveMovieRenderSettings(path, Sample()));
  EXPECT_EQ(fs::file_size(path), 864u);
  EXPECT_EQ(LoadMovieRenderSettings(path), Sample());
}

TEST(MovieRenderSettings, WithoutAFileTheDialogStartsAt16By9WithBgmAndSeAndEveryOptionOff) {
  const MovieRenderSettings d;
  EXPECT_EQ(d.OutputPath, "");
  EXPECT_EQ(d.Width, 0);
  EXPECT_EQ(d.Height, 0);
  EXPECT_EQ(d.Aspect, 1);
  EXPECT_EQ(d.FrameRate, 0.0);
  EXPECT_EQ(d.Bgm, 1);
  EXPECT_EQ(d.Se, 1);
  EXPECT_EQ(d.Glow + d.AntiAlias + d.SoftFilter + d.DepthOfField + d.SelfShadow + d.Physics + d.SoftShadow, 0);
}

TEST(MovieRenderSettings, AHostileBlockIsBroughtIntoRange) {
  struct Case {
    const char* what;
    void (*spoil)(Golden&);
    void (*check)(const MovieRenderSettings&);
  };
  const Case cases[] = {
      {"unterminated strings end at byte 259",
       [](Golden& g) {
         // 260 bytes fill the path field with no terminator, and 520 fill both compressor names,
         // 304 to 823. Each string must stop at its own 259th byte instead of running on into the
         // next field.
         std::memset(&g.bytes[0], 'a', 260);
         std::memset(&g.bytes[304], 'b', 520);
       },
       [](const MovieRenderSettings& s) {
         EXPECT_EQ(s.OutputPath, std::string(259, 'a'));
         EXPECT_EQ(s.VideoCompressor, std::string(259, 'b'));
         EXPECT_EQ(s.AudioCompressor, std::string(259, 'b'));
       }},
      {"aspect and rate outside their choices",
       [](Golden& g) {
         // A value outside the choices gives the default, not the nearest choice: 29.97 becomes
         // 0.0, not 30.
         g.I32(268, 7);
         g.F64(272, 29.97);
       },
       [](const MovieRenderSettings& s) {
         EXPECT_EQ(s.Aspect, 1);
         EXPECT_EQ(s.FrameRate, 0.0);
       }},
      {"switches outside 0 and 1",
       [](Golden& g) {
         // Offset 840 is left out because anti-alias is a list position, not a switch. Bgm and Se
         // fall back to on, the others to off, as in a default-made struct.
         for (size_t at : {824, 828, 836, 844, 848, 852, 856, 860}) g.I32(at, -3);
       },
       [](const MovieRenderSettings& s) {
         EXPECT_EQ(s.Bgm, 1);
         EXPECT_EQ(s.Se, 1);
         EXPECT_EQ(s.Glow + s.SoftFilter + s.DepthOfField + s.SelfShadow + s.Physics + s.SoftShadow, 0);
       }},
      {"an anti-alias position no list has", [](Golden& g) { g.I32(840, 8); },
       [](const MovieRenderSettings& s) { EXPECT_EQ(s.AntiAlias, 0); }},
      {"sizes of zero, negative and huge",
       [](Golden& g) {
         // The sample's aspect of 0 stays in place, so the lower limit seen here is 320 x 240.
         g.I32(260, 0);
         g.I32(264, -5);
       },
       [](const MovieRenderSettings& s) {
         EXPECT_EQ(s.Width, 320);
         EXPECT_EQ(s.Height, 240);
       }},
      {"a huge 16:9 size",
       [](Golden& g) {
         g.I32(268, 1);
         g.I32(260, 0x7FFFFFFF);
         g.I32(264, 0x7FFFFFFF);
       },
       [](const MovieRenderSettings& s) {
         EXPECT_EQ(s.Width, 1920);
         EXPECT_EQ(s.Height, 1080);
       }},
      {"reals that are not numbers",
       [](Golden& g) {
         const double n = std::numeric_limits<double>::quiet_NaN();
         // A NaN fails both "below" and "above" comparisons, so a plain range check would let it
         // through.
         for (size_t at : {272, 280, 288, 296}) g.F64(at, n);
       },
       [](const MovieRenderSettings& s) {
         EXPECT_EQ(s.FrameRate, 0.0);
         EXPECT_EQ(s.BgmStart, 0.0);
         EXPECT_EQ(s.RangeStart, 0.0);
         EXPECT_EQ(s.RangeEnd, 0.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh block for each case keeps one case's damage out of the next.
    Golden g = SampleGolden();
    c.spoil(g);
    c.check(DecodeMovieRenderSettings(g.Data(), g.bytes.size()));
  }
  // A block of any other length is not read at all.
  const Golden g = SampleGolden();
  // The buffer itself has 864 bytes, so the claimed 865 must be turned down before anything is
  // read.
  for (size_t size : {size_t(0), size_t(863), size_t(865)})
    EXPECT_EQ(DecodeMovieRenderSettings(g.Data(), size), MovieRenderSettings{}) << size;
}

TEST(MovieRenderSettings, FilesOfTheWrongLengthGiveTheDefaultsAndAFailedSaveKeepsTheOldFile) {
  testsupport::TempDir dir;
  const fs::path path = dir.Path() / "mr.dat";
  testsupport::WriteFileBytes(path, SampleGolden().bytes.substr(0, 500));
  EXPECT_EQ(LoadMovieRenderSettings(path), MovieRenderSettings{});
  testsupport::WriteFileBytes(path, SampleGolden().bytes + "x");
  EXPECT_EQ(LoadMovieRenderSettings(path), MovieRenderSettings{});

  ASSERT_TRUE(SaveMovieRenderSettings(path, Sample()));
  // While the hook returns true the save must fail. The width of 800 tells the two versions apart:
  // the final load must still give 640.
  os::SetWriteFailureHookForTesting([](const fs::path&) { return true; });
  MovieRenderSettings other = Sample();
  other.Width = 800;
  EXPECT_FALSE(SaveMovieRenderSettings(path, other));
  os::SetWriteFailureHookForTesting(nullptr);
  EXPECT_EQ(LoadMovieRenderSettings(path), Sample());
}

TEST(MovieRenderSettings, ALongPathIsCutAtACharacterBoundaryWithinTheField) {
  MovieRenderSettings s;
  s.OutputPath = "a" + std::string();
  // One byte and 200 characters of two bytes make 401. The field holds 259 before its terminator,
  // which is 1 + 2 x 129.
  for (int i = 0; i < 200; ++i) s.OutputPath += "ダ";  // two bytes each in CP932
  const auto block = EncodeMovieRenderSettings(s);
  EXPECT_EQ(block[259], 0);
  const MovieRenderSettings back = DecodeMovieRenderSettings(block.data(), block.size());
  EXPECT_EQ(os::Utf8ToCp932(back.OutputPath).size(), 259u);  // "a" and 129 characters
  EXPECT_EQ(back.OutputPath.substr(0, 1), "a");

  // A character CP932 lacks is stored as its seven-byte escape, whole or not at all.
  s.OutputPath = std::string(255, 'a') + "é";
  // 255 + 7 = 262 is over 259, so the escape is dropped whole, though four of its bytes would fit.
  // The encoded temporary lives to the end of the statement, so its data() is still valid while it
  // is decoded.
  const MovieRenderSettings cut = DecodeMovieRenderSettings(EncodeMovieRenderSettings(s).data(), block.size());
  EXPECT_EQ(cut.OutputPath, std::string(255, 'a'));
  // 252 + 7 = 259 fits exactly, and decoding turns the escape back into the character.
  s.OutputPath = std::string(252, 'a') + "é";
  const MovieRenderSettings whole = DecodeMovieRenderSettings(EncodeMovieRenderSettings(s).data(), block.size());
  EXPECT_EQ(whole.OutputPath, s.OutputPath);
}

}  // namespace

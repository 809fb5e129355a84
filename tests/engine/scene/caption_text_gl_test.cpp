// Captions and debug text on a headless device with the installed IPA fonts:
// the ruby markup, alignment, underline, glyph textures (also for glyphs that
// reach left of their pen), glyph exhaustion, long texts, and the debug lines.
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/device_holder.h"
#include "engine/graphics/texture_table.h"
#include "engine/scene/caption_text.h"
#include "engine/scene/debug_text.h"
#include "engine/scene/sprite_table.h"
#include "platform/gfx/device.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"
#include "platform/os/cp932.h"
#include "tests/support/gfx_device.h"
#include "tests/support/image_compare.h"

namespace {

// The literals here are UTF-8, while the caption functions are given CP932, in which the Japanese
// characters used here take two bytes each.
std::string Sjis(const char* utf8) { return os::Utf8ToCp932(utf8); }

d3dx::LogFont Font(int height, bool underline = false, bool italic = false) {
  d3dx::LogFont f;
  f.height = height;
  f.underline = underline;
  f.italic = italic;
  const std::string face = Sjis("ＭＳ ゴシック");
  // std::string::copy adds no terminator, so the limit leaves the last byte of faceName free for
  // it.
  face.copy(f.faceName, sizeof f.faceName - 1);
  return f;
}

class Captions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_device.Ok());
    CD3DDeviceHolder::SetDevice(m_device.Get());
    ClearTextureTable();
    ResetSprites();
    ResetSpriteImages();
    // Font 0 sets the base text and font 1, at half the height, the ruby; the width checks below
    // measure with the same pair.
    ASSERT_EQ(CreateTextFont(0, Font(-24)), 0) << "no font file for the gothic face";
    ASSERT_EQ(CreateTextFont(1, Font(-12)), 0);
  }
  void TearDown() override {
    ReleaseAllTextEntries();
    DeleteAllTextFonts();
    ReleaseDebugFont();
    for (int i = 0; i < kDebugLineCount; ++i) ClearDebugLine(i);
    ResetTextFontSelection();
    ResetSprites();
    ResetSpriteImages();
    ClearTextureTable();
    // Cleared last, once the captions, fonts and textures are gone. The device itself lives on
    // until the fixture is destroyed, after TearDown.
    CD3DDeviceHolder::SetDevice(nullptr);
  }
  static CaptionEntry* Layout(int n, const std::string& text, double x, double y, int alignment) {
    return LayoutRubyText(n, text.c_str(), x, y, 1, 1, 0, 0xFFFFFFFF, 0xFF000000, 1, 0xFFFFFF00, 0xFF000000,
                          alignment, -1);
  }
  static double Width(const std::string& text, int font) {
    // The selection stays in force after the call, so a test that measures something else
    // afterwards has to select its font again.
    SelectTextFont(font);
    double w = 0;
    MeasureText(text.c_str(), '\0', &w);
    return w;
  }
  testsupport::HeadlessDevice m_device{256, 128};
};

TEST_F(Captions, ruby_groups_split_into_the_base_line_and_the_two_lists) {
  const CaptionEntry* e = Layout(2, Sjis("[漢字,かんじ]です"), 100, 60, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->baseLine), Sjis("漢字です"));
  // Each group's part ends in a newline, so one group gives one line in either list.
  EXPECT_EQ(std::string(e->rubyBaseList), Sjis("漢字\n"));
  EXPECT_EQ(std::string(e->rubyList), Sjis("かんじ\n"));
  EXPECT_EQ(e->groupCount, 1);
  // Counts are in characters, not bytes: the base line has 4 characters in 8 bytes.
  EXPECT_EQ(e->baseCount, 4);
  EXPECT_EQ(e->rubyCount, 3);
  // The count is the highest number laid out plus one. Entry 2 alone makes it 3.
  EXPECT_EQ(GetTextEntryCount(), 3);
  // The ruby is centred over its base: it starts Hb - Hr right of the group.
  const double hr = static_cast<int>(Width(Sjis("かんじ"), 1)) / 2, hb = static_cast<int>(Width(Sjis("漢字"), 0)) / 2;
  EXPECT_DOUBLE_EQ(GetGlyphRecord(e->rubyGlyphs[0])->x, e->x - hr + hb);
  EXPECT_LT(GetGlyphRecord(e->rubyGlyphs[0])->y, e->y);
  // Shadow one pixel right and down of the face, as a sprite of its own.
  const GlyphRecord* face = GetGlyphRecord(e->baseGlyphs[1]);
  const GlyphRecord* shadow = GetGlyphRecord(e->baseShadowGlyphs[1]);
  EXPECT_DOUBLE_EQ(shadow->x, face->x + 1);
  EXPECT_DOUBLE_EQ(shadow->y, face->y + 1);
  // A glyph's sprite has the glyph's number plus kGlyphSpriteBase.
  EXPECT_EQ(GetSpriteRecord(e->baseGlyphs[1] + kGlyphSpriteBase)->inUse, 1);

  // Without markup: no ruby and no shift; an unclosed group shows as typed.
  e = Layout(0, "abc", 10, 0, 0);
  EXPECT_EQ(e->rubyCount, 0);
  EXPECT_EQ(e->y, 0.0);
  e = Layout(1, Sjis("[漢字,かん"), 10, 50, 0);
  EXPECT_EQ(std::string(e->baseLine), Sjis("[漢字,かん"));
  EXPECT_EQ(e->groupCount, 0);
}

TEST_F(Captions, alignment_moves_the_line_and_the_underline_spans_it) {
  const std::string text = "Tevora";
  const double w = Width(text, 0);
  double h = 0;
  SelectTextFont(0);
  GetGlyphMetrics("T", nullptr, &h);
  const CaptionEntry* e = Layout(0, text, 128, 64, 4);
  // Alignment 4 centres the line on the point, with halves cut to whole pixels. Alignment 8 below
  // ends the line at the point and subtracts the full width: for a width of 71.5, x is 93 here and
  // 56.5 there.
  EXPECT_DOUBLE_EQ(e->x, 128 - static_cast<int>(w) / 2);
  EXPECT_DOUBLE_EQ(e->y, 64 - static_cast<int>(h) / 2);
  e = Layout(1, text, 128, 64, 8);
  EXPECT_DOUBLE_EQ(e->x, 128 - w);
  EXPECT_DOUBLE_EQ(e->y, 64 - h);

  ASSERT_EQ(CreateTextFont(0, Font(-24, true)), 0);
  e = Layout(2, text, 10, 10, 0);
  ASSERT_GE(e->underlineGlyph, 0);
  // The underline is a single glyph whose advance is as wide as the whole line. An index of -1, as
  // for the strike-through, means that there is no such glyph.
  EXPECT_NEAR(GetGlyphRecord(e->underlineGlyph)->advance, w, 1e-9);
  EXPECT_EQ(e->strikeGlyph, -1);
}

TEST_F(Captions, glyph_textures_hold_white_at_the_quantised_coverage_even_left_of_the_pen) {
  ASSERT_EQ(CreateTextFont(2, Font(-40, false, true)), 0);
  SelectTextFont(2);
  for (const char* ch : {"j", "W"}) {
    ASSERT_EQ(CreateGlyph(ch, 7, 0, 0, 1, 1, 0xFFFFFFFF, 0), 1) << ch;
    const GlyphRecord* g = GetGlyphRecord(7);
    ASSERT_NE(g->texture, nullptr);
    gfx::Ref<gfx::Surface> level;
    g->texture->GetSurfaceLevel(0, level.Out());
    const gfx::Image image = m_device.Read(level.Get());
    ASSERT_FALSE(image.Empty());
    uint32_t covered = 0;
    for (uint32_t y = 0; y < image.height; ++y)
      for (uint32_t x = 0; x < image.width; ++x) {
        const gfx::Color32 c = image.Pixel(x, y);
        const uint32_t a = c >> 24;
        // A pixel is either fully zero or pure white, so coverage shows in alpha alone.
        ASSERT_TRUE(c == 0 || (c & 0xFFFFFF) == 0xFFFFFF) << testsupport::ColourText(c);
        bool quantised = false;
        // Alpha takes one of 17 steps computed with integer division: step 1 is 15, step 8 is 127
        // and step 16 is 255.
        for (uint32_t level16 = 0; level16 <= 16; ++level16) quantised |= a == level16 * 255 / 16;
        ASSERT_TRUE(quantised || c == 0) << a;
        covered += a;
      }
    // The checks above accept zero pixels, so this sum is what makes an entirely blank texture
    // fail.
    EXPECT_GT(covered, 0u) << ch;
    EXPECT_EQ(GetSpriteRecord(7 + kGlyphSpriteBase)->flags, 24u);
    ReleaseGlyph(7);
  }
  EXPECT_EQ(GetGlyphRecord(7)->inUse, 0);
  EXPECT_EQ(GetSpriteRecord(7 + kGlyphSpriteBase)->inUse, 0);
  // A blank takes a glyph with a cleared texture and still advances.
  SelectTextFont(0);
  ASSERT_EQ(CreateGlyph(Sjis("　").c_str(), 3, 0, 0, 1, 1, 0xFFFFFFFF, 0), 1);
  EXPECT_GT(GetGlyphRecord(3)->advance, 0);
}

TEST_F(Captions, long_texts_are_cut_at_a_character_and_spent_glyphs_skip_characters) {
  // 300 single-byte characters: 259 kept, 518 glyphs wanted of 512.
  const CaptionEntry* e = Layout(0, std::string(300, 'A'), 0, 20, 0);
  EXPECT_EQ(std::string(e->baseLine).size(), 259u);
  EXPECT_EQ(e->baseCount, 259);
  // A character takes one glyph for its face and one for its shadow, so 512 glyphs serve at most
  // 256 whole characters. The last one gets -1 but still counts in baseCount.
  EXPECT_EQ(e->baseGlyphs[258], -1);
  EXPECT_EQ(FindFreeGlyph(0), -1);
  // Nothing left for another caption, which lays out without glyphs.
  e = Layout(1, "xyz", 0, 60, 0);
  EXPECT_EQ(e->baseGlyphs[0], -1);
  ReleaseTextEntry(0);
  // Releasing the entry gives its glyphs back, so the search from 0 finds the very first one
  // again.
  EXPECT_EQ(FindFreeGlyph(0), 0);

  // 130 two-byte characters (260 bytes) keep 129 whole characters.
  std::string wide;
  for (int i = 0; i < 130; ++i) wide += Sjis("あ");
  e = Layout(2, wide, 0, 60, 0);
  // The limit of 259 bytes falls in the middle of character 130. Keeping its first byte alone
  // would leave half a character, so the line ends at 129 * 2 = 258.
  EXPECT_EQ(std::string(e->baseLine).size(), 258u);
  EXPECT_EQ(e->baseCount, 129);
  ReleaseAllTextEntries();
  EXPECT_EQ(FindFreeGlyph(0), 0);
  ReleaseTextEntry(9);  // never laid out: only extends the list
  EXPECT_EQ(GetTextEntryCount(), 10);
}

TEST_F(Captions, a_debug_line_is_drawn_in_its_colour_until_cleared) {
  ASSERT_EQ(CreateDebugFont(m_device.Get(), Sjis("ＭＳ ゴシック").c_str()), d3dx::S_OK);
  EXPECT_TRUE(HasDebugFont());
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF000000, 1.0f, 0);
  SetDebugLine(5, 50, 10, 180, 20, "FPS 60", 0xFFFFFFFF);
  DrawDebugLines();
  const gfx::Image out = m_device.ReadTarget();
  // RegionIs must fail here, which means at least one pixel in the area is no longer black.
  EXPECT_FALSE(testsupport::RegionIs(out, 50, 10, 120, 30, 0xFF000000)) << "text drawn";
  EXPECT_TRUE(testsupport::RegionIs(out, 0, 0, 50, 128, 0xFF000000)) << "nothing left of the line";
  ClearDebugLine(5);
  // The target still holds the text drawn before, so it has to be blacked out again before the
  // second drawing can prove anything.
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF000000, 1.0f, 0);
  DrawDebugLines();
  EXPECT_TRUE(testsupport::RegionIs(m_device.ReadTarget(), 0, 0, 256, 128, 0xFF000000));
  ReleaseDebugFont();
  EXPECT_FALSE(HasDebugFont());
  // The call takes no arguments, so whatever it needs to build the font must survive
  // ReleaseDebugFont.
  EXPECT_EQ(RecreateDebugFont(), d3dx::S_OK);
  EXPECT_TRUE(HasDebugFont());
}

}  // namespace

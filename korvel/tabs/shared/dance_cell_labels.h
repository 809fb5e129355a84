#pragma once
// What a dance cell shows over its thumbnail: its length in beats at the
// bottom right after the label "拍：", and its running number in its category
// at the top right, both in 16 x 20 glyphs from the digit sheet (bitmap 970,
// 256 x 128), whose glyph g lies at (2 + (g mod 14) x 18, 2 + (g / 14) x 22).
// Each category draws its digits from its own run of ten glyphs.
#include <vector>

#include "korvel/tabs/shared/side_panel_layout.h"

namespace korvel::tabs {

inline constexpr int kDigitSheetWidth = 256;
inline constexpr int kDigitSheetHeight = 128;
inline constexpr int kGlyphWidth = 16;
inline constexpr int kGlyphHeight = 20;
inline constexpr int kGlyphsPerSheetRow = 14;
inline constexpr int kTicksPerBeat = 60;  // one beat at tempo 120
// What two beat digits and three number digits can show.
inline constexpr int kMaxShownBeats = 99;
inline constexpr int kMaxShownNumber = 999;

// The first glyph of a category's run of ten (0 for a category outside 0..6).
int DigitGlyphBase(int category);
// Where glyph g lies on the sheet.
PanelRect GlyphSourceRect(int glyph);

// The beats a dance of that length shows: whole beats, at most 99; a dance
// shorter than one beat shows 8, as the dance page always has.
int ShownBeats(int lengthTicks);

struct GlyphPlacement {
  int glyph = 0;
  int x = 0;
  int y = 0;
  bool operator==(const GlyphPlacement&) const = default;
};

struct DanceCellLabels {
  std::vector<GlyphPlacement> glyphs;  // beats first, then the number
  // How far left of the cell's right edge the label "拍：" ends.
  int labelRightGap = 16;
};

// The labels of cell (0-based) of a category for a dance of that length; the
// number shown is cell + 1, at most 999.
DanceCellLabels PlanDanceCellLabels(int category, int cell, int lengthTicks);

}  // namespace korvel::tabs

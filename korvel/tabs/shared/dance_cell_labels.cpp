/*
 * Plans which digit glyphs a dance cell shows and where, without drawing them. PlanDanceCellLabels
 * adds each digit to the first glyph of its category's run, and GlyphSourceRect finds a glyph on
 * the sheet.
 */
#include "korvel/tabs/shared/dance_cell_labels.h"

#include <algorithm>

#include "korvel/tabs/shared/thumbnail_grid.h"

namespace korvel::tabs {
namespace {

constexpr int kBases[7] = {40, 10, 0, 20, 50, 50, 30};
// What a dance of less than one beat shows.
constexpr int kShortDanceBeats = 8;

}  // namespace

int DigitGlyphBase(int category) { return category >= 0 && category < 7 ? kBases[category] : 0; }

// Glyph 45 is column 3 of row 3, so it lies at x 2 + 54 = 56 and y 2 + 66 = 68.
PanelRect GlyphSourceRect(int glyph) {
  return {2 + (glyph % kGlyphsPerSheetRow) * 18, 2 + (glyph / kGlyphsPerSheetRow) * 22, kGlyphWidth, kGlyphHeight};
}

// 150 ticks show 2 beats, and 59 ticks come to 0 and show 8.
int ShownBeats(int lengthTicks) {
  const int beats = std::clamp(lengthTicks / kTicksPerBeat, 0, kMaxShownBeats);
  return beats == 0 ? kShortDanceBeats : beats;
}

DanceCellLabels PlanDanceCellLabels(int category, int cell, int lengthTicks) {
  DanceCellLabels labels;
  const int base = DigitGlyphBase(category);
  const int beats = ShownBeats(lengthTicks);
  const int digitY = kCellHeight - kGlyphHeight - 1;
  if (beats > 9) {
    labels.glyphs.push_back({base + beats / 10, kCellWidth - 2 * kGlyphWidth - 1, digitY});
    labels.labelRightGap = 32;
  }
  labels.glyphs.push_back({base + beats % 10, kCellWidth - kGlyphWidth - 1, digitY});
  const int number = std::clamp(cell + 1, 0, kMaxShownNumber);
  // Leading zeros are drawn, so cell 6 shows 007.
  const int digits[3] = {number / 100, number / 10 % 10, number % 10};
  for (int k = 0; k < 3; ++k) labels.glyphs.push_back({base + digits[k], kCellWidth - (3 - k) * kGlyphWidth - 2, 4});
  return labels;
}

}  // namespace korvel::tabs

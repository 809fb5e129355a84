#pragma once
// The grid behind a timeline row's items and the numbers over it: frame lines
// (thinned so that a full-width repaint stays cheap at every zoom), or the
// beat and bar lines of the project's beat guides, and the frame, second or
// beat numbers. Planned here as lines and texts in drawing-window coordinates;
// the row's painter draws them.
#include <cstdint>
#include <string>
#include <vector>

#include "korvel/timeline/rows/row_geometry.h"

namespace korvel::timeline {

// Colours of the row image (COLORREF, 0x00BBGGRR).
namespace row_colors {
inline constexpr uint32_t kBackground = 0xF0F0F0;
inline constexpr uint32_t kLine = 0x000000;
inline constexpr uint32_t kPastEnd = 0xA0A0A0;
inline constexpr uint32_t kBeatGuide = 0x00FF00;
inline constexpr uint32_t kPosition = 0x0000FF;
}  // namespace row_colors

// The project values the grid follows.
struct BeatGuides {
  int mode = 0;  // 0 none, 1 beats only, 2 beats added to the frame lines
  int tempo = 120;
  int beatsPerBar = 1;
};
namespace beat_guide {
inline constexpr int kNone = 0;
inline constexpr int kBeatsOnly = 1;
inline constexpr int kAdditional = 2;
}  // namespace beat_guide

// Frames in one beat: truncate(60 / tempo x 120 / f), at least one frame; 0
// for a tempo that is not positive (no beats are drawn then).
int BeatFrames(int tempo, int ticksPerFrame);

// A line from (x0, y0) to (x1, y1), the end point excluded as a pen draws it.
struct GridLine {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  uint32_t color = row_colors::kLine;
  bool operator==(const GridLine&) const = default;
};

// A number centred on x with its top at y.
struct GridNumber {
  int x = 0;
  int y = 0;
  std::string text;
  uint32_t color = row_colors::kLine;
  bool operator==(const GridNumber&) const = default;
};

// The frame index at the left edge of the view.
int FirstVisibleFrame(const RowView& view);
// The two horizontal lines and the frame or beat lines, in drawing order.
std::vector<GridLine> PlanGridLines(const RowView& view, const BeatGuides& guides);
// The numbers over the grid, in drawing order (empty texts left out).
std::vector<GridNumber> PlanGridNumbers(const RowView& view, const BeatGuides& guides);

}  // namespace korvel::timeline

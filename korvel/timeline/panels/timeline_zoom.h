#pragma once
// The timeline's zoom steps and the scroll arithmetic that the timeline window
// and the item box window share: the toolbar's ten zoom entries with their
// display values, the playback refresh period each gives, the trackbar step
// rule of the two scroll sliders, and the scroll position that puts a time at
// a pixel of the ruler. No Qt.
#include <array>

namespace korvel::timeline {

inline constexpr int kZoomCount = 10;
inline constexpr int kInitialZoomIndex = 5;  // "   30f"
inline constexpr int kInitialPlaySpeedIndex = 2;  // "1倍"

struct ZoomEntry {
  const char* text;  // combo text, leading blanks kept so the numbers line up
  int value;         // the display value; the panels' scale is value / 10
};
inline constexpr std::array<ZoomEntry, kZoomCount> kZoomTable = {{
    {"    1f", 10},
    {"    2f", 20},
    {"    5f", 50},
    {"   10f", 100},
    {"   15f", 150},
    {"   30f", 300},
    {"    1s", 600},
    {"    2s", 1200},
    {"    5s", 3000},
    {"   10s", 6000},
}};
inline constexpr std::array<const char*, 4> kPlaySpeedTexts = {"1/4倍", "1/2倍", "1倍", "2倍"};

// The display value of a zoom index, 0 outside the table.
int ZoomValueOf(int index);
// The playback thread's window-refresh period: value / 10 for the frame steps
// (indexes 0..5), 120 for the second steps (6..9); 0 outside.
int RefreshPeriodOf(int index);
// True for the frame steps, which show the ruler's frame picture.
inline bool IsFrameZoom(int index) { return index >= 0 && index <= 5; }

// Trackbar scroll codes as the sliders report them.
namespace scroll_code {
inline constexpr int kLineBack = 0;
inline constexpr int kLineForward = 1;
inline constexpr int kPageBack = 2;
inline constexpr int kPageForward = 3;
inline constexpr int kThumbPosition = 4;
inline constexpr int kThumbTrack = 5;
inline constexpr int kTop = 6;
inline constexpr int kBottom = 7;
}  // namespace scroll_code

// The value a slider code gives from x inside [minimum, maximum]: a line step
// of 1, a page step of page / 10 + 1, the ends for top and bottom; any other
// code keeps x.
int SliderStep(int code, int x, int minimum, int maximum, int page);

// What the ruler's pixel mapping needs (the rows' mapping, row_geometry.h).
struct RulerView {
  int ticksPerFrame = 4;
  double ticksPerFrameReal = 4;
  double scale = 1;
  int viewWidth = 0;  // the drawing area right of the 162-pixel header
};

// The scroll position at which `mark` (ticks) stands at view pixel target of
// the ruler, starting from scroll: scroll - (time at target - mark) x 10 /
// ticks per frame / scale, truncated, never below 0.
int ScrollPlacingTimeAt(const RulerView& ruler, int scroll, int mark, int targetViewX);
// The scroll that keeps the zoom change's position mark in the middle of the
// ruler's drawing area (0 rather than negative).
int ScrollCentringMark(const RulerView& ruler, int scroll, int mark);
// The scroll that brings the mark back within 30 pixels of either edge, or
// scroll itself when the mark already stands inside that margin.
int ScrollKeepingMarkVisible(const RulerView& ruler, int scroll, int mark);
inline constexpr int kKeepVisibleMargin = 30;

}  // namespace korvel::timeline

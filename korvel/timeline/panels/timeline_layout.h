#pragma once
// Where the children of the timeline window and of the item box window stand,
// in their client coordinates: the tab strip, the panel host, the toolbar, the
// ruler, tempo and waveform strips and the two scroll sliders. The windows
// apply these rectangles; the rules live here so they can be checked without
// widgets. No Qt.
#include "korvel/timeline/panels/panel_geometry.h"

namespace korvel::timeline {

struct LayoutRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
  bool operator==(const LayoutRect&) const = default;
};

// [SECTION] the timeline window
inline constexpr int kTimelineMinWidth = 1257;
inline constexpr int kTimelineMinHeight = 168;
inline constexpr int kCharacterTabHeight = 227;  // three rows, whatever the panel holds
inline constexpr int kPanelsHeight = 2640;       // the panels' own height inside the host
inline constexpr int kHostTop = 109;

// The panel height a tab asks for: 227 for the character tabs (0..2), rows x
// 46 + 89 for the others, 0 without a tab.
int TabPanelHeight(int tab, int rowCount);

// The property page a tab selection asks the side panel for, -1 for none:
// the character tabs ask for the dance page (0) unless the panel already
// shows page 0, 1 or 2; tabs 3..6 ask for their own page; 7 and 8 for none.
int PropertyPageForTab(int tab, int shownPage);

struct TimelineWindowLayout {
  LayoutRect tabStrip;
  LayoutRect host;
  LayoutRect toolbar;
  LayoutRect ruler;
  LayoutRect tempo;
  LayoutRect wave;
  LayoutRect hSlider;
  LayoutRect vSlider;
};

// The layout for a client size and a fitted panel height h: the tab strip at
// (8, 8), w - 18 wide, as high as its bottom edge's y (h + 24); the host at
// (10, 109), right edge at w - 37, bottom at the smaller of 109 + h - 91
// (the last row's bottom) and the client height - 28; the toolbar at (913, 10), w - 834 x 30; the three
// strips 22 high from y 43 on, from x 10 to the tab strip's width + 4; the
// horizontal slider under the host and the vertical one right of it.
TimelineWindowLayout LayOutTimelineWindow(int clientWidth, int clientHeight, int panelHeight);

// [SECTION] the item box window
struct ItemBoxWindowLayout {
  LayoutRect host;
  LayoutRect ruler;
  LayoutRect tempo;
  LayoutRect hSlider;
  LayoutRect vSlider;
};
inline constexpr int kItemBoxHostTop = 54;

// The item box for its client size and a panel height h: the host at
// (10, 54), right edge at the client right - 37, bottom at the smaller of
// 54 + h - 91 and the client bottom - 28; the ruler and tempo strip at y 10
// and 32 up to the client right + 4; the sliders under and beside the host.
ItemBoxWindowLayout LayOutItemBoxWindow(int clientWidth, int clientHeight, int panelHeight);

// The visible height of the vertical slider (its client height).
inline int VSliderClientHeight(const LayoutRect& vSlider) { return vSlider.height; }

}  // namespace korvel::timeline

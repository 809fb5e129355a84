#pragma once
// Where the side panel puts its tab control, pages and strips for a client
// size. The panel is laid out for a client area of 498 x 549 pixels; what it
// grows beyond that widens and lengthens the content pages, the tab control
// and the stage page, and moves the bars at the bottom down. The panel cannot
// be made smaller than 504 x 555.
#include <array>

#include "korvel/tabs/shared/side_panel_model.h"

namespace korvel::tabs {

struct PanelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PanelRect&) const = default;
};

inline constexpr int kPanelMinWidth = 504;
inline constexpr int kPanelMinHeight = 555;
// The band at the panel's top that holds its tabs, above the pages' strips.
inline constexpr int kPanelTabsHeight = 60;
// The rows that stay in sight while the pages scroll: the margin above the
// tabs, the tabs and the frame's first line under them.
inline constexpr int kPanelTabsBandHeight = 43;
// The client size the fixed places are laid out for.
inline constexpr int kPanelBaseClientWidth = 498;
inline constexpr int kPanelBaseClientHeight = 549;

// The windows' own sizes as they are made (pixels).
inline constexpr int kTabControlWidth = 478;
inline constexpr int kTabControlHeight = 529;
inline constexpr int kStripWidth = 438;
inline constexpr int kStripHeight = 22;
inline constexpr int kBarWidth = 438;
inline constexpr int kBarHeight = 44;
inline constexpr int kContentPageTop = 90;
inline constexpr int kContentPageHeight = 371;
inline constexpr int kStagePageHeight = 491;
inline constexpr int kFormPageHeight = 471;   // text and property pages at (20, 60)
inline constexpr int kEventPageHeight = 441;  // event page at (20, 90)

struct SidePanelLayout {
  // The frame the tabs head, whose body the pages lie on.
  PanelRect tabControl;
  // The band that holds the tabs: across the panel at the top of what is in
  // sight, over the pages (a page scrolls under it).
  PanelRect tabsBand;
  std::array<PanelRect, kPanelWindowCount> windows{};
};

// The layout at a client size (smaller sizes are taken as the base size),
// with the panel's rows above hiddenAbove out of sight (its scrolling area
// shows it from there down): the pages and the frame stay where they are on
// the panel, the tabs' band comes down to the first row in sight, never past
// the panel's bottom.
SidePanelLayout LayOutSidePanel(int clientWidth, int clientHeight, int hiddenAbove = 0);

}  // namespace korvel::tabs

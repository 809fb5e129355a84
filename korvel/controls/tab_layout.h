#pragma once
// Geometry of the owner-drawn tab control: the strip beside the tabs, the body
// below them with its 1-pixel lines, and the tab under a point. No Qt.
#include <optional>
#include <vector>

#include "korvel/controls/control_rect.h"

namespace korvel {

struct TabPaintPlan {
  CtlRect strip;       // top down to the tabs' bottom + 2
  CtlRect body;        // from the tabs' bottom + 1 to the bottom
  CtlRect lines[4];    // across, left edge, right edge, bottom
};

// tabsBottom: the bottom of the last tab's rectangle (0 without tabs).
TabPaintPlan PlanTabPaint(int clientWidth, int clientHeight, int tabsBottom);

// The tab whose left and right edges x lies strictly between; none outside
// every tab.
std::optional<int> TabAtX(const std::vector<CtlRect>& tabs, int x);

// Picture position on a tab: 2 pixels left of its left edge, at its top.
constexpr int kTabPictureShiftX = -2;

}  // namespace korvel

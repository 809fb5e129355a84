/*
 * Plans the areas of a tab control from its client size and the tabs' bottom edge, and finds the
 * tab at a horizontal position.
 */
#include "korvel/controls/tab_layout.h"

namespace korvel {

TabPaintPlan PlanTabPaint(int w, int h, int b) {
  TabPaintPlan plan;
  plan.strip = {0, 0, w, b + 2};
  plan.body = {0, b + 1, w, h};
  plan.lines[0] = {0, b + 1, w, b + 2};
  plan.lines[1] = {0, b + 1, 1, h};
  plan.lines[2] = {w - 1, b + 1, w, h};
  plan.lines[3] = {0, h - 1, w, h};
  return plan;
}

std::optional<int> TabAtX(const std::vector<CtlRect>& tabs, int x) {
  for (size_t i = 0; i < tabs.size(); ++i) {
    // Edges belong to no tab: with tabs from 0 to 50 and 50 to 100, x = 50 finds none.
    if (x > tabs[i].left && x < tabs[i].right) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace korvel

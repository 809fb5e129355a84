/*
 * Computes the rectangles of the panel's windows from the client size alone, keeping no state.
 * Growth beyond the base size is worked out once as gx and gy and added to whatever stretches or
 * moves. Windows that share a rectangle rely on PlanPageChange to show just one of them at a time.
 */
#include "korvel/tabs/shared/side_panel_layout.h"

#include <algorithm>

namespace korvel::tabs {

SidePanelLayout LayOutSidePanel(int clientWidth, int clientHeight, int hiddenAbove) {
  // Never negative, so a smaller client gets the base layout. A client of 598 x 649 gives 100 and
  // 100: content pages become 558 x 471 and the bars move to y 566.
  const int gx = std::max(0, clientWidth - kPanelBaseClientWidth);
  const int gy = std::max(0, clientHeight - kPanelBaseClientHeight);
  SidePanelLayout l;
  l.tabControl = {10, 10, kTabControlWidth + gx, kTabControlHeight + gy};
  const int height = kPanelBaseClientHeight + gy;
  // The upper limit is at least 549 - 43 = 506, so the clamp's bounds cannot cross.
  l.tabsBand = {0, std::clamp(hiddenAbove, 0, height - kPanelTabsBandHeight), kPanelBaseClientWidth + gx,
                kPanelTabsBandHeight};
  auto at = [&l](PanelWindow w) -> PanelRect& { return l.windows[static_cast<std::size_t>(w)]; };
  const PanelRect strip{20, 60, kStripWidth, kStripHeight};
  for (PanelWindow w : {kWndDanceStrip, kWndEffectStrip, kWndCameraStrip, kWndEventStrip}) at(w) = strip;
  // Content pages end at 90 + 371 = 461, five pixels above the bar; both move by gy, so the gap
  // stays.
  const PanelRect bar{20, 466 + gy, kBarWidth, kBarHeight};
  at(kWndInterpolationBar) = bar;
  at(kWndCustomCameraBar) = bar;
  const int contentWidth = kBarWidth + 20 + gx;
  const PanelRect content{20, kContentPageTop, contentWidth, kContentPageHeight + gy};
  for (PanelWindow w : {kWndDancePage, kWndEffectPage, kWndCameraPage}) at(w) = content;
  at(kWndLipPage) = {20, kContentPageTop, contentWidth + 30, content.height};
  at(kWndFacePage) = {20, kContentPageTop, contentWidth + 30, content.height + 50};
  at(kWndStagePage) = {20, 50, contentWidth, kStagePageHeight + gy};
  // The form pages take neither gx nor gy and keep their size when the panel grows.
  at(kWndPropertyPage) = {20, 60, kBarWidth + 20, kFormPageHeight};
  at(kWndTextPage) = {20, 60, kBarWidth + 20, kFormPageHeight};
  at(kWndEventPage) = {20, 90, kBarWidth + 20, kEventPageHeight};
  return l;
}

}  // namespace korvel::tabs

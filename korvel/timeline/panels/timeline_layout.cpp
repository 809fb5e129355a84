#include "korvel/timeline/panels/timeline_layout.h"

#include <algorithm>

#include "korvel/timeline/rows/row_geometry.h"

namespace korvel::timeline {

namespace {

// A rectangle from its corners; a negative extent becomes 0.
LayoutRect FromCorners(int left, int top, int right, int bottom) {
  return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// The host keeps its top and left; its bottom follows the fitted height
// within the client height less 28. Fitted, it ends with the last row's own
// pixels: rows stand at 1 + 46 i and are 43 high, so n rows end at 46 n - 2,
// which is h - 91 for h = 46 n + 89 (a bottom at h - 94 hid the last three
// lines of the last row, the lip row's lower edge among them).
constexpr int kFittedHostLess = kPanelFitExtraHeight + (kPanelRowPitch - kItemStripHeight - 1);

LayoutRect HostRect(int top, int clientWidth, int clientHeight, int panelHeight) {
  const int bottom = std::min(top + panelHeight - kFittedHostLess, clientHeight - 28);
  return FromCorners(10, top, clientWidth - 37, bottom);
}

}  // namespace

int TabPanelHeight(int tab, int rowCount) {
  if (tab < 0) return 0;
  if (tab <= 2) return kCharacterTabHeight;
  return rowCount * kPanelRowPitch + kPanelFitExtraHeight;
}

int PropertyPageForTab(int tab, int shownPage) {
  if (tab >= 0 && tab <= 2) return shownPage >= 0 && shownPage <= 2 ? -1 : 0;
  if (tab >= 3 && tab <= 6) return tab;
  return -1;
}

TimelineWindowLayout LayOutTimelineWindow(int clientWidth, int clientHeight, int panelHeight) {
  TimelineWindowLayout l;
  const int tabWidth = clientWidth - 18;
  // The strip's height is set to the y of its bottom edge after the fit
  // (8 + h + 16), so it ends 8 pixels lower than the fit made it.
  l.tabStrip = {8, 8, std::max(tabWidth, 0), std::max(panelHeight + 24, 0)};
  l.host = HostRect(kHostTop, clientWidth, clientHeight, panelHeight);
  l.toolbar = {913, 10, std::max(clientWidth - 834, 0), 30};
  l.ruler = FromCorners(10, 43, tabWidth + 4, 65);
  l.tempo = FromCorners(10, 65, tabWidth + 4, 87);
  l.wave = FromCorners(10, 87, tabWidth + 4, 109);
  const int hw = l.host.width, hb = l.host.height;
  l.hSlider = FromCorners(10, hb + 109, hw + 10, hb + 135);
  l.vSlider = FromCorners(hw + 10, 110, hw + 33, hb + 108);
  return l;
}

ItemBoxWindowLayout LayOutItemBoxWindow(int clientWidth, int clientHeight, int panelHeight) {
  ItemBoxWindowLayout l;
  l.host = HostRect(kItemBoxHostTop, clientWidth, clientHeight, panelHeight);
  l.ruler = FromCorners(10, 10, clientWidth + 4, 32);
  l.tempo = FromCorners(10, 32, clientWidth + 4, 54);
  const int hw = l.host.width, hb = l.host.height;
  l.hSlider = FromCorners(10, hb + 54, hw + 10, hb + 80);
  l.vSlider = FromCorners(hw + 10, 55, hw + 33, hb + 53);
  return l;
}

}  // namespace korvel::timeline

/*
 * Turns a link's offsets back into a window between two items, for layout and for hit tests.
 * LayoutFadeLink answers in ticks, held within the items' visible edges. FadeLinkContains converts
 * to view coordinates, and FindFadeOffHit tries it on the live links of the given items, using the
 * caller's row map.
 */
#include "korvel/timeline/panels/fade_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/content_tables.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {

int FadeVisibleStart(const DragItem& item) {
  return static_cast<int>(item.m_Start + static_cast<double>(item.m_Speed) * item.m_TrimIn);
}

int FadeVisibleEnd(const DragItem& item, bool tableLength) {
  double length = item.m_SourceLength;
  if (tableLength && item.m_ContentId < kCustomCameraBase) {
    if (const CameraBlock* camera = GetCameraTableEntry(item.m_ContentId)) length = camera->length;
  }
  // Start 10, speed 2, length 100 and trim-out 5 give 10 + 2 x 95 = 200, truncated once at the
  // end.
  return static_cast<int>(item.m_Start + static_cast<double>(item.m_Speed) * (length - item.m_TrimOut));
}

FadeBand LayoutFadeLink(const DragItem& item, const DragItem& partner, int link, bool snap, int ticksPerFrame) {
  const FadeLink& l = item.m_FadeLinks[link];
  FadeBand band;
  if (link == kFadeInLink) {
    band.x0 = static_cast<int>(FadeVisibleEnd(partner, true) + l.fadeStart);
    // Moves the start to a whole frame toward zero: 103 becomes 100 at 4 ticks per frame.
    if (snap && ticksPerFrame > 0) band.x0 = ticksPerFrame * (band.x0 / ticksPerFrame);
    band.x1 = static_cast<int>(FadeVisibleStart(item) + l.fadeEnd);
    // The item starts before the window opens, so the band collapses to zero width; only a snapped
    // layout also marks it inactive.
    if (FadeVisibleStart(item) < band.x0) {
      if (snap) band.active = 0;
      band.x1 = band.x0;
    }
    // Keeps the band from starting before the partner or running past the item's end.
    band.x0 = std::max(band.x0, FadeVisibleStart(partner));
    band.x1 = std::min(band.x1, FadeVisibleEnd(item, false));
  } else {
    band.x0 = static_cast<int>(FadeVisibleEnd(item, false) + l.fadeStart);
    band.x1 = static_cast<int>(FadeVisibleStart(partner) + l.fadeEnd);
    if (FadeVisibleEnd(item, false) > band.x1) {
      if (snap) band.active = 0;
      band.x1 = band.x0;
    }
    band.x0 = std::max(band.x0, FadeVisibleStart(item));
    band.x1 = std::min(band.x1, FadeVisibleEnd(partner, true));
  }
  return band;
}

bool FadeLinkContains(const DragItem& item, const DragItem& partner, int link, int itemRow, int partnerRow,
                      const RowView& view, int x, int y) {
  const FadeLink& l = item.m_FadeLinks[link];
  double t0 = 0;
  double t1 = 0;
  if (link == kFadeInLink) {
    t0 = FadeVisibleStart(item) + l.fadeEnd;
    t1 = FadeVisibleEnd(partner, false) + l.fadeStart;
  } else {
    t0 = FadeVisibleEnd(item, false) + l.fadeStart;
    t1 = FadeVisibleStart(partner) + l.fadeEnd;
  }
  int x0 = TicksToViewX(view, t0, true);
  int x1 = TicksToViewX(view, t1, true);
  // For a fade-in t0 comes from the window's closing edge, so the two often arrive reversed.
  if (x1 < x0) std::swap(x0, x1);
  // The partner's row is expected above the item's; either order is taken.
  const int y0 = std::min(partnerRow, itemRow) * kPanelRowPitch;
  const int y1 = std::max(partnerRow, itemRow) * kPanelRowPitch + kPanelRowPitch;
  // All four tests are strict, so a point on the border is outside.
  return x0 < x && x < x1 && y0 < y && y < y1;
}

FadeOffHit FindFadeOffHit(const std::vector<DragItem*>& items, const FadeRowPositions& rows,
                          const RowView& view, int x, int y) {
  for (DragItem* item : items) {
    const auto itemRow = rows.find(item);
    if (itemRow == rows.end() || itemRow->second < 0) continue;
    for (int link : {kFadeInLink, kFadeOutLink}) {
      const FadeLink& l = item->m_FadeLinks[link];
      if (!IsLiveFadeLink(l)) continue;
      const auto partnerRow = rows.find(l.pTarget);
      if (partnerRow == rows.end()) continue;
      // A partner without a listed row borrows the item's, which makes the hit area one row high.
      const int partnerY = partnerRow->second == kRowNotListed ? itemRow->second : partnerRow->second;
      if (FadeLinkContains(*item, *l.pTarget, link, itemRow->second, partnerY, view, x, y)) {
        return {item, l.pTarget, link};
      }
    }
  }
  return {};
}

void ClearFadeLink(FadeLink& link) {
  link.fadeType = 0;
  link.pTarget = nullptr;
  // Search by place treats -1 as naming nobody. The offsets are left as they were.
  link.targetRow = -1;
  link.targetIndex = -1;
  link.active = 1;
}

// A link known only by row and position is not live until its pointer is set.
bool IsLiveFadeLink(const FadeLink& link) { return link.fadeType != 0 && link.pTarget != nullptr; }

}  // namespace korvel::timeline

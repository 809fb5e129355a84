#pragma once
// What a timeline row draws over its items: the blend zones between blended
// dance items with their marker pictures, and the view of a row that its
// painting, hit tests and overlays share.
#include <cstdint>
#include <optional>
#include <vector>

#include "korvel/timeline/rows/row_geometry.h"

namespace korvel::timeline {

class CCusCtrlTimeline;
struct DragItem;

// The row's view for a drawing window of the given client width.
RowView RowViewOf(const CCusCtrlTimeline& row, int clientWidth);

// A run of a row's items by list index, [first, last).
struct ItemIndexRange {
  int first = 0;
  int last = 0;
  bool inOrder = false;  // the row's items are in order and apart
};

// The items that can show in the view, with the item before them whose blend
// zone may reach into it. A row keeps its items in order of their plain
// starts and apart, so the first is found by binary search and the run stops
// after the last that starts inside the view; a row whose items are out of
// order or overlap (as while a drag moves them) gives all its items.
ItemIndexRange ItemsNearView(const CCusCtrlTimeline& row, const RowView& view);

// Blend styles (bits of DragItem::m_BlendStyle).
namespace blend_style {
inline constexpr uint8_t kTargetMask = 0x03;  // 0 waist, 1 left foot, 2 right foot
inline constexpr uint8_t kFullyFixed = 0x04;
inline constexpr int kTypeShift = 4;          // 0 middle fast, 1 standard, 2 even, 3 fast start, 4 slow start
}  // namespace blend_style

// The blend out of a dance item into the next one: from the item's visible
// end (moved onto its frame at a remainder of 1 tick, onto the next frame at
// 3) to the next item's visible start.
struct BlendZone {
  const DragItem* from = nullptr;
  const DragItem* to = nullptr;
  int startTicks = 0;
  int endTicks = 0;
  ViewSpan span;
  int target = 0;
  bool fullyFixed = false;
  int type = 0;
};

// The visible blend zones of the row's items that blend out, in list order;
// the second form looks only at the items near the view, found once for the
// items and their zones by ItemsNearView.
std::vector<BlendZone> PlanBlendZones(const CCusCtrlTimeline& row, const RowView& view);
std::vector<BlendZone> PlanBlendZones(const CCusCtrlTimeline& row, const RowView& view, const ItemIndexRange& near);

// The patch colour (COLORREF) of a blend target: waist blue, left foot red,
// right foot green; none for another value.
std::optional<uint32_t> BlendTargetColor(int target);

// The marker pictures of a zone by its width: the fully-fixed mark (when the
// blend is fully fixed) and the blend-type picture (none for a type above 4).
std::vector<PicturePlacement> BlendZoneMarkers(const BlendZone& zone);

}  // namespace korvel::timeline

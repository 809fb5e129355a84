#include "korvel/timeline/rows/row_overlays.h"

#include "korvel/resources/bitmap_ids.h"
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {

namespace res = korvel::res;

namespace {

constexpr int kNarrowZone = 7;   // at most this wide: the sliver
constexpr int kWideZone = 19;    // wider than this: the large pictures

int SnapBlendEnd(int end, int ticksPerFrame) {
  const int r = end % ticksPerFrame;
  if (r == 1) return end - 1;
  if (r == 3) return end - r + ticksPerFrame;
  return end;
}

}  // namespace

RowView RowViewOf(const CCusCtrlTimeline& row, int clientWidth) {
  RowView view;
  view.ticksPerFrame = row.GetTimeBase().TicksPerFrame();
  view.scroll = row.GetScrollPos();
  view.scale = row.GetScale();
  view.endMark = row.GetEndMark();
  view.clientWidth = clientWidth;
  return view;
}

std::vector<BlendZone> PlanBlendZones(const CCusCtrlTimeline& row, const RowView& view) {
  std::vector<BlendZone> zones;
  const TimeBase& time = row.GetTimeBase();
  const int f = time.TicksPerFrame();
  for (int i = 0; i < row.GetItemCount(); ++i) {
    const DragItem* from = row.TimelineItemAt(i);
    if ((from->m_Flags & item_flags::kBlendOut) == 0) continue;
    const int end = SnapBlendEnd(DragItemVisibleEnd(from, false, time), f);
    int next = row.FindFirstItemFrom(end, true);
    if (next == i) next = row.FindFirstItemFrom(end + 1, true);
    const DragItem* to = row.TimelineItemAt(next);
    if (to == nullptr) continue;
    BlendZone zone;
    zone.from = from;
    zone.to = to;
    zone.startTicks = end;
    zone.endTicks = DragItemVisibleStart(to, false, time);
    const int width = TimeToPixel(f, 0, view.scale, zone.endTicks - end, true);
    zone.span = ClipSpan(view, TicksToViewX(view, end, true), width, view.clientWidth);
    if (!zone.span.visible) continue;
    zone.target = from->m_BlendStyle & blend_style::kTargetMask;
    zone.fullyFixed = (from->m_BlendStyle & blend_style::kFullyFixed) != 0;
    zone.type = from->m_BlendStyle >> blend_style::kTypeShift;
    zones.push_back(zone);
  }
  return zones;
}

std::optional<uint32_t> BlendTargetColor(int target) {
  switch (target) {
    case 0: return 0xFF0000;  // blue
    case 1: return 0x0000FF;  // red
    case 2: return 0x00FF00;  // green
    default: return std::nullopt;
  }
}

std::vector<PicturePlacement> BlendZoneMarkers(const BlendZone& zone) {
  std::vector<PicturePlacement> markers;
  const int x = zone.span.x;
  const int w = zone.span.width;
  if (zone.fullyFixed) {
    if (w <= kNarrowZone) {
      markers.push_back({res::kBmpBlendSliver, x, 21, 1, 13});
    } else if (w > kWideZone) {
      markers.push_back({res::kBmpBlendFixedLarge, x, 20, 20, 20});
    } else {
      markers.push_back({res::kBmpBlendFixedSmall, x, 24, 10, 10});
    }
  }
  if (zone.type >= 0 && zone.type < res::kBlendTypes) {
    if (w <= kNarrowZone) {
      markers.push_back({res::kBmpBlendSliver, x, 1, 1, 13});
    } else if (w > kWideZone) {
      markers.push_back({res::kBmpBlendTypeLarge[zone.type], x, 0, 20, 20});
    } else {
      markers.push_back({res::kBmpBlendTypeSmall[zone.type], x, 4, 10, 10});
    }
  }
  return markers;
}

}  // namespace korvel::timeline

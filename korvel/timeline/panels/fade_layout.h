#pragma once
// Where the fade bands between camera items lie: the camera panel lays out
// the fade links of its rows (with the frame snap and the active flag), the
// overviews lay out those of the camera rows they list, and a right-click in
// a band switches that fade off. Pure arithmetic over the items; the panels
// hand the rows their bands and the widgets draw them.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/panels/panel_geometry.h"
#include "korvel/timeline/rows/row_geometry.h"

namespace korvel::timeline {

// A fade band of the camera panel, in ticks, with the item that carries the
// link and its partner.
struct FadeRegion {
  int32_t start = 0;
  int32_t end = 0;
  DragItem* item = nullptr;
  DragItem* partner = nullptr;
  int32_t active = 0;
};

// The start of a camera item as the fades see it: truncate(start + speed x trim-in).
int FadeVisibleStart(const DragItem& item);
// Its end: truncate(start + speed x (length - trim-out)), the length being the
// camera table's for a catalogue camera when asked (tableLength) and the
// item's source length otherwise or when the table has no entry.
int FadeVisibleEnd(const DragItem& item, bool tableLength);

// Link 0 fades in from the partner before the item, link 1 out into the one after.
inline constexpr int kFadeInLink = 0;
inline constexpr int kFadeOutLink = 1;

struct FadeBand {
  int32_t x0 = 0;
  int32_t x1 = 0;
  int32_t active = 1;
};

// The band of one link of item with its partner. With snap (the camera panel)
// the fade-in's start falls to a whole frame, and a link the items overlap
// away becomes inactive with a zero-width band at its start.
FadeBand LayoutFadeLink(const DragItem& item, const DragItem& partner, int link, bool snap, int ticksPerFrame);

// Whether a point (panel client pixels) lies strictly inside the band of one
// link as a fade-off tests it: from the partner's row to the item's, in the
// rows' pixels.
// The band's ticks map to pixels as on the rows, without the row header.
bool FadeLinkContains(const DragItem& item, const DragItem& partner, int link, int itemRow, int partnerRow,
                      const RowView& view, int x, int y);

// The fade that a fade-off click hits: the item carrying the link, its
// partner and which link; no item when the click hits no band.
struct FadeOffHit {
  DragItem* item = nullptr;
  DragItem* partner = nullptr;
  int link = -1;
};
// The row positions the layout gave its items. An item that is not there is
// skipped (it may have left its row since); a partner that exists but was not
// laid out (kRowNotListed) is taken on the item's own row.
inline constexpr int kRowNotListed = -2;
using FadeRowPositions = std::unordered_map<const DragItem*, int>;
// Tests the links of the items in order, each item's fade-in link before its
// fade-out link, and answers the first that holds the point.
FadeOffHit FindFadeOffHit(const std::vector<DragItem*>& items, const FadeRowPositions& rows,
                          const RowView& view, int x, int y);

// Takes a link off: no kind, no partner, no partner row or position.
void ClearFadeLink(FadeLink& link);

// True when the link is one the layouts draw: it has a kind and a partner.
bool IsLiveFadeLink(const FadeLink& link);

}  // namespace korvel::timeline

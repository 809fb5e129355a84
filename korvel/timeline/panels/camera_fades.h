#pragma once
// Writing, moving and finding the fades between camera items. A fade lives on
// one of the two items as one of its two links, as offsets from the items'
// edges, so that it follows the items when they move: link 0 fades in from
// the partner, link 1 fades back out to it. The selection test and the write
// answer the camera rows' "fade" commands; the move answers trims and slides;
// the partner search answers whoever needs the other end of a link while the
// links' pointers are not resolved (after a load or a restore).
#include <vector>

#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/panels/fade_layout.h"

namespace korvel::timeline {

class CCusCtrlTimeline;
class CTimelineCamera;
class TimelinePanel;

// The edges of a camera item as the fade commands measure them, in ticks.
// The source length is the camera table's for a catalogue camera and the
// item's own for a custom camera. The selection test truncates the visible
// length once; the fade writes and moves truncate the scaled source length
// first and the difference again.
struct CameraFadeEdges {
  int start = 0;
  int length = 0;
  int end = 0;
};
CameraFadeEdges CameraFadeEdgesOf(const DragItem& item, bool truncateOnce);

// What a fade is made between: the selected camera items in row order, then
// list order, each with its row in the camera panel, and whether a row with a
// selection has a marked range.
struct FadeSelection {
  std::vector<DragItem*> items;
  std::vector<int> rows;
  std::vector<const CCusCtrlTimeline*> lines;
  bool rangeMarked = false;
  int rangeStart = 0;  // the range of the row of the last selected item, ordered
  int rangeEnd = 0;
};

// Answers what the selection allows: 0 no fade (not the camera panel or an
// overview, no marked range, not exactly two selected items, or an
// arrangement that fits no fade), 1 a fade can be written, 2 the second item
// lies inside the first. Fills selection for FadeOn.
int CanFadeSelectedCameras(const TimelinePanel* current, const TimelinePanel& cameras, FadeSelection& selection);

// Writes a fade of kind (1..11) between the two selected items over the
// marked range of the first item's row, cut back to the panel's other active
// fade regions, so that fades of one panel never overlap. The later item of
// one row carries link 0; across rows the second item carries link 0 or 1 by
// how the two lie. False, with nothing written, when the arrangement fits
// none of the cases.
bool FadeOn(const FadeSelection& selection, const TimelinePanel& cameras, int kind);

// Moves y's link (0 or 1) with partner x to the window a..b, cut back to the
// other fade regions first, or switches it off (kind 0) when the window no
// longer overlaps the partner. With keep, the new offsets also become the
// saved copies, and a switched-off link reads 0 in its offsets and copies.
// Never sets a link's kind, partner, row or position.
void LinkFadeItems(const TimelinePanel& cameras, DragItem& x, DragItem& y, double a, double b, int link, bool keep);

// The camera item whose link names item: by pointer when the link has one,
// else by its partner row and position. Null when none.
DragItem* FindFadePartner(const TimelinePanel& cameras, int link, const DragItem& item);

// After a camera item moved, was trimmed or changed speed: every live fade
// between it and another item is laid out again from its saved offsets at
// the items' new edges (link 0: the partner's end and the carrier's start;
// link 1: the carrier's end and the partner's start), and switched off when
// the two no longer overlap there. Both its own links and the links other
// items carry towards it are repaired; a partner no longer in the panel is
// left alone. The other items of those fades, in the order met.
std::vector<DragItem*> RelinkItemFades(const TimelinePanel& cameras, DragItem& item);

// The camera rows' fade command: the selection is tested and the fade written
// over it; a written fade becomes one undo step of the camera panel (an item
// change of its selected items) and the panel lays its fades out again.
bool FadeSelectedCameras(const TimelinePanel* current, CTimelineCamera& cameras, int kind);

}  // namespace korvel::timeline

#pragma once
// The badges over an item box that show the item's attributes (looking into
// the camera, blinking, look-at target, relative distance, fixed mouth size
// or voice wave, camera axis locks, mirror, reverse and hand grips), chosen by
// the item's flags, its kind, its state and the box's width, and the pictures
// of the row headers. Headless: the row's painter draws the placements.
#include <vector>

#include "korvel/timeline/rows/row_geometry.h"

namespace korvel::timeline {

struct DragItem;

// The badges of an item drawn as kind in state, for a box at x, width pixels
// wide with clip pixels left of the view, on a row at the zoom scale; in
// drawing order.
std::vector<PicturePlacement> PlanItemBadges(const DragItem& item, int kind, int state, int x, int width, int clip,
                                             double scale);

// The header picture of a row: panel 0..2 (the characters; the column is the
// row kind dance, face or lip), 3 effect, 4 camera, 5 text, 6 event and 10 the
// item box (the column is the row index 0..9), normal or highlighted. 0 (no
// picture) for the overview panels 7 to 9 and for anything outside the table.
int GetTimelineHeaderBitmapId(int panel, int kind, int rowIndex, bool highlighted);

}  // namespace korvel::timeline

#pragma once
// Edits of one row that the panels run over their rows.
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {

// Deletes the selected items of the row, the last first. With copy, the
// change list first gets a marker, and a copy of every deleted item (with its
// old list position) goes to the front of the list in deletion order (the
// last item's first), so that the list reads copies, marker, then the live
// neighbours whose blends the removal changed.
// The row's drag is cancelled. Answers how many items went.
int TimelineDeleteSelected(CCusCtrlTimeline& row, bool copy);

// Selects every item of the row and draws the row so.
void SelectAllRowItems(CCusCtrlTimeline& row);

}  // namespace korvel::timeline

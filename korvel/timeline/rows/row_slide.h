#pragma once
// Making room on a row: the slides push the items that stand in the way of a
// new item or a range to the right, each recording the items it moved in the
// row's change list; the over-end test says whether such a push would carry
// an item past the project's end. The insert question asks the user first.
#include "korvel/timeline/rows/row_edit_host.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {

// After one item was appended at the end of the list: the item goes to its
// place by start, and every item that it or an item it pushed overlaps moves
// right; then the row is normalised.
void TimelineItemSlide(CCusCtrlTimeline& row);
// Pushes the items whose plain start is at or after start (and every item
// after the first of them) right so that none begins before end, each
// following the one before it; starts land on whole frames.
void TimelineItemSlide(CCusCtrlTimeline& row, int start, int end);
// 1 when TimelineItemSlide(start, start + length) would leave an item ending
// after the project length, else 0. Nothing is changed. With skipSelected,
// the selected items count as gone (a paste that replaces them).
int TimelineItemOverEnd(const CCusCtrlTimeline& row, int start, int length, bool skipSelected = false);

// The insert question: 1 go on (shift the following items), 0 shrink the new
// item into the gap, 2 cancel. Modes 0 and 1 "the following items shift",
// 2 "items past the end are not played", 3 a speed change shifts, 4 a paste
// overwrites the selection. The three-way box unless plain is set; a mode
// outside 0..4 answers 2 without asking. (The relay flag of the original,
// which carried the question to another thread, has no meaning here: every
// window lives on the one user-interface thread.)
int TimelineAskShift(RowEditHost& host, int mode, bool plain);

}  // namespace korvel::timeline

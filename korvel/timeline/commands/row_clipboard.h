#pragma once
// Copying a row's items into the timeline's one item clipboard and pasting
// them back into a row of the same kind. A paste makes room by sliding the
// following items right, or fits a single item into the gap, after asking;
// it is one undo step (code 1), the replaced selection included. Every
// question comes before anything changes, so a cancelled paste leaves the
// row, the history and the clipboard exactly as they were.
#include "korvel/timeline/items/timeline_clipboard.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {

// Copies the selected items in list order; nothing when none is selected.
// Mouth sizes are kept rounded to two decimals (0.456 becomes 0.46), and the
// earliest entry loses its blend-in.
void TimelineItemCopy(CCusCtrlTimeline& row, TimelineClipboard& clipboard);
// Pastes the clipboard at the current position (after the item it lies in),
// or over the selection, which it replaces. Answers how many items it placed.
int TimelineItemPaste(CCusCtrlTimeline& row, const TimelineClipboard& clipboard);
// Copies every item of the row unchanged (a whole-row clipboard).
void TimelineRowCopy(CCusCtrlTimeline& row, TimelineClipboard& clipboard);
// Replaces every item of the row with the clipboard's, at their copied
// starts, after asking. Nothing without entries of the row's kind.
void TimelineRowPaste(CCusCtrlTimeline& row, const TimelineClipboard& clipboard);

}  // namespace korvel::timeline

#pragma once
// The undo lists of an edit that the text and event pages make on one row:
// the edited item leads, then every item that the row's slide pushed.
#include "korvel/timeline/items/change_list.h"

namespace korvel::timeline {
class CCusCtrlTimeline;
struct DragItem;
}  // namespace korvel::timeline

namespace korvel::tabs {

// Appends the items the slide moved (from the row's change list, each not yet
// in the list), each one place further in the row than before and one
// runtime track higher; then the row's change list is emptied.
void AppendPushedItems(timeline::CCusCtrlTimeline& row, timeline::ChangeList& list);

// Moves the item to the end of its row's list, where the slide takes the
// item it places: a changed item takes its place by its new start and pushes
// the items it now overlaps.
void MoveItemToEnd(timeline::CCusCtrlTimeline& row, const timeline::DragItem* item);

}  // namespace korvel::tabs

/*
 * Deletes the selected items of a row, optionally keeping copies for the history, or selects all
 * its items.
 */
#include "korvel/timeline/row_edits.h"

namespace korvel::timeline {

int TimelineDeleteSelected(CCusCtrlTimeline& row, bool copy) {
  TimelineChangeList& changes = row.GetChangeListForEdit();
  if (copy) changes.PushMarker();
  const std::vector<int> selected = row.TimelineSelectedIndices();
  // Runs backwards over the indices, so with an ascending list each removal leaves the remaining
  // indices valid, and pushing to the front ends in row order.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    DragItem* item = row.TimelineItemAt(*it);
    if (copy) {
      item->m_ListIndex = *it;
      changes.PushCopyToFront(std::make_unique<DragItem>(item->CopyForHistory()));
    }
    row.RemoveItemNode(*it, copy);
  }
  row.CancelDrag();
  return static_cast<int>(selected.size());
}

void SelectAllRowItems(CCusCtrlTimeline& row) {
  for (int i = 0; i < row.GetItemCount(); ++i) row.SelectItemAt(i);
}

}  // namespace korvel::timeline

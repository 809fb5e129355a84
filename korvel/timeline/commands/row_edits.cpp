#include "korvel/timeline/commands/row_edits.h"

namespace korvel::timeline {

int TimelineDeleteSelected(CCusCtrlTimeline& row, bool copy) {
  TimelineChangeList& changes = row.GetChangeListForEdit();
  if (copy) changes.PushMarker();
  const std::vector<int> selected = row.TimelineSelectedIndices();
  std::vector<std::unique_ptr<DragItem>> copies;
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    DragItem* item = row.TimelineItemAt(*it);
    if (copy) {
      item->m_ListIndex = *it;
      copies.push_back(std::make_unique<DragItem>(item->CopyForHistory()));
    }
    row.RemoveItemNode(*it, copy);
  }
  // The copies lead the list in the order they were made, the last item's
  // first, so that an undo reads their positions from the front up.
  for (auto it = copies.rbegin(); it != copies.rend(); ++it) changes.PushCopyToFront(std::move(*it));
  row.CancelDrag();
  return static_cast<int>(selected.size());
}

void SelectAllRowItems(CCusCtrlTimeline& row) {
  for (int i = 0; i < row.GetItemCount(); ++i) row.SelectItemAt(i);
  row.Redraw();  // every item drawn selected
}

}  // namespace korvel::timeline

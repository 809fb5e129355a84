/*
 * Builds the list of items pushed by a row's slide, and reorders a row so that one item comes
 * last.
 */
#include "korvel/tabs/shared/row_change_lists.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::tabs {

void AppendPushedItems(timeline::CCusCtrlTimeline& row, timeline::ChangeList& list) {
  for (const timeline::ChangeEntry& entry : row.GetChangeList()) {
    if (entry.IsMarker()) continue;
    // The search covers entries appended by this loop too, so an item named twice in the row's
    // list has its indices adjusted once.
    const bool listed = std::any_of(list.begin(), list.end(), [&](const timeline::ChangeEntry& e) {
      return e.item == entry.item;
    });
    timeline::DragItem* item = row.FindItemInRow(entry.item);
    if (listed || !item) continue;
    // Records the place before the push: one less than the item's present index.
    item->m_ListIndex = row.TimelineItemIndex(item) - 1;
    item->m_TrackIndex += 1;
    list.push_back({item, false});
  }
  row.ResetChangeList();
}

void MoveItemToEnd(timeline::CCusCtrlTimeline& row, const timeline::DragItem* item) {
  std::vector<std::unique_ptr<timeline::DragItem>> items = row.TakeItems();
  const auto it = std::find_if(items.begin(), items.end(), [&](const auto& p) { return p.get() == item; });
  // Rotating keeps the order of the others: A B C D with B moved gives A C D B. An item not found
  // changes nothing, but the row must still get its items back.
  if (it != items.end()) std::rotate(it, it + 1, items.end());
  row.AdoptItems(std::move(items));
}

}  // namespace korvel::tabs

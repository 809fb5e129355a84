#pragma once
// The row windows of all timeline panels, found by their row. A panel window
// makes the windows of the rows its panel owns; an overview window borrows
// windows it does not own by looking them up here. Each entry names the row's
// placement, so that whichever panel window the placement names applies it.
// The set also hands every row window the one item-picture cache of the
// program, so that a row made before or after the cache is set draws its
// items' bodies and thumbnails.
#include <QPointer>
#include <vector>

#include "korvel/timeline/panels/timeline_panel.h"
#include "korvel/timeline_ui/timeline_row_window.h"

namespace korvel::timeline_ui {

class RowWindowSet {
 public:
  struct Entry {
    const timeline::CCusCtrlTimeline* row = nullptr;
    const timeline::RowPlacement* placement = nullptr;
    QPointer<TimelineRowWindow> window;  // null once the window is gone
  };

  void Add(const timeline::PanelRowSlot& slot, TimelineRowWindow* window);
  // Gives every row window, present and to come, these item pictures (not
  // owned; they must outlive the windows). Null draws items without pictures.
  void SetItemPictures(ItemPictures* pictures);
  // The window of a row, null when it has none (or it was destroyed).
  TimelineRowWindow* Find(const timeline::CCusCtrlTimeline* row) const;
  const std::vector<Entry>& Entries() const { return m_entries; }

 private:
  std::vector<Entry> m_entries;
  ItemPictures* m_pictures = nullptr;
};

}  // namespace korvel::timeline_ui

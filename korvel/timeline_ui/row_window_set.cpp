/*
 * Keeps one entry per added row and looks windows up by row address, walking the entries in order.
 */
#include "korvel/timeline_ui/row_window_set.h"

namespace korvel::timeline_ui {

void RowWindowSet::Add(const timeline::PanelRowSlot& slot, TimelineRowWindow* window) {
  // The entry points into the slot itself, so the slot must neither move nor go away while the
  // entry is used.
  m_entries.push_back({slot.row.get(), &slot.placement, window});
  if (window != nullptr) window->SetItemPictures(m_pictures);
}

void RowWindowSet::SetItemPictures(ItemPictures* pictures) {
  m_pictures = pictures;
  for (const Entry& e : m_entries) {
    if (TimelineRowWindow* window = e.window.data()) window->SetItemPictures(pictures);
  }
}

TimelineRowWindow* RowWindowSet::Find(const timeline::CCusCtrlTimeline* row) const {
  for (const Entry& e : m_entries) {
    if (e.row == row) return e.window.data();
  }
  return nullptr;
}

}  // namespace korvel::timeline_ui

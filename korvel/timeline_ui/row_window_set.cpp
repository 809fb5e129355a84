#include "korvel/timeline_ui/row_window_set.h"

namespace korvel::timeline_ui {

void RowWindowSet::Add(const timeline::PanelRowSlot& slot, TimelineRowWindow* window) {
  m_entries.push_back({slot.row.get(), &slot.placement, window});
}

TimelineRowWindow* RowWindowSet::Find(const timeline::CCusCtrlTimeline* row) const {
  for (const Entry& e : m_entries) {
    if (e.row == row) return e.window.data();
  }
  return nullptr;
}

}  // namespace korvel::timeline_ui

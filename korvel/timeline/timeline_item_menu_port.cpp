/*
 * Decides whether the selected camera items allow a fade, and passes a position on a row to each
 * panel that lists that row. Both methods get their panels through the controller, whose model and
 * current panel may be null.
 */
#include "korvel/timeline/timeline_item_menu_port.h"

#include "korvel/timeline/timeline_panel.h"

namespace korvel::timeline {

namespace {
constexpr int kRowPitch = 46;
}  // namespace

TimelinePanel* TimelineItemMenuPort::Panel(int index) const {
  TimelineModel* model = m_controller.Model();
  return model ? model->GetTimelinePanel(index) : nullptr;
}

bool TimelineItemMenuPort::CanCreateFade() const {
  const int tab = m_controller.CurrentTab();
  if (tab != panel::kCamera && tab != panel::kAll && tab != panel::kFavorites) return false;
  const TimelinePanel* current = m_controller.CurrentPanel();
  if (current == nullptr) return false;
  int selected = 0;
  bool range = false;
  for (int i = 0; i < current->GetLineCount(); ++i) {
    const CCusCtrlTimeline* row = current->LineAt(i);
    if (row == nullptr || row->GetKind() != kKindCamera) continue;
    selected += row->TimelineSelectedCount();
    range = range || row->HasMarkedRange();
  }
  // The counts are summed over all camera rows, so the two selected items may sit on different
  // rows.
  return selected == 2 && range;
}

void TimelineItemMenuPort::SetFadeDisablePos(const CCusCtrlTimeline& row, RowPoint client) {
  for (int index : {panel::kCamera, panel::kFavorites, panel::kAll}) {
    TimelinePanel* p = Panel(index);
    if (p == nullptr) continue;
    for (int i = 0; i < p->Capacity(); ++i) {
      // Rows are matched by address. For row 2 and client.y 10 the panel gets y = 2 * 46 + 10 =
      // 102.
      if (p->LineAt(i) != &row) continue;
      // The panels' fade-off test works in panel client pixels without the header.
      p->SetFadeDisablePos(client.x - kRowHeaderWidth, i * kRowPitch + client.y);
      break;
    }
  }
}

}  // namespace korvel::timeline

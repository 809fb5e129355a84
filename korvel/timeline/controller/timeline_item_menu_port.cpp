/*
 * Reaches the timeline's panels through the controller's model, which is fetched anew on each call
 * and may be null. Without a model, panel lookups give null and a fade is refused. Callers must
 * therefore expect a null panel, as the fade position code here does.
 */
#include "korvel/timeline/controller/timeline_item_menu_port.h"

#include "korvel/timeline/panels/camera_fades.h"
#include "korvel/timeline/panels/panel_kinds.h"
#include "korvel/timeline/panels/timeline_panel.h"

namespace korvel::timeline {

namespace {
constexpr int kRowPitch = 46;
}  // namespace

TimelinePanel* TimelineItemMenuPort::Panel(int index) const {
  TimelineModel* model = m_controller.Model();
  return model ? model->GetTimelinePanel(index) : nullptr;
}

TimelinePanel* TimelineItemMenuPort::ParentPanel(const CCusCtrlTimeline& row) const {
  // The row's own panel knows which panel's window it stands in.
  TimelinePanel* own = Panel(row.GetCategory());
  return own ? own->PanelShowing(row) : nullptr;
}

bool TimelineItemMenuPort::CanCreateFade() const {
  TimelineModel* model = m_controller.Model();
  if (model == nullptr) return false;
  FadeSelection selection;
  return CanFadeSelectedCameras(m_controller.CurrentPanel(), model->Camera(), selection) != 0;
}

void TimelineItemMenuPort::SetFadeDisablePos(const CCusCtrlTimeline& row, RowPoint client) {
  for (int index : {panel::kCamera, panel::kFavorites, panel::kAll}) {
    TimelinePanel* p = Panel(index);
    if (p == nullptr) continue;
    for (int i = 0; i < p->Capacity(); ++i) {
      if (p->LineAt(i) != &row) continue;
      // The panels' fade-off test works in panel client pixels without the header.
      p->SetFadeDisablePos(client.x - kRowHeaderWidth, i * kRowPitch + client.y);
      break;
    }
  }
}

}  // namespace korvel::timeline

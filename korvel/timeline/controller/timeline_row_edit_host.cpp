#include "korvel/timeline/controller/timeline_row_edit_host.h"

#include "korvel/timeline/panels/camera_fades.h"
#include "korvel/timeline/project/timeline_line_commands.h"

namespace korvel::timeline {

void TimelineRowEditHost::AddRowToPanel(int panelIndex) {
  TimelineModel* model = m_controller.Model();
  if (model == nullptr || panelIndex < panel::kEffect || panelIndex > panel::kEvent) return;
  AddTimelineLine(*model, m_history, panelIndex);
  m_controller.UpdateLineScrollRange();
}

void TimelineRowEditHost::AddRowOfKind(CCusCtrlTimeline& row) {
  (void)row;
  TimelineModel* model = m_controller.Model();
  if (model == nullptr) return;
  // The effect to event tabs add to their own panel, the overviews to the
  // panel of their selected row; the character tabs add nothing.
  AddTimelineLine(*model, m_history, m_controller.CurrentTab());
  m_controller.UpdateLineScrollRange();
}

void TimelineRowEditHost::DeleteRow(CCusCtrlTimeline& row) {
  TimelineModel* model = m_controller.Model();
  if (model == nullptr) return;
  // The row under the menu point is the row whose menu it is, on its own
  // panel whichever tab shows it.
  DeleteTimelineLineAt(*model, m_history, row.GetCategory(), row.GetRowIndex());
  m_controller.UpdateLineScrollRange();
}

void TimelineRowEditHost::FavouriteRemoved(CCusCtrlTimeline& row) {
  (void)row;
  if (m_links.favouriteRemoved) m_links.favouriteRemoved();
}

void TimelineRowEditHost::FadeOff() {
  TimelineModel* model = m_controller.Model();
  if (model == nullptr) return;
  switch (m_controller.CurrentTab()) {
    case panel::kCamera: model->Camera().OnFadeOff(); break;
    case panel::kAll: model->AllPanel().OnFadeOff(); break;
    case panel::kFavorites: model->FavoritePanel().OnFadeOff(); break;
    default: break;
  }
}

// The camera panel holds every camera row, whichever panel shows the one
// being edited.
std::vector<DragItem*> TimelineRowEditHost::RelinkItemFades(CCusCtrlTimeline& row, DragItem& item) {
  (void)row;
  if (TimelineModel* model = m_controller.Model()) return timeline::RelinkItemFades(model->Camera(), item);
  return {};
}

}  // namespace korvel::timeline

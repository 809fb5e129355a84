/*
 * Builds and owns the timeline panels and looks them up, or their rows, by index. Owning pointers
 * hold the panels, while m_table keeps plain pointers to them for lookups and loops. The item-box
 * panel stays out of the table, so each operation meant for all panels addresses it separately.
 * Every panel is given the model as its directory and the same clipboard.
 */
#include "korvel/timeline/panels/timeline_model.h"

namespace korvel::timeline {

TimelineModel::TimelineModel(const TimeBase& time, RowHost& project, const PanelPorts& ports) {
  for (int c = 0; c < 3; ++c) {
    m_characters[static_cast<std::size_t>(c)] = std::make_unique<CTimelineChara>(time, project, ports, c);
    m_table[static_cast<std::size_t>(c)] = m_characters[static_cast<std::size_t>(c)].get();
  }
  m_effect = std::make_unique<CTimelineEffect>(time, project, ports);
  m_camera = std::make_unique<CTimelineCamera>(time, project, ports);
  m_text = std::make_unique<CTimelineText>(time, project, ports);
  m_event = std::make_unique<CTimelineEvent>(time, project, ports);
  m_all = std::make_unique<CTimelineAll>(time, project, ports, panel::kAll);
  m_favorites = std::make_unique<CTimelineAll>(time, project, ports, panel::kFavorites);
  m_itemBox = std::make_unique<CTimelineItemBox>(time, project, ports);
  m_table[panel::kEffect] = m_effect.get();
  m_table[panel::kCamera] = m_camera.get();
  m_table[panel::kText] = m_text.get();
  m_table[panel::kEvent] = m_event.get();
  m_table[panel::kAll] = m_all.get();
  m_table[panel::kFavorites] = m_favorites.get();
  // Every table slot must be filled by now, since this loop uses them without a null check.
  for (TimelinePanel* p : m_table) {
    p->SetDirectory(this);
    p->SetClipboard(&m_clipboard);
  }
  m_itemBox->SetDirectory(this);
  m_itemBox->SetClipboard(&m_clipboard);
  // The overviews list the rows once every panel has them.
  m_all->RebuildLineTable();
  m_favorites->RebuildLineTable();
}

TimelineModel::~TimelineModel() = default;

TimelinePanel* TimelineModel::GetTimelinePanel(int index) {
  // Tested before the range check because the item box has no slot in the table.
  if (index == panel::kItemBox) return m_itemBox.get();
  if (index < 0 || index >= kTimelinePanelCount) return nullptr;
  return m_table[static_cast<std::size_t>(index)];
}

int TimelineModel::GetTimelineLineCount(int panelIndex) {
  // Indices past the event panel answer 0 here, even where GetTimelinePanel would return a panel.
  if (panelIndex < 0 || panelIndex > panel::kEvent) return 0;
  return GetTimelinePanel(panelIndex)->GetLineCount();
}

CCusCtrlTimeline* TimelineModel::GetTimelineLine(int panelIndex, int n) {
  if (panelIndex < 0 || panelIndex > panel::kEvent) return nullptr;
  TimelinePanel* p = GetTimelinePanel(panelIndex);
  // A row number outside the panel gives null, so callers must test the result.
  return n >= 0 && n < p->GetLineCount() ? p->LineAt(n) : nullptr;
}

void TimelineModel::SetScale(double scale) {
  for (TimelinePanel* p : m_table) p->SetScale(scale);
  m_itemBox->SetScale(scale);
}

void TimelineModel::SetEndMark(int endMark) {
  for (TimelinePanel* p : m_table) p->SetEndMark(endMark);
  m_itemBox->SetEndMark(endMark);
}

}  // namespace korvel::timeline

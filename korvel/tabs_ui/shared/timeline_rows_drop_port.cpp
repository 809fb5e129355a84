/*
 * Turns a panel and line number into the window of that timeline row, then either reports where
 * the window lies on the screen or passes it a drop. CharacterRowSpan and DeliverDrop both look
 * the row up through WindowOf, so a bad panel, a bad line or a row without a window gives a
 * default span or an ignored drop.
 */
#include "korvel/tabs_ui/shared/timeline_rows_drop_port.h"

namespace korvel::tabs_ui {

TimelineRowsDropPort::TimelineRowsDropPort(timeline::TimelineModel& model, timeline_ui::RowWindowSet& rows,
                                           std::function<int()> currentTab, timeline::RowDropPorts ports)
    : m_model(model), m_rows(rows), m_currentTab(std::move(currentTab)), m_ports(std::move(ports)) {}

timeline_ui::TimelineRowWindow* TimelineRowsDropPort::WindowOf(int panelIndex, int line) const {
  if (panelIndex < 0 || panelIndex > timeline::panel::kCamera) return nullptr;
  timeline::TimelinePanel* panel = m_model.GetTimelinePanel(panelIndex);
  if (!panel || line < 0 || line >= panel->GetLineCount()) return nullptr;
  return m_rows.Find(panel->GetLine(line));
}

int TimelineRowsDropPort::PanelLineCount(int panelIndex) const {
  if (panelIndex < 0 || panelIndex > timeline::panel::kCamera) return 0;
  const timeline::TimelinePanel* panel = m_model.GetTimelinePanel(panelIndex);
  return panel ? panel->GetLineCount() : 0;
}

tabs::RowSpan TimelineRowsDropPort::CharacterRowSpan(int panel, int line) const {
  const timeline_ui::TimelineRowWindow* window = WindowOf(panel, line);
  if (!window) return {};
  // The span's end is one past the last pixel row: a window 20 high with its top at screen y 300
  // gives 300 and 320.
  const int top = window->mapToGlobal(QPoint(0, 0)).y();
  return {top, top + window->height(), window->isVisible(), true};
}

void TimelineRowsDropPort::DeliverDrop(int panel, int line, timeline::RowPoint screen) {
  timeline_ui::TimelineRowWindow* window = WindowOf(panel, line);
  // Leaving here keeps m_lastResult at the answer of the drop before.
  if (!window) return;
  const QPoint local = window->mapFromGlobal(QPoint(screen.x, screen.y));
  m_lastResult = timeline::DropThumbnailOnRow(window->Row(), m_ports, local.x(), local.y(), screen);
  window->RenderAndRedraw();
}

}  // namespace korvel::tabs_ui

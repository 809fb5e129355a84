#pragma once
// The timeline rows as the thumbnail pages drop onto them: the rows' of the
// character, effect and camera panels
// windows give their place on the screen, and a release is handed to the row
// under it as a direct call that returns once the row has placed the item
// (or refused it), after which the row is painted again.
#include <functional>

#include "korvel/tabs/shared/page_services.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/rows/row_drop.h"
#include "korvel/timeline_ui/row_window_set.h"

namespace korvel::tabs_ui {

class TimelineRowsDropPort : public tabs::TimelineDropPort {
 public:
  // The model and the window set must outlive the port; currentTab answers
  // the timeline window's shown tab; ports.pages, the side panel (made
  // before the port, which is then handed to its pages), answers the rows'
  // drag queries.
  TimelineRowsDropPort(timeline::TimelineModel& model, timeline_ui::RowWindowSet& rows,
                       std::function<int()> currentTab, timeline::RowDropPorts ports);

  int CurrentTab() const override { return m_currentTab ? m_currentTab() : -1; }
  int PanelLineCount(int panel) const override;
  tabs::RowSpan CharacterRowSpan(int panel, int line) const override;
  void DeliverDrop(int panel, int line, timeline::RowPoint screen) override;

  timeline::RowDropResult LastResult() const { return m_lastResult; }

 private:
  timeline_ui::TimelineRowWindow* WindowOf(int panel, int line) const;

  timeline::TimelineModel& m_model;
  timeline_ui::RowWindowSet& m_rows;
  std::function<int()> m_currentTab;
  timeline::RowDropPorts m_ports;
  timeline::RowDropResult m_lastResult = timeline::RowDropResult::kNothingDragged;
};

}  // namespace korvel::tabs_ui

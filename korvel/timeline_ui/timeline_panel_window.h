#pragma once
// The window of a timeline panel: a plain child widget that holds the row
// windows at the places its headless panel gives them. A panel that owns its
// rows makes their windows (kept in the shared RowWindowSet); an overview
// makes none and takes the windows of the rows it lists as its children when
// it is laid out. Each window applies the placements that name its panel
// whenever the panel reports a layout, so a row goes back to its own panel's
// window at that panel's next layout. Resizing the window lays the rows out
// at its width.
#include <QWidget>
#include <vector>

#include "korvel/timeline/panels/timeline_panel.h"
#include "korvel/timeline_ui/row_window_set.h"

namespace korvel::timeline_ui {

class TimelinePanelWindow : public QWidget {
 public:
  // The panel and the set must outlive the window.
  TimelinePanelWindow(timeline::TimelinePanel& panel, RowWindowSet& rows, QWidget* parent = nullptr);
  ~TimelinePanelWindow() override;

  timeline::TimelinePanel& Panel() { return m_panel; }
  // Puts every row window whose placement names this panel into this window,
  // at its place, shown or hidden, with its header picture.
  void ApplyLayout();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  timeline::TimelinePanel& m_panel;
  RowWindowSet& m_rows;
  std::vector<QPointer<TimelineRowWindow>> m_ownWindows;
};

}  // namespace korvel::timeline_ui

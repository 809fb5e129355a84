#pragma once
// The plain white widget that the timeline panels stand in (the timeline
// window's and the item box window's). Menu shortcuts reach the panels
// through it because it and the panels are children of the main window.
#include <QWidget>

namespace korvel::timeline_ui {

class TimelinePanelHost : public QWidget {
 public:
  explicit TimelinePanelHost(QWidget* parent = nullptr);
};

}  // namespace korvel::timeline_ui

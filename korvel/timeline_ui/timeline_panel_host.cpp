/*
 * Sets the palette's Window colour to white and turns on auto-fill, so Qt paints the ground
 * without a paintEvent.
 */
#include "korvel/timeline_ui/timeline_panel_host.h"

#include <QPalette>

namespace korvel::timeline_ui {

TimelinePanelHost::TimelinePanelHost(QWidget* parent) : QWidget(parent) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 255));
  setPalette(palette);
  setAutoFillBackground(true);
}

}  // namespace korvel::timeline_ui

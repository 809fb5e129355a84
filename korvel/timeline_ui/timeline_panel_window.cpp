/*
 * Makes a window for each row the panel hosts itself and places row windows from the placements
 * the panel computes. Showing or resizing asks the panel to lay out its lines; the layout listener
 * then runs ApplyLayout, which reads the placements back from the shared set.
 */
#include "korvel/timeline_ui/timeline_panel_window.h"

#include <QPalette>
#include <QResizeEvent>

namespace korvel::timeline_ui {

TimelinePanelWindow::TimelinePanelWindow(timeline::TimelinePanel& panel, RowWindowSet& rows, QWidget* parent)
    : QWidget(parent), m_panel(panel), m_rows(rows) {
  for (int i = 0; i < m_panel.Capacity(); ++i) {
    const timeline::PanelRowSlot* slot = m_panel.GetSlot(i);
    // An overview's entries belong to other panels, which make their windows.
    if (slot == nullptr || slot->placement.host != &m_panel || m_rows.Find(slot->row.get())) continue;
    auto* window = new TimelineRowWindow(*slot->row, this);
    window->hide();
    m_rows.Add(*slot, window);
    m_ownWindows.emplace_back(window);
  }
  // The character panels stand on grey, the others on the host's white.
  const bool character = m_panel.GetOwnPanelIndex() >= 0 && m_panel.GetOwnPanelIndex() <= 2;
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, character ? QColor(192, 192, 192) : QColor(255, 255, 255));
  setPalette(palette);
  setAutoFillBackground(true);
  m_panel.SetLayoutListener([this] { ApplyLayout(); });
  ApplyLayout();
}

TimelinePanelWindow::~TimelinePanelWindow() {
  // The listener captures this, so it is cleared before the row windows go. A QPointer is null for
  // a window already deleted, and deleting null does nothing.
  m_panel.SetLayoutListener(nullptr);
  // A window an overview still holds is this panel's all the same.
  for (const QPointer<TimelineRowWindow>& window : m_ownWindows) delete window.data();
}

void TimelinePanelWindow::ApplyLayout() {
  for (const RowWindowSet::Entry& e : m_rows.Entries()) {
    TimelineRowWindow* window = e.window.data();
    if (window == nullptr || e.placement->host != &m_panel) continue;
    // setParent hides a widget in Qt; the setVisible below shows it again where the placement says
    // so.
    if (window->parentWidget() != this) window->setParent(this);
    // A placement width of 0 or less means the full width: in a window 800 wide, 0 gives a row of
    // 800.
    const int width = e.placement->width > 0 ? e.placement->width : this->width();
    window->setGeometry(0, e.placement->y, width, TimelineRowWindow::kRowHeight);
    if (e.placement->headerBitmapId != 0) window->SetHeaderBitmap(e.placement->headerBitmapId);
    window->setVisible(e.placement->shown);
  }
}

void TimelinePanelWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  m_panel.ShowLines();
}

void TimelinePanelWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The width goes in first, so that the layout works with the new one.
  m_panel.SetClientWidth(width());
  m_panel.LayoutLines();
}

}  // namespace korvel::timeline_ui

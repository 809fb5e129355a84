/*
 * Builds the item box window and joins it to the timeline window it works with. A tall panel sits
 * inside a smaller host, with a ruler, a tempo strip and two sliders around it. Slider and step
 * messages come in through event() and wheel turns through wheelEvent(); both go to m_controller,
 * which holds the scroll state that the layout reads back. The timeline dialog is used up to the
 * destructor, so it must outlive this window.
 */
#include "korvel/timeline_ui/item_box_dialog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include "korvel/shell/frame_ids.h"
#include "korvel/shell/main_frame.h"
#include "korvel/timeline_ui/window_parts.h"
#include "platform/ui/message_event.h"

namespace korvel::timeline_ui {

namespace {

using korvel::shell::Bus;
// Being constexpr lets the result serve as a case label in event().
constexpr uint32_t Msg(Bus bus) { return static_cast<uint32_t>(bus); }

// The main frame's windows float (a drag on a body moves its window).
bool WindowsFloat() {
  const korvel::shell::CMainFrame* frame = korvel::shell::GetMainFrame();
  return frame != nullptr && !frame->IsDocked();
}

}  // namespace

CItemBoxDialog::CItemBoxDialog(CTimelineViewDialog& timeline, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      m_timeline(timeline),
      m_controller(timeline.Controller(), timeline.Model().ItemBoxPanel(), m_strips, *this) {
  setObjectName(QStringLiteral("ItemBoxDialog"));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  setAutoFillBackground(true);
  setMinimumSize(timeline::kTimelineMinWidth, timeline::kTimelineMinHeight);

  m_host = new TimelinePanelHost(this);
  m_host->setGeometry(10, timeline::kItemBoxHostTop, 1257, 46);
  timeline::TimelinePanel& panel = m_controller.Panel();
  panel.SetPanelIndex(timeline::panel::kItemBox);
  m_panel = new TimelinePanelWindow(panel, m_timeline.Rows(), m_host);
  m_ruler = new TimelineStripWindow(TimelineStripWindow::Kind::kRuler, true, timeline.Controller(), this);
  m_tempo = new TimelineStripWindow(TimelineStripWindow::Kind::kTempo, true, timeline.Controller(), this);
  m_strips.SetStrips(m_ruler, m_tempo, nullptr);
  m_hSlider = new CTimelineScrollSliderDialog(m_controller.HSlider(), this);
  m_hSlider->SetPreviewButtonClick([this](int button) { m_timeline.ClickPreviewButton(button); });
  m_vSlider = new CTimelineScrollSliderVDialog(m_controller.VSlider(), this);
  // Set only after both sliders exist, because SyncSliders() uses them without a check.
  m_strips.SetScrollListener([this] { SyncSliders(); });
  m_panel->show();

  // LayoutChildren() takes this height as input, so it has to be read first.
  m_panelHeight = m_controller.PanelHeight();
  LayoutChildren();
  panel.Relayout(0, -1);
  SetZoomFromTimeline();
  m_timeline.SetItemBoxWindow(this);
}

CItemBoxDialog::~CItemBoxDialog() {
  // Another item box may have registered itself since; its registration is left alone.
  if (m_timeline.ItemBoxWindow() == this) m_timeline.SetItemBoxWindow(nullptr);
  // Deleted while m_controller, which supplied its panel, still exists. Left to the parent, it
  // would go only in the QWidget destructor, after this class's members are gone.
  delete m_panel;
}

void CItemBoxDialog::SetZoomFromTimeline() {
  const timeline::CEditData& edit = m_timeline.EditData();
  // Converts edit times to the controller's units, dropping fractions: at 30 fps the factor is 300
  // / 120 = 2.5, so a length of 101 becomes 252.
  const double k = edit.GetTimeBase().Fps() * 10 / 120.0;
  m_controller.SetZoom(m_timeline.Controller().Scale(), static_cast<int>(edit.GetStartTime() * k),
                       static_cast<int>(edit.GetLength() * k));
}

// Resets the vertical scroll and places only the host; the panel keeps its old position until
// LayoutChildren() runs.
void CItemBoxDialog::SetPanelHeight(int height) {
  m_panelHeight = height;
  m_controller.ResetScrollY();
  const timeline::ItemBoxWindowLayout l = timeline::LayOutItemBoxWindow(width(), this->height(), m_panelHeight);
  PlaceWidget(m_host, l.host);
}

void CItemBoxDialog::LayoutChildren() {
  const timeline::ItemBoxWindowLayout l = timeline::LayOutItemBoxWindow(width(), height(), m_panelHeight);
  PlaceWidget(m_host, l.host);
  m_host->show();
  PlaceWidget(m_ruler, l.ruler);
  PlaceWidget(m_tempo, l.tempo);
  PlaceWidget(m_hSlider, l.hSlider);
  PlaceWidget(m_vSlider, l.vSlider);
  // A window narrower than the row header would give a negative track width, hence the floor of 0.
  m_controller.HSlider().SetTrackWidth(std::max(l.hSlider.width - timeline::kRowHeaderWidth, 0));
  m_controller.VSlider().SetClientHeight(l.vSlider.height);
  const int length = m_timeline.EditData().GetLength();
  m_ruler->CreateView(length);
  m_tempo->CreateView(length);
  // The panel is moved up inside the host, which clips it: a scroll of 40 puts it at y = -40. Its
  // height is fixed and does not follow the host's.
  m_panel->setGeometry(0, -m_controller.ScrollY(), width(), timeline::kPanelsHeight);
  SyncSliders();
  update();
}

void CItemBoxDialog::SyncSliders() {
  m_hSlider->Sync();
  m_vSlider->Sync();
}

// A positive dy moves the content up: from y = -40, a dy of 10 gives -50. The move is relative, so
// it must match the change in the controller's scroll position.
void CItemBoxDialog::ScrollHost(int dy) { m_panel->move(m_panel->x(), m_panel->y() - dy); }

int CItemBoxDialog::RulerViewWidth() const { return m_ruler ? m_ruler->State().viewWidth : 0; }

bool CItemBoxDialog::event(QEvent* event) {
  // The type check is what makes the cast below valid.
  if (event->type() == ui::WindowMessageEvent::Type()) {
    auto* message = static_cast<ui::WindowMessageEvent*>(event);
    const uintptr_t w = message->WParam();
    switch (message->Message()) {
      case Msg(Bus::kScrollHorizontal):
        // The high word is signed: 0xFFFF means -1, and without the cast it would arrive as 65535.
        m_controller.OnStepScroll(ui::LowWord(w), static_cast<int16_t>(ui::HighWord(w)));
        message->SetResult(0);
        return true;
      case Msg(Bus::kHorizontalSlider):
        m_controller.OnHScrollSlider(ui::LowWord(w));
        message->SetResult(0);
        return true;
      case Msg(Bus::kVerticalSlider):
        m_controller.OnVScrollSlider(ui::LowWord(w));
        message->SetResult(0);
        return true;
      default:
        break;
    }
  }
  return QWidget::event(event);
}

// The order matters: SetPanelHeight() resets the scroll before LayoutChildren() positions the
// panel from it, so a resize gives up the old vertical position.
void CItemBoxDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int h = m_controller.PanelHeight();
  SetPanelHeight(h);
  LayoutChildren();
  m_controller.RefreshView();
  m_controller.VSlider().SetContentHeight(h - timeline::kPanelFitExtraHeight);
  // LayoutChildren() synced the sliders before the new content height was set, so they are synced
  // again.
  SyncSliders();
  update();
}

void CItemBoxDialog::keyPressEvent(QKeyEvent* event) {
  if (SwallowCloseKey(event)) return;
  QWidget::keyPressEvent(event);
}

void CItemBoxDialog::mousePressEvent(QMouseEvent* event) {
  // A click on the background brings the box to the front and activates it.
  raise();
  activateWindow();
  setFocus(Qt::MouseFocusReason);
  // Accepting the press keeps the following moves coming here, which mouseMoveEvent() needs for
  // dragging.
  event->accept();
}

void CItemBoxDialog::mouseMoveEvent(QMouseEvent* event) {
  // The window handle is null until the native window exists. From here the window system carries
  // the drag.
  if ((event->buttons() & Qt::LeftButton) && WindowsFloat() && windowHandle()) windowHandle()->startSystemMove();
  QWidget::mouseMoveEvent(event);
}

void CItemBoxDialog::wheelEvent(QWheelEvent* event) {
  m_controller.OnMouseWheel(event->angleDelta().y());
  // Accepted so that the wheel turn does not also reach the parent widget.
  event->accept();
}

}  // namespace korvel::timeline_ui

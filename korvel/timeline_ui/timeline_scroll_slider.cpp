/*
 * Carries scroll positions both ways between two trackbars and their models. A user's action
 * becomes a scroll code; once control is back in the event loop, the model takes the trackbar's
 * position and the parent gets a message with the code and the model's position. Sync copies the
 * model to the trackbar with signals blocked, so it sends no message. The vertical slider also
 * tells its model the client height and hides its trackbar when the model says so.
 */
#include "korvel/timeline_ui/timeline_scroll_slider.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

#include "korvel/shell/frame_ids.h"
#include "korvel/timeline/panels/timeline_zoom.h"
#include "platform/ui/message_event.h"

namespace korvel::timeline_ui {

namespace {

using korvel::shell::Bus;
namespace code = timeline::scroll_code;

// The scroll code of a trackbar action; the trackbar itself flips the
// vertical direction, so both sliders use the same codes.
int CodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return code::kLineForward;
    case QAbstractSlider::SliderSingleStepSub: return code::kLineBack;
    case QAbstractSlider::SliderPageStepAdd: return code::kPageForward;
    case QAbstractSlider::SliderPageStepSub: return code::kPageBack;
    case QAbstractSlider::SliderToMinimum: return code::kTop;
    case QAbstractSlider::SliderToMaximum: return code::kBottom;
    // A drag of the handle arrives as SliderMove and ends up here.
    default: return code::kThumbTrack;
  }
}

void MakeDark(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, QColor(65, 65, 65));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace

CTimelineScrollSliderDialog::CTimelineScrollSliderDialog(timeline::HScrollSliderModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_trackbar(new QSlider(Qt::Horizontal, this)) {
  setObjectName(QStringLiteral("TimelineHSlider"));
  MakeDark(this);
  ui::SetControlId(m_trackbar, kTrackbarId);
  m_trackbar->setFocusPolicy(Qt::ClickFocus);
  // actionTriggered comes from actions on the trackbar, not from setValue, so positions set by
  // code are not reported back as scrolling.
  connect(m_trackbar, &QAbstractSlider::actionTriggered, this, [this](int action) { OnAction(action); });
  m_trackbar->installEventFilter(this);
  Sync();
}

bool CTimelineScrollSliderDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_trackbar && event->type() == QEvent::KeyPress && m_clickPreviewButton) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Home || key == Qt::Key_End) {
      // The press may pose the scene and move the focus: it comes back.
      const QPointer<QWidget> focus = QApplication::focusWidget();
      // This runs before the trackbar has seen the key, so the preview button acts first and the
      // trackbar's own scroll message follows.
      m_clickPreviewButton(key == Qt::Key_Home ? korvel::shell::kPreviewButtonFront : korvel::shell::kPreviewButtonEnd);
      if (focus) focus->setFocus();
    }
  }
  // The key is not consumed: the base class returns false, and the trackbar still moves to its own
  // end.
  return QWidget::eventFilter(watched, event);
}

void CTimelineScrollSliderDialog::Sync() {
  m_syncing = true;
  const QSignalBlocker block(m_trackbar);
  // The range goes before the value because setValue clamps to the range in force. Growing from
  // 100 to 300 with the position at 250, the reverse order would leave the trackbar at 100. A
  // negative maximum becomes 0.
  m_trackbar->setRange(0, std::max(m_model.TrackMax(), 0));
  m_trackbar->setPageStep(std::max(m_model.Page(), 1));
  m_trackbar->setValue(m_model.TrackPos());
  m_syncing = false;
}

void CTimelineScrollSliderDialog::OnAction(int action) {
  if (m_syncing) return;
  const int scrollCode = CodeOf(action);
  // The action is applied to the trackbar after this signal: the model
  // takes the new position, then the parent hears of it.
  QTimer::singleShot(0, this, [this, scrollCode] {
    // The timer has this as its context, so nothing runs if the slider is destroyed first. The
    // message below reads the position back from the model, so the parent hears what the model
    // holds.
    m_model.SetTrackPos(m_trackbar->sliderPosition());
    ui::SendWindowMessage(parentWidget(), static_cast<uint32_t>(Bus::kHorizontalSlider),
                          ui::MakeWParam(scrollCode, m_model.TrackPos()), ui::HandleParam(m_trackbar));
  });
}

// At 800 x 24 the trackbar is 638 wide and 20 high, with 2 pixels free above and below. A strip
// smaller than the offsets gives a size of 0 instead of a negative one.
void CTimelineScrollSliderDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The trackbar spans from x 162 to the right edge.
  m_trackbar->setGeometry(162, 2, std::max(width() - 162, 0), std::max(height() - 4, 0));
}

CTimelineScrollSliderVDialog::CTimelineScrollSliderVDialog(timeline::VScrollSliderModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_trackbar(new QSlider(Qt::Vertical, this)) {
  setObjectName(QStringLiteral("TimelineVSlider"));
  MakeDark(this);
  ui::SetControlId(m_trackbar, CTimelineScrollSliderDialog::kTrackbarId);
  // Qt puts the minimum of a vertical slider at the bottom; inverted, position 0 is at the top and
  // values grow downwards.
  m_trackbar->setInvertedAppearance(true);
  m_trackbar->setFocusPolicy(Qt::ClickFocus);
  connect(m_trackbar, &QAbstractSlider::actionTriggered, this, [this](int action) { OnAction(action); });
  Sync();
}

void CTimelineScrollSliderVDialog::Sync() {
  m_syncing = true;
  const QSignalBlocker block(m_trackbar);
  m_trackbar->setRange(0, std::max(m_model.Maximum(), 0));
  m_trackbar->setPageStep(std::max(m_model.Page(), 1));
  m_trackbar->setValue(m_model.Pos());
  // Only the trackbar is hidden; the dark strip itself stays in place.
  m_trackbar->setVisible(m_model.IsShown());
  m_syncing = false;
}

void CTimelineScrollSliderVDialog::OnAction(int action) {
  if (m_syncing) return;
  const int scrollCode = CodeOf(action);
  QTimer::singleShot(0, this, [this, scrollCode] {
    m_model.SetPos(m_trackbar->sliderPosition());
    ui::SendWindowMessage(parentWidget(), static_cast<uint32_t>(Bus::kVerticalSlider),
                          ui::MakeWParam(scrollCode, m_model.Pos()), ui::HandleParam(m_trackbar));
  });
}

void CTimelineScrollSliderVDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_trackbar->setGeometry(0, 0, width(), height());
  // The model must know the new height before Sync copies its range, page and visibility to the
  // trackbar.
  m_model.SetClientHeight(height());
  Sync();
}

}  // namespace korvel::timeline_ui

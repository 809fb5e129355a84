#include "korvel/timeline_ui/timeline_row_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStatusTipEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <algorithm>

#include "korvel/timeline/commands/row_commands.h"
#include "korvel/timeline/rows/row_geometry.h"
#include "korvel/timeline_ui/row_editing_hint.h"
#include "korvel/timeline_ui/row_painter.h"
#include "platform/ui/bitmap_resource.h"
#include "platform/ui/font_map.h"
#include "platform/ui/message_event.h"

namespace korvel::timeline_ui {

namespace {

// Timeline pictures are drawn with pure red as their transparent colour.
constexpr ui::COLORREF kTimelinePictureKey = ui::Rgb(255, 0, 0);

// The row's fonts: the proportional gothic at cell heights 10 and 20 (the
// Japanese character set and draft quality they ask for have no counterpart
// in Qt and are left to the font map).
constexpr char kRowFontFace[] = "ＭＳ Ｐゴシック";
constexpr int kSmallFontHeight = 10;
constexpr int kLargeFontHeight = 20;
constexpr int kAutoScrollMs = 32;

}  // namespace

TimelineRowWindow::TimelineRowWindow(timeline::CCusCtrlTimeline& row, QWidget* parent)
    : QWidget(parent),
      m_row(row),
      m_smallFont(ui::MakeFont(kRowFontFace, kSmallFontHeight)),
      m_largeFont(ui::MakeFont(kRowFontFace, kLargeFontHeight)) {
  // The header picture and the drawing window cover the row but for the
  // header's transparent corners and the margin right of the drawing window:
  // those show the panel's own colour, never what was on the screen before
  // (after a move or a docking, pieces of other rows' headers).
  setAutoFillBackground(true);
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);

  m_headerPicture = new QLabel(this);
  ui::SetControlId(m_headerPicture, kHeaderControlId);
  m_headerPicture->setGeometry(0, 0, kHeaderWidth, kRowHeight);
  // Presses on the header are the row's own.
  m_headerPicture->setAttribute(Qt::WA_TransparentForMouseEvents);

  m_pView = new CCusCtrlStatic(this);
  m_pView->Create(QString(), CCusCtrlStatic::kStyle, CCusCtrlStatic::kInitialRect, this, kViewControlId);
  m_pView->SetMouseOffsetX(kHeaderWidth);

  m_tools.font = m_smallFont;
  m_row.SetRedrawHandler([this] { RenderAndRedraw(); });
  m_autoScroll = new QTimer(this);
  m_autoScroll->setInterval(kAutoScrollMs);
  // The tick polls the button itself, so a release that never reached the
  // row still ends the gesture.
  connect(m_autoScroll, &QTimer::timeout, this,
          [this] { m_row.OnAutoScrollTimer((QGuiApplication::mouseButtons() & Qt::LeftButton) != 0); });
  m_row.SetWindowPort(this);
  resize(kHeaderWidth + CCusCtrlStatic::kInitialRect.width() + kRightMargin, kRowHeight);
  LayOut();
}

TimelineRowWindow::~TimelineRowWindow() {
  m_row.SetRedrawHandler(nullptr);
  m_row.SetWindowPort(nullptr);
}

// [SECTION] RowWindowPort

void TimelineRowWindow::StartAutoScroll() { m_autoScroll->start(); }

void TimelineRowWindow::StopAutoScroll() { m_autoScroll->stop(); }

void TimelineRowWindow::SetEdgeCursor(bool on) {
  if (on) {
    m_pView->setCursor(Qt::SizeHorCursor);
  } else {
    m_pView->unsetCursor();
  }
}

timeline::RowPoint TimelineRowWindow::ToScreen(timeline::RowPoint client) const {
  const QPoint screen = mapToGlobal(QPoint(client.x, client.y));
  return {screen.x(), screen.y()};
}

void TimelineRowWindow::SetHeaderBitmap(int bitmapId) {
  if (m_headerBusy || bitmapId == m_headerBitmapId) return;
  m_headerBusy = true;
  m_headerBitmapId = bitmapId;
  m_headerPicture->setPixmap(ui::LoadKeyedBitmap(bitmapId, kTimelinePictureKey));
  m_headerPicture->show();
  m_headerBusy = false;
  // A disabled row keeps its cross over the new picture.
  ComposeRow();
}

// [SECTION] painting

void TimelineRowWindow::RenderRowImage(int endMark) {
  if (m_painting) return;
  m_row.SetEndMark(endMark);
  const int width = std::max(m_pView->width(), 0) + timeline::kRowBitmapExtraWidth;
  const int height = std::max(m_pView->height(), 1);
  m_rowImage = QImage(width, height, QImage::Format_RGB32);
  RenderRow();
  InvalidateView();
}

void TimelineRowWindow::RenderRow() {
  if (m_painting || m_rowImage.isNull()) return;
  m_painting = true;
  m_row.ClampPositionLine(m_row.GetHost().CurrentPosition());
  PaintRowImage(m_rowImage, m_tools, m_row, m_pView->width());
  m_painting = false;
}

void TimelineRowWindow::RenderAndRedraw() {
  // A row that has not been given its image yet gets one of its current size.
  if (m_rowImage.isNull()) {
    RenderRowImage(m_row.GetEndMark());
  } else {
    RenderRow();
    InvalidateView();
  }
  ComposeRow();
}

void TimelineRowWindow::InvalidateView() {
  if (m_rowImage.isNull()) return;
  m_pView->setPixmap(QPixmap::fromImage(m_rowImage));
  m_pView->repaint();
}

void TimelineRowWindow::ComposeRow() {
  if (m_painting || m_composing) return;
  m_composing = true;
  if (m_row.IsDisabled()) {
    QPixmap crossed = ui::LoadKeyedBitmap(m_headerBitmapId, kTimelinePictureKey);
    if (crossed.isNull()) {
      crossed = QPixmap(kHeaderWidth, kRowHeight);
      crossed.fill(Qt::transparent);
    }
    QPainter painter(&crossed);
    painter.setPen(QPen(QColor(255, 0, 0), 2));
    const QRect r(0, 0, crossed.width(), crossed.height());
    painter.drawLine(r.topLeft(), r.bottomRight());
    painter.drawLine(r.bottomLeft(), r.topRight());
    painter.end();
    m_headerPicture->setPixmap(crossed);
    m_headerPicture->repaint();
  } else if (!m_headerBusy) {
    m_headerPicture->setPixmap(ui::LoadKeyedBitmap(m_headerBitmapId, kTimelinePictureKey));
    m_headerPicture->update();
  }
  m_composing = false;
}

QRect TimelineRowWindow::GetViewRect() const {
  return QRect(m_pView->mapToGlobal(QPoint(0, 0)), m_pView->size());
}

void TimelineRowWindow::LayOut() {
  m_pView->setGeometry(kHeaderWidth, 0, std::max(0, width() - kRightMargin - kHeaderWidth), height());
}

void TimelineRowWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
  // The row image follows the drawing window's size once the row has one.
  if (!m_rowImage.isNull() && m_rowImage.width() != m_pView->width() + timeline::kRowBitmapExtraWidth)
    RenderRowImage(m_row.GetEndMark());
}

void TimelineRowWindow::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape do nothing in a row (they neither confirm nor close it),
  // and Shift and Ctrl presses stop here. The main window's shortcuts have
  // had the key before; what is left goes on to the timeline window.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
      event->accept();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

bool TimelineRowWindow::DeliverMouseMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  const auto flags = static_cast<uint32_t>(wParam);
  const int x = ui::LParamX(lParam);
  const int y = ui::LParamY(lParam);
  switch (message) {
    case ui::msg::kLButtonDown:
      m_pressedUnselectedItem = (flags & ui::mk::kShift) == 0 && PressLandsOnUnselectedItem(m_row, x);
      m_row.OnLButtonDown(flags, x, y);
      ShowEditingHint();
      return true;
    case ui::msg::kLButtonUp:
      m_row.OnLButtonUp(flags, x, y);
      m_pressedUnselectedItem = false;
      ShowEditingHint();
      return true;
    case ui::msg::kRButtonDown:
      m_row.OnRButtonDown(flags, x, y);
      return true;
    case ui::msg::kMouseMove:
      m_row.OnMouseMove(flags, x, y);
      ShowEditingHint();
      return true;
    case ui::msg::kMouseLeave:
      m_row.OnMouseLeave();
      if (m_hint != 0) {
        m_hint = 0;
        QStatusTipEvent clear{QString()};
        QCoreApplication::sendEvent(this, &clear);
      }
      return true;
    default:
      return false;
  }
}

bool TimelineRowWindow::event(QEvent* event) {
  if (event->type() == ui::WindowMessageEvent::Type()) {
    auto* message = static_cast<ui::WindowMessageEvent*>(event);
    if (message->Message() == ui::msg::kMouseActivate) {
      // A press that activates the window gives the row the keyboard focus.
      setFocus(Qt::MouseFocusReason);
      return true;
    }
    if (message->Message() == ui::msg::kCommand && timeline::RunRowCommand(m_row, ui::LowWord(message->WParam()))) {
      RenderAndRedraw();
      return true;
    }
    if (DeliverMouseMessage(message->Message(), message->WParam(), message->LParam())) return true;
  }
  return QWidget::event(event);
}

void TimelineRowWindow::ShowEditingHint() {
  const int hint = static_cast<int>(RowHintFor(m_row, m_pressedUnselectedItem));
  if (hint == m_hint) return;
  m_hint = hint;
  QStatusTipEvent tip(QString::fromUtf8(RowHintText(static_cast<RowHint>(hint))));
  QCoreApplication::sendEvent(this, &tip);
}

void TimelineRowWindow::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const QPoint p = event->position().toPoint();
  const uint32_t flags = ui::KeyFlagsOf(event->buttons(), event->modifiers());
  if (event->button() == Qt::LeftButton) {
    DeliverMouseMessage(ui::msg::kLButtonDown, flags, ui::MakeLParam(p.x(), p.y()));
  } else if (event->button() == Qt::RightButton) {
    DeliverMouseMessage(ui::msg::kRButtonDown, flags, ui::MakeLParam(p.x(), p.y()));
  }
  event->accept();
}

void TimelineRowWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint p = event->position().toPoint();
    DeliverMouseMessage(ui::msg::kLButtonUp, ui::KeyFlagsOf(event->buttons(), event->modifiers()),
                        ui::MakeLParam(p.x(), p.y()));
  }
  event->accept();
}

void TimelineRowWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  DeliverMouseMessage(ui::msg::kMouseMove, ui::KeyFlagsOf(event->buttons(), event->modifiers()),
                      ui::MakeLParam(p.x(), p.y()));
  event->accept();
}

}  // namespace korvel::timeline_ui

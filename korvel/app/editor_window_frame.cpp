#include "korvel/app/editor_window_frame.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "korvel/shell/form_view.h"

namespace korvel::app {
namespace {

constexpr int kCaptionHeight = korvel::shell::kEditorCaptionHeight;
// A floating window's edge: the raised frame's two pixels and one more, three
// a side as the default placements allow for.
constexpr int kBorder = 1;
constexpr int kSizeGrip = 12;  // the bottom-right square that sizes a floating window
constexpr int kMinimumSize = 80;  // a window that sets no minimum of its own
// How much of the caption a move leaves inside the view, across.
constexpr int kCaptionKept = 48;

}  // namespace

EditorWindowFrame::EditorWindowFrame(const QString& title, QWidget* parent) : QFrame(parent) {
  setObjectName(title);
  m_caption = new QLabel(title, this);
  m_caption->setFixedHeight(kCaptionHeight);
  m_caption->setIndent(6);
  m_caption->setAutoFillBackground(true);
  QPalette captionPalette = m_caption->palette();
  captionPalette.setColor(QPalette::Window, QColor(0x0A, 0x24, 0x6A));
  captionPalette.setColor(QPalette::WindowText, Qt::white);
  m_caption->setPalette(captionPalette);
  m_caption->installEventFilter(this);

  m_body = new QWidget(this);
  m_body->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  SetDocked(false);
  layout->addWidget(m_caption);
  layout->addWidget(m_body, 1);
}

void EditorWindowFrame::SetDocked(bool docked) {
  ReturnToPlacement();
  m_docked = docked;
  m_caption->setVisible(!docked);
  setFrameStyle(docked ? QFrame::NoFrame : (QFrame::Panel | QFrame::Raised));
  setLineWidth(docked ? 0 : 2);
  if (layout()) layout()->setContentsMargins(docked ? 0 : kBorder, docked ? 0 : kBorder, docked ? 0 : kBorder,
                                             docked ? 0 : kBorder);
  show();
  update();
}

QRect EditorWindowFrame::Placement() const {
  if (m_fitted) return m_fitPlacement;
  return QRect(pos(), m_placedSize.isValid() ? m_placedSize : size());
}

void EditorWindowFrame::ShowFitted(const QRect& shown) {
  if (!m_fitted) m_fitPlacement = Placement();
  m_fitted = true;
  setGeometry(QRect(shown.topLeft(), shown.size().expandedTo(minimumSize())));
}

void EditorWindowFrame::EndFit() {
  if (!m_fitted) return;
  m_fitted = false;
  m_placedSize = size();
}

void EditorWindowFrame::ReturnToPlacement() {
  if (!m_fitted) return;
  m_fitted = false;
  m_placedSize = m_fitPlacement.size();
  setGeometry(m_fitPlacement);
}

void EditorWindowFrame::KeepCaptionInView() { MoveKeepingCaption(pos()); }

void EditorWindowFrame::Place(const QRect& placement) {
  EndFit();
  // A stored placement below the window's minimum grows to it, as a sizing does.
  m_placedSize = placement.size().expandedTo(minimumSize());
  setGeometry(QRect(placement.topLeft(), m_placedSize));
}

void EditorWindowFrame::ResizeBeyondPlacement(const QSize& size) {
  if (!m_placedSize.isValid()) m_placedSize = this->size();
  if (size != this->size()) resize(size);
}

bool EditorWindowFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_caption || m_docked) return QFrame::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (mouse->button() == Qt::LeftButton) {
        raise();
        emit ArrangedByUser();
        m_dragging = true;
        m_dragOffset = mouse->globalPosition().toPoint() - pos();
        return true;
      }
      break;
    case QEvent::MouseMove:
      if (m_dragging) {
        MoveKeepingCaption(mouse->globalPosition().toPoint() - m_dragOffset);
        return true;
      }
      break;
    case QEvent::MouseButtonRelease:
      m_dragging = false;
      break;
    default:
      break;
  }
  return QFrame::eventFilter(watched, event);
}

// The bottom-right corner of a floating window sizes it; a left press on
// the window's own background (its border, its body, or the background of
// the window its body holds, itself or in a scrolling area, which passes
// presses on) moves it like a caption
// drag. A press on anything placed on that window, a page or a control, that
// reaches the frame only because the control let it pass moves nothing.
void EditorWindowFrame::mousePressEvent(QMouseEvent* event) {
  raise();
  const QPoint p = event->position().toPoint();
  const QWidget* under = childAt(p);
  // The window the body holds may lie in a scrolling area's viewport.
  const QWidget* holder = under ? under->parentWidget() : nullptr;
  if (const auto* area = holder ? qobject_cast<const QAbstractScrollArea*>(holder->parentWidget()) : nullptr;
      area && area->viewport() == holder && area->parentWidget() == m_body)
    holder = m_body;
  const bool ownBackground = !under || under == m_body || holder == m_body;
  if (!m_docked && p.x() >= width() - kSizeGrip && p.y() >= height() - kSizeGrip) {
    emit ArrangedByUser();
    m_sizing = true;
    m_sizeStart = event->globalPosition().toPoint();
    m_startSize = size();
  } else if (!m_docked && event->button() == Qt::LeftButton && ownBackground) {
    emit ArrangedByUser();
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
  }
  QFrame::mousePressEvent(event);
}

// A move never takes the caption out of the view: its top stays within the
// view's height and a part of it within the view's width, so the window can
// always be caught by its caption again.
void EditorWindowFrame::MoveKeepingCaption(QPoint to) {
  if (const QWidget* view = parentWidget()) {
    const int kept = std::min(kCaptionKept, width());
    to.setX(std::clamp(to.x(), kept - width(), std::max(kept - width(), view->width() - kept)));
    to.setY(std::clamp(to.y(), 0, std::max(0, view->height() - kCaptionHeight)));
  }
  move(to);
}

void EditorWindowFrame::mouseMoveEvent(QMouseEvent* event) {
  if (m_sizing) {
    const QPoint d = event->globalPosition().toPoint() - m_sizeStart;
    resize(std::max({kMinimumSize, minimumWidth(), m_startSize.width() + d.x()}),
           std::max({kMinimumSize, minimumHeight(), m_startSize.height() + d.y()}));
    m_placedSize = size();
  } else if (m_dragging) {
    MoveKeepingCaption(event->globalPosition().toPoint() - m_dragOffset);
  }
  QFrame::mouseMoveEvent(event);
}

void EditorWindowFrame::mouseReleaseEvent(QMouseEvent* event) {
  m_sizing = false;
  m_dragging = false;
  QFrame::mouseReleaseEvent(event);
}

}  // namespace korvel::app

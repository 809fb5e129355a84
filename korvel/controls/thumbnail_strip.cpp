/*
 * Shows a row of picture cells above a scroll bar, moves them as the bar is used and reports
 * clicks to the parent. User actions on the bar pass through OnScrollAction to OnHScroll, which
 * keeps m_scrollPos, the slider and the cells' positions in step. SetThumbnails replaces all cells
 * and starts again at position 0. The cells and their area let the mouse through, so presses
 * arrive at the strip itself.
 */
#include "korvel/controls/thumbnail_strip.h"

#include <QAbstractSlider>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include "korvel/controls/gdi_shapes.h"
#include "korvel/controls/static_graph.h"
#include "korvel/controls/thumbnail_strip_layout.h"
#include "platform/ui/message_event.h"

namespace {

constexpr ui::COLORREF kBackgroundColor = 0xC0C0C0;
constexpr ui::COLORREF kCellColor = 0xFFFFFF;
// Leaves out the notify style, which is what makes CStaticGraph::Create let the mouse through to
// the strip.
constexpr uint32_t kCellStyle = ui::ws::kChild | ui::ws::kVisible | ui::ws::kStaticBitmap;
constexpr int kDefaultClientHeight = 121;

}  // namespace

CCusCtrlSideScrollThumbail::CCusCtrlSideScrollThumbail(QWidget* parent) : QWidget(parent) {
  m_client = new QWidget(this);
  m_client->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_scrollBar = new QScrollBar(Qt::Horizontal, this);
  m_scrollBar->setRange(0, 0);
  m_scrollBar->setPageStep(korvel::kThumbScrollPage);
  // actionTriggered comes before the bar takes over its new value, which lets the slot put another
  // position in its place.
  connect(m_scrollBar, &QAbstractSlider::actionTriggered, this,
          &CCusCtrlSideScrollThumbail::OnScrollAction);
  resize(sizeHint());
  // Called directly because a widget not yet shown gets its resize event only later, and
  // SetThumbnails needs the area's height for its cells.
  LayoutChildren();
}

// The cells are also children of m_client. Deleting them here takes them off that parent first, so
// Qt does not delete them again.
CCusCtrlSideScrollThumbail::~CCusCtrlSideScrollThumbail() { DestroyCells(); }

QSize CCusCtrlSideScrollThumbail::sizeHint() const {
  return QSize(korvel::kThumbViewWidth,
               kDefaultClientHeight + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void CCusCtrlSideScrollThumbail::resizeEvent(QResizeEvent*) { LayoutChildren(); }

void CCusCtrlSideScrollThumbail::LayoutChildren() {
  // The scroll bar lies along the bottom; the cells' area is the rest.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // A strip lower than the bar gives an area of height 0, not a negative one. Cells that already
  // exist keep their height; a new height applies to cells made later.
  m_client->setGeometry(0, 0, width(), std::max(0, height() - bar));
  m_scrollBar->setGeometry(0, std::max(0, height() - bar), width(), bar);
}

// Pointers obtained from GetCellWindow are dangling after this.
void CCusCtrlSideScrollThumbail::DestroyCells() {
  for (CStaticGraph* cell : m_cells) delete cell;
  m_cells.clear();
}

void CCusCtrlSideScrollThumbail::SetThumbnails(const QPixmap* bitmaps, int count) {
  DestroyCells();
  m_bitmaps = bitmaps;
  // New cells are laid out from the first one, so the view starts there too.
  m_scrollPos = 0;
  if (count > 0 && bitmaps) {
    for (int i = 0; i < count; ++i) {
      // Starts without a parent; Create puts it under m_client, in whose coordinates the cell
      // rectangle is given.
      auto* cell = new CStaticGraph();
      cell->Create(QString(), kCellStyle,
                   korvel::ToQRect(korvel::ThumbCellRect(i, m_client->height())), m_client,
                   korvel::kThumbFirstCellId + i);
      cell->SetBackgroundColor(kCellColor);
      cell->SetImage(bitmaps[i]);
      m_cells.push_back(cell);
    }
  }
  m_scrollBar->setRange(0, korvel::ThumbScrollMax(CellCount()));
  m_scrollBar->setPageStep(korvel::kThumbScrollPage);
  // This does not raise actionTriggered, so OnHScroll is not run; that is why m_scrollPos is reset
  // by hand above.
  m_scrollBar->setValue(0);
}

QRect CCusCtrlSideScrollThumbail::GetCellRect(int index) const {
  const CStaticGraph* cell = GetCellWindow(index);
  if (!cell) return {};
  // Mapped from the cell's present place, so the answer changes with scrolling and with the
  // window's position.
  return QRect(cell->mapToGlobal(QPoint(0, 0)), cell->size());
}

CStaticGraph* CCusCtrlSideScrollThumbail::GetCellWindow(int index) const {
  if (index < 0 || index >= CellCount()) return nullptr;
  return m_cells[index];
}

void CCusCtrlSideScrollThumbail::OnHScroll(int code, int trackPos) {
  const auto target = korvel::ThumbScrollTarget(code, m_scrollPos, trackPos, m_scrollBar->pageStep(),
                                                m_scrollBar->maximum());
  // Without a target nothing changes: position, slider and cells stay as they are.
  if (!target) return;
  // The cells move by the difference: going from 0 to 153 shifts each one 153 to the left, and
  // going back restores it exactly.
  const int old = m_scrollPos;
  m_scrollPos = *target;
  {
    // Setting the position would report it back as a thumb move.
    const QSignalBlocker quiet(m_scrollBar);
    m_scrollBar->setSliderPosition(*target);
  }
  // The cells move with the content, whether or not the strip is on screen.
  for (CStaticGraph* cell : m_cells) cell->move(cell->x() + old - *target, cell->y());
}

void CCusCtrlSideScrollThumbail::OnScrollAction(int action) {
  // The bar moves only as the strip decides: the request is turned into the
  // strip's own step sizes, and the position set here overrides the bar's.
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: OnHScroll(ui::sb::kLineLeft, 0); break;
    case QAbstractSlider::SliderSingleStepAdd: OnHScroll(ui::sb::kLineRight, 0); break;
    case QAbstractSlider::SliderPageStepSub: OnHScroll(ui::sb::kPageLeft, 0); break;
    case QAbstractSlider::SliderPageStepAdd: OnHScroll(ui::sb::kPageRight, 0); break;
    case QAbstractSlider::SliderToMinimum: OnHScroll(ui::sb::kLeft, 0); break;
    case QAbstractSlider::SliderToMaximum: OnHScroll(ui::sb::kRight, 0); break;
    case QAbstractSlider::SliderMove:
      // The slider position already holds the dragged place, while value() still has the old one
      // at this moment.
      OnHScroll(ui::sb::kThumbTrack, m_scrollBar->sliderPosition());
      break;
    default: break;
  }
}

void CCusCtrlSideScrollThumbail::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  korvel::FillRect(painter, {0, 0, width(), height()}, kBackgroundColor);
}

void CCusCtrlSideScrollThumbail::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    // The base class ignores the press, so other buttons go on to the parent.
    QWidget::mousePressEvent(event);
    return;
  }
  event->accept();
  std::vector<korvel::CtlRect> cells;
  cells.reserve(m_cells.size());
  for (const CStaticGraph* cell : m_cells) {
    // Cell geometry is relative to m_client, the mouse point to the strip. Scrolling is already
    // contained in the cells' positions, so m_scrollPos must not be added.
    cells.push_back(korvel::FromQRect(cell->geometry().translated(m_client->pos())));
  }
  const QPoint p = event->position().toPoint();
  // Stored before the message goes out, because the parent reads GetSelected in answer to it. A
  // click that hits no cell keeps the earlier selection, and the parent is still told.
  if (auto hit = korvel::ThumbCellAt(cells, m_client->width(), p.x(), p.y())) m_selected = *hit;
  ui::SendWindowMessage(parentWidget(), korvel::kThumbClickMessage,
                        ui::KeyFlagsOf(event->buttons(), event->modifiers()), ui::HandleParam(this));
}

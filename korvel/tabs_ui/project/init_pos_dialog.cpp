/*
 * Scrolls a column of picture cells, with m_scroll as the one position that the bar, the wheel and
 * the cell layout follow. SetImages replaces the cells and then refits the range; bar and wheel
 * both go through ScrollTo, which stores the position, updates the bar and moves the cells. Clicks
 * are only reported through a signal, and the owner decides what they mean.
 */
#include "korvel/tabs_ui/project/init_pos_dialog.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "korvel/controls/static_graph.h"
#include "korvel/tabs/project/initial_position_presets.h"
#include "platform/ui/colorref.h"

namespace korvel::tabs_ui {
namespace {

constexpr ui::COLORREF kPageGrey = 0xC0C0C0;
constexpr int kBarWidth = 16;
// The cells are bitmap statics: child, visible, bitmap.
constexpr uint32_t kCellStyle = 0x5000000E;

}  // namespace

CInitPosDialog::CInitPosDialog(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("InitPosDialog"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, ui::ToQColor(kPageGrey));
  setPalette(p);
  m_bar = new QScrollBar(Qt::Vertical, this);
  m_bar->setPageStep(tabs::kInitPosScrollPage);
  m_bar->setSingleStep(tabs::kInitPosScrollPage / 5);
  // Only the user's moves of the bar arrive here; the code's own changes to it are made with its
  // signals blocked.
  connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) { ScrollTo(value); });
  UpdateScrollRange();
}

CInitPosDialog::~CInitPosDialog() { DestroyCells(); }

void CInitPosDialog::SetImages(const std::vector<QPixmap>& pictures) {
  // The scroll position survives the exchange of pictures, and UpdateScrollRange lowers it only if
  // the new column is too short for it.
  DestroyCells();
  if (!pictures.empty()) CreateCells(pictures);
  UpdateScrollRange();
}

void CInitPosDialog::CreateCells(const std::vector<QPixmap>& pictures) {
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    auto* cell = new CStaticGraph(this);
    // Ids run on from kInitPosFirstCellId in picture order, so cell i has that id plus i.
    cell->Create(QString(), kCellStyle, QRect(), this, tabs::kInitPosFirstCellId + static_cast<int>(i));
    cell->SetImage(pictures[i]);
    m_cells.push_back(cell);
  }
  PlaceCells();
}

void CInitPosDialog::DestroyCells() {
  for (CStaticGraph* cell : m_cells) delete cell;
  // The vector holds raw pointers, which would dangle after the deletes.
  m_cells.clear();
}

void CInitPosDialog::SetCellImage(int i, const QPixmap& picture) {
  if (CStaticGraph* cell = Cell(i)) cell->SetImage(picture);
}

CStaticGraph* CInitPosDialog::Cell(int i) const {
  return i >= 0 && i < CellCount() ? m_cells[static_cast<std::size_t>(i)] : nullptr;
}

QRect CInitPosDialog::GetCellRect(int i) const {
  const CStaticGraph* cell = Cell(i);
  // The cell's position already includes the scroll offset, so the rectangle is valid only until
  // the next scroll or move.
  return cell ? QRect(cell->mapToGlobal(QPoint(0, 0)), cell->size()) : QRect();
}

int CInitPosDialog::CellAreaWidth() const { return width() - kBarWidth; }

int CInitPosDialog::ScrollMaximum() const { return tabs::InitPosScrollMaximum(CellCount(), height()); }

void CInitPosDialog::PlaceCells() {
  const int w = CellAreaWidth() - 2 * tabs::kInitPosCellInset;
  for (int i = 0; i < CellCount(); ++i)
    m_cells[std::size_t(i)]->setGeometry(tabs::kInitPosCellInset, i * tabs::kInitPosCellPitch - m_scroll, w,
                                         tabs::kInitPosCellHeight);
}

void CInitPosDialog::UpdateScrollRange() {
  // The bar's range ends a page before the maximum, as the column clamps.
  const int limit = std::max(0, ScrollMaximum() - tabs::kInitPosScrollPage);
  // setRange can change the bar's value, and the signal would call ScrollTo in the middle of this
  // update. A column that fits gives a limit of 0 and a disabled bar.
  const QSignalBlocker blocker(m_bar);
  m_bar->setRange(0, limit);
  m_bar->setEnabled(limit > 0);
  if (m_scroll > limit) ScrollTo(limit);
}

void CInitPosDialog::ScrollTo(int position) {
  // Only the lower end is limited here; callers must keep the position within the maximum.
  m_scroll = std::max(0, position);
  const QSignalBlocker blocker(m_bar);
  m_bar->setValue(m_scroll);
  PlaceCells();
}

void CInitPosDialog::mousePressEvent(QMouseEvent* event) {
  emit Clicked(event->position().toPoint());
  setFocus();
  QWidget::mousePressEvent(event);
}

void CInitPosDialog::wheelEvent(QWheelEvent* event) {
  // A strip with nothing left to scroll the way the wheel turns leaves the
  // wheel to the page around it.
  const int turn = event->angleDelta().y();
  // The test uses a full notch of 120 whatever the real turn, so a fine wheel sending 15 is judged
  // by its direction and not by whether so small a step moves the column.
  if (turn == 0 || tabs::WheelInitPos(m_scroll, ScrollMaximum(), turn > 0 ? 120 : -120) == m_scroll) {
    event->ignore();
    return;
  }
  ScrollTo(tabs::WheelInitPos(m_scroll, ScrollMaximum(), turn));
  event->accept();
}

void CInitPosDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_bar->setGeometry(width() - kBarWidth, 0, kBarWidth, height());
  // The cells take their width from the page and the range depends on its height, so both are
  // redone on each resize.
  PlaceCells();
  UpdateScrollRange();
}

}  // namespace korvel::tabs_ui

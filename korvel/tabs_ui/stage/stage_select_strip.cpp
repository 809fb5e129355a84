/*
 * Draws a borrowed row of pictures shifted left by one pixel offset, and keeps that offset, the
 * scroll bar and the painting in step. Wheel turns and range updates go through ScrollTo, which
 * clamps the offset and sets the bar; a drag of the bar writes the offset back through its signal.
 * Presses are only reported, and the owner maps them to a cell with CellAt, which works from the
 * same offset and height as the painting.
 */
#include "korvel/tabs_ui/stage/stage_select_strip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "korvel/tabs/stage/stage_page_model.h"
#include "platform/ui/colorref.h"

namespace korvel::tabs_ui {

namespace {
constexpr int kWheelNotch = 120;
}

CStageSelectDialog::CStageSelectDialog(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("StageSelectDialog"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, ui::ToQColor(0xC0C0C0));
  setPalette(p);
  m_bar = new QScrollBar(Qt::Horizontal, this);
  m_bar->setPageStep(tabs::kStageStripPage);
  m_bar->setSingleStep(tabs::kStageStripPage / 5);
  connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) {
    m_offset = value;
    update();
  });
  UpdateScrollRange();
}

// The vector is kept by pointer, so it must outlive the strip's use of it. The range follows its
// size: call this again after adding or removing pictures.
void CStageSelectDialog::SetImages(const std::vector<QPixmap>* pictures) {
  m_pictures = pictures;
  m_offset = 0;
  m_bar->setValue(0);
  UpdateScrollRange();
  update();
}

int CStageSelectDialog::Maximum() const { return tabs::StageStripMaximum(Count(), width()); }

void CStageSelectDialog::UpdateScrollRange() {
  m_bar->setRange(0, Maximum());
  ScrollTo(m_offset);
}

void CStageSelectDialog::ScrollTo(int offset) {
  m_offset = tabs::ClampStageStripOffset(offset, Count(), width());
  // The bar signals only a changed value, and then writes the same offset back, so the repaint is
  // asked for below in every case.
  m_bar->setValue(m_offset);
  update();
}

int CStageSelectDialog::CellAreaHeight() const { return height() - m_bar->sizeHint().height(); }

int CStageSelectDialog::CellAt(QPoint point) const {
  return tabs::StageCellAt(Count(), m_offset, CellAreaHeight(), point.x(), point.y());
}

void CStageSelectDialog::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!m_pictures) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const int top = tabs::kStageCellMargin;
  const int h = CellAreaHeight() - 2 * tabs::kStageCellMargin;
  for (int i = 0; i < Count(); ++i) {
    const QRect cell(i * tabs::kStageCellPitch - m_offset, top, tabs::kStageCellWidth, h);
    // At offset 200 cell 0 ends at x -21 and is skipped, while cell 1 starts at -10 and is drawn
    // in part.
    if (cell.right() < 0 || cell.left() > width()) continue;
    // The page's 364 x 252 pictures are scaled into the cell whole.
    const QPixmap& picture = (*m_pictures)[static_cast<std::size_t>(i)];
    if (!picture.isNull()) p.drawPixmap(cell, picture);
  }
}

void CStageSelectDialog::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) emit Pressed(event->position().toPoint());
}

void CStageSelectDialog::wheelEvent(QWheelEvent* event) {
  // A strip with nothing left to scroll the way the wheel turns leaves the
  // wheel to the page around it.
  const int turn = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
  const int step = tabs::kStageStripPage / 3;
  if (turn == 0 || tabs::ClampStageStripOffset(m_offset + (turn > 0 ? -step : step), Count(), width()) == m_offset) {
    // A leftover would count against the first turn back.
    m_wheelRest = 0;
    event->ignore();
    return;
  }
  // Small deltas of fine wheels and touchpads add up to whole notches.
  m_wheelRest += turn;
  // Three deltas of 50 make 150: one notch, and 30 stays for the next event. Division truncates
  // toward zero, so -150 gives -1 and -30.
  const int notches = m_wheelRest / kWheelNotch;
  m_wheelRest -= notches * kWheelNotch;
  if (notches) ScrollTo(m_offset - notches * (tabs::kStageStripPage / 3));
  event->accept();
}

void CStageSelectDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int barHeight = m_bar->sizeHint().height();
  m_bar->setGeometry(0, height() - barHeight, width(), barHeight);
  UpdateScrollRange();
}

}  // namespace korvel::tabs_ui

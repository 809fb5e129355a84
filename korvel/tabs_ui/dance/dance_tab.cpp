#include "korvel/tabs_ui/dance/dance_tab.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "korvel/controls/painter_canvas.h"
#include "korvel/controls/static_graph.h"
#include "korvel/image/dib.h"
#include "korvel/preview/tab_preview.h"
#include "korvel/resources/tab_bitmap_ids.h"
#include "korvel/tabs/shared/dance_cell_labels.h"
#include "korvel/tabs_ui/shared/thumbnail_drag_window.h"
#include "platform/gfx/present_target.h"
#include "platform/ui/bitmap_resource.h"
#include "platform/ui/colorref.h"
#include "platform/ui/font_map.h"
#include "platform/ui/frame_view.h"
#include "platform/ui/window_messages.h"

namespace korvel::tabs_ui {
namespace {

constexpr ui::COLORREF kPageGrey = 0xC0C0C0;
// What a cell shows where its thumbnail leaves room (or when it has none).
const QColor kEmptyCell(64, 64, 64);

gfx::PresentTarget* TargetOf(ui::FrameView* view) { return static_cast<gfx::PresentTarget*>(view); }

timeline::RowPoint ScreenPoint(const QWidget* widget, const QPoint& p) {
  const QPoint g = widget->mapToGlobal(p);
  return {g.x(), g.y()};
}

}  // namespace

CDanceTab::CDanceTab(const tabs::PageServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_drag(*this) {
  setObjectName(QStringLiteral("DanceTab"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, ui::ToQColor(kPageGrey));
  setPalette(p);
  m_scrollBar = new QScrollBar(Qt::Vertical, this);
  m_scrollBar->setObjectName(QStringLiteral("DanceTabScroll"));
  connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
    if (m_scrolling) return;
    tabs::RefreshIfPlaying(m_services);
    ScrollTo(tabs::ClampGridScroll(m_scroll, value), true);
  });
  m_liveView = new ui::FrameView(this);
  m_liveView->setObjectName(QStringLiteral("DanceCellLiveView"));
  m_liveView->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_liveView->hide();
  m_digitSheet = QPixmap::fromImage(ui::LoadBitmapResource(res::kBmpDigitSheet));
  SetCategory(0);
}

CDanceTab::~CDanceTab() {
  ReleaseThumbnailWindow(TargetOf(m_liveView));
  delete m_dragWindow;
}

const std::vector<DanceItemRecord>* CDanceTab::Dances() const {
  return m_services.catalog ? &m_services.catalog->danceItems : nullptr;
}

int CDanceTab::ClientWidth() const { return width() - m_scrollBar->sizeHint().width(); }

void CDanceTab::SetCategory(int category) {
  tabs::RefreshIfPlaying(m_services);
  m_category = (category >= 0 && category < tabs::kDanceCategoryCount) ? category : 0;
}

void CDanceTab::ShowDances(int danceCount) {
  m_columns = tabs::GridColumns(ClientWidth());
  ClearSelection();
  if (danceCount != 0 && Dances()) {
    m_danceCount = danceCount;
    m_index.Build(*Dances(), danceCount);
    BuildCells();
  } else {
    DestroyCells();
    m_danceCount = 0;
    m_index.Build({}, 0);
  }
  m_scrollPos = 0;
  SetScrollRange();
  PlaceCells();
  RenderVisibleCells();
}

void CDanceTab::DestroyCells() {
  for (CStaticGraph* cell : m_cells) delete cell;
  m_cells.clear();
  m_cellItemNumbers.clear();
  m_rendered.clear();
}

void CDanceTab::BuildCells() {
  DestroyCells();
  const int count = m_index.CategoryCount(m_category);
  for (int j = 0; j < count; ++j) {
    auto* cell = new CStaticGraph(this);
    const tabs::PanelRect r = tabs::GridCellRect(j, m_columns, 0);
    cell->Create(QString(), ui::ws::kChild | ui::ws::kVisible, QRect(r.x, r.y, r.width, r.height), this,
                 tabs::kFirstCellControlId + j);
    cell->SetBackgroundColor(kPageGrey);
    m_cells.push_back(cell);
    m_cellItemNumbers.push_back(tabs::DanceItemNoByIndex(*Dances(), m_index.CellToCatalogueIndex(m_category, j)));
    m_rendered.push_back(false);
  }
  m_liveView->raise();
}

void CDanceTab::PlaceCells() {
  for (int j = 0; j < GetCellCount(); ++j) {
    const tabs::PanelRect r = tabs::GridCellRect(j, m_columns, m_scrollPos);
    m_cells[static_cast<std::size_t>(j)]->setGeometry(r.x, r.y, r.width, r.height);
  }
}

void CDanceTab::RenderVisibleCells() {
  const QRect client(0, 0, ClientWidth(), height());
  for (int j = 0; j < GetCellCount(); ++j) {
    const bool inView = m_cells[static_cast<std::size_t>(j)]->geometry().intersects(client);
    if (inView && !m_rendered[static_cast<std::size_t>(j)]) {
      m_cells[static_cast<std::size_t>(j)]->SetImage(RenderCell(m_index.CellToCatalogueIndex(m_category, j), j));
      m_rendered[static_cast<std::size_t>(j)] = true;
    } else if (!inView && m_rendered[static_cast<std::size_t>(j)]) {
      m_cells[static_cast<std::size_t>(j)]->SetImage(QPixmap());
      m_rendered[static_cast<std::size_t>(j)] = false;
    }
  }
}

QPixmap CDanceTab::RenderCell(int catalogueIndex, int cell) const {
  QImage image(tabs::kCellWidth, tabs::kCellHeight, QImage::Format_RGB32);
  image.fill(kEmptyCell);
  const std::vector<DanceItemRecord>* dances = Dances();
  if (!dances || catalogueIndex < 0 || catalogueIndex >= static_cast<int>(dances->size())) return QPixmap::fromImage(image);
  const DanceItemRecord& record = (*dances)[static_cast<std::size_t>(catalogueIndex)];
  QPainter painter(&image);
  {
    CDIB thumbnail;
    const std::string path(record.thumbnail, strnlen(record.thumbnail, sizeof record.thumbnail));
    PainterCanvas canvas(painter);
    if (!path.empty() && thumbnail.Load(path.c_str())) thumbnail.Draw(&canvas, 0, 0, false);
  }
  const tabs::DanceCellLabels labels = tabs::PlanDanceCellLabels(m_category, cell, record.head.length);
  const QFont font = ui::MakeFont("ＭＳ Ｐ明朝", -16, 700);
  const QString label = QString::fromUtf8("拍：");
  const QFontMetrics metrics(font);
  painter.setFont(font);
  painter.setPen(Qt::black);
  const int labelX = tabs::kCellWidth - metrics.horizontalAdvance(label) - labels.labelRightGap;
  painter.drawText(labelX, tabs::kCellHeight - metrics.height() + metrics.ascent(), label);
  for (const tabs::GlyphPlacement& g : labels.glyphs) {
    const tabs::PanelRect src = tabs::GlyphSourceRect(g.glyph);
    painter.drawPixmap(QRect(g.x, g.y, tabs::kGlyphWidth, tabs::kGlyphHeight), m_digitSheet,
                       QRect(src.x, src.y, src.width, src.height));
  }
  painter.end();
  return QPixmap::fromImage(image);
}

void CDanceTab::SetScrollRange() {
  m_scroll = tabs::GridScrollRange(m_index.CategoryCount(m_category), m_columns, height());
  m_scrolling = true;
  m_scrollBar->setRange(0, std::max(0, m_scroll.Limit()));
  m_scrollBar->setPageStep(m_scroll.page);
  m_scrollBar->setSingleStep(m_scroll.page / 3);
  m_scrollBar->setValue(0);
  m_scrolling = false;
}

void CDanceTab::ScrollTo(int pos, bool tellStrip) {
  m_scrollPos = pos;
  m_scrolling = true;
  m_scrollBar->setValue(pos);
  m_scrolling = false;
  PlaceCells();
  int& first = m_firstVisible[static_cast<std::size_t>(m_category)];
  first = tabs::FirstVisibleNumber(pos, m_columns);
  if (tellStrip) emit FirstVisibleNumberChanged(first);
  RenderVisibleCells();
  // As a press on empty space: the live preview and the drag end.
  m_drag.Press(-1, -1, {});
}

void CDanceTab::ScrollToNumber(int n) {
  const auto target = tabs::ScrollToNumber(m_scroll, n, m_index.CategoryCount(m_category),
                                           m_firstVisible[static_cast<std::size_t>(m_category)], m_columns);
  if (!target) return;
  tabs::RefreshIfPlaying(m_services);
  ScrollTo(target->pos, false);
}

void CDanceTab::ClearSelection() { m_drag.ClearSelection(); }

void CDanceTab::OnThumbnailDragCancel() {
  if (m_dragWindow) m_dragWindow->End();
  delete m_dragWindow;
  releaseMouse();
}

QPixmap CDanceTab::GetCellBitmap(int cell) const {
  if (cell < 0 || cell >= GetCellCount()) return QPixmap();
  return m_cells[static_cast<std::size_t>(cell)]->Image();
}

CStaticGraph* CDanceTab::Cell(int cell) const {
  return (cell >= 0 && cell < GetCellCount()) ? m_cells[static_cast<std::size_t>(cell)] : nullptr;
}

// [SECTION] the drag interface

int CDanceTab::GetDragItemNo() const {
  const int i = m_drag.DragIndex();
  return (i >= 0 && i < static_cast<int>(m_cellItemNumbers.size())) ? m_cellItemNumbers[static_cast<std::size_t>(i)]
                                                                   : -1;
}

int CDanceTab::GetDragDataNo() const {
  const int itemNo = GetDragItemNo();
  return (itemNo == -1 || !Dances()) ? -1 : tabs::DanceIndexByItemNo(*Dances(), itemNo);
}

timeline::RowPoint CDanceTab::GetDragPoint() const { return m_drag.DragPoint(); }

int CDanceTab::GetItemNoByIndex(int index) const { return Dances() ? tabs::DanceItemNoByIndex(*Dances(), index) : -1; }

int CDanceTab::GetIndexByItemNo(int itemNo) const {
  return Dances() ? tabs::DanceIndexByItemNo(*Dances(), itemNo) : -1;
}

// [SECTION] preview port

void CDanceTab::BindPreviewToCell(int cell) {
  if (CStaticGraph* c = Cell(cell)) m_liveView->setGeometry(c->geometry());
  m_liveView->show();
  m_liveView->raise();
  RegisterThumbnailWindowCallbacks(TargetOf(m_liveView));
}

void CDanceTab::UnbindPreview() {
  ReleaseThumbnailWindow(TargetOf(m_liveView));
  m_liveView->hide();
}

void CDanceTab::LoadTabPreview(int index, int flag) { korvel::LoadTabPreview(index, flag); }

void CDanceTab::RepaintCell(int cell) {
  if (CStaticGraph* c = Cell(cell)) c->update();
}

// [SECTION] widget events

void CDanceTab::paintEvent(QPaintEvent* event) { QWidget::paintEvent(event); }

void CDanceTab::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = m_scrollBar->sizeHint().width();
  m_scrollBar->setGeometry(width() - w, 0, w, height());
}

void CDanceTab::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    tabs::RefreshIfPlaying(m_services);
    return;
  }
  tabs::RefreshIfPlaying(m_services);
  setFocus(Qt::MouseFocusReason);
  const QPoint p = event->position().toPoint();
  const int hit = tabs::GridHitTest(p.x(), p.y(), GetCellCount(), m_columns, m_scrollPos, height());
  const int index = m_index.CellToCatalogueIndex(m_category, hit);
  const timeline::RowPoint screen = ScreenPoint(this, p);
  if (!m_drag.Press(hit, index, screen)) return;
  if (m_services.windows) m_services.windows->SetUpdateEnabled(true);
  // A drag window still open from an earlier drag goes first.
  delete m_dragWindow;
  m_dragWindow = new ThumbnailDragWindow(this);
  connect(m_dragWindow, &ThumbnailDragWindow::Cancelled, this, &CDanceTab::OnThumbnailDragCancel);
  m_dragWindow->BeginWithPicture(QPoint(screen.x, screen.y), GetCellBitmap(hit));
}

void CDanceTab::mouseMoveEvent(QMouseEvent* event) {
  if (m_dragWindow) m_dragWindow->Follow(event->globalPosition().toPoint());
}

void CDanceTab::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  tabs::RefreshIfPlaying(m_services);
  if (m_dragWindow) m_dragWindow->End();
  delete m_dragWindow;
  const timeline::RowPoint screen = ScreenPoint(this, event->position().toPoint());
  if (m_drag.DragIndex() != -1 && m_services.drop) {
    tabs::RowSpan rows[3];
    for (int c = 0; c < 3; ++c) rows[c] = m_services.drop->CharacterRowSpan(c, 0);
    const int character = tabs::ChooseDropCharacter(m_services.drop->CurrentTab(), screen.y, rows);
    if (character != -1) m_services.drop->DeliverDrop(character, 0, screen);
  }
  m_drag.EndDrag();
}

void CDanceTab::wheelEvent(QWheelEvent* event) {
  event->accept();
  const int delta = m_wheel.Take(event->angleDelta().y());
  if (delta == 0) return;
  ScrollTo(tabs::GridWheelStep(m_scroll, m_scrollPos, delta), true);
}

}  // namespace korvel::tabs_ui

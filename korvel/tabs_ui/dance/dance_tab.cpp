/*
 * Shows the dances of one category as a scrolling grid and holds a picture only for the cells in
 * view. SetCategory merely records the category; ShowDances has to follow, because it rebuilds the
 * index, the cells and the two lists kept parallel to them. Scrolled stores the category's first
 * visible number, reports it when the user did the scrolling, and then draws or drops pictures.
 * Drags look up the item number stored for the cell when the grid was built.
 */
#include "korvel/tabs_ui/dance/dance_tab.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cstring>
#include <numeric>

#include "korvel/controls/painter_canvas.h"
#include "korvel/controls/static_graph.h"
#include "korvel/image/dib.h"
#include "korvel/resources/tab_bitmap_ids.h"
#include "korvel/tabs/shared/dance_cell_labels.h"
#include "platform/ui/bitmap_resource.h"
#include "platform/ui/font_map.h"
#include "platform/ui/frame_view.h"

namespace korvel::tabs_ui {
namespace {

// What a cell shows where its thumbnail leaves room (or when it has none).
const QColor kEmptyCell(64, 64, 64);

}  // namespace

CDanceTab::CDanceTab(const tabs::PageServices& services, QWidget* parent)
    : ThumbnailGridPage(services, 0, parent) {
  setObjectName(QStringLiteral("DanceTab"));
  ScrollBar()->setObjectName(QStringLiteral("DanceTabScroll"));
  LiveView()->setObjectName(QStringLiteral("DanceCellLiveView"));
  m_digitSheet = QPixmap::fromImage(ui::LoadBitmapResource(res::kBmpDigitSheet));
  SetCategory(0);
}

const std::vector<DanceItemRecord>* CDanceTab::Dances() const {
  return m_services.catalog ? &m_services.catalog->danceItems : nullptr;
}

void CDanceTab::SetCategory(int category) {
  tabs::RefreshIfPlaying(m_services);
  // Anything out of range becomes category 0, which keeps m_category a valid subscript of
  // m_firstVisible.
  m_category = (category >= 0 && category < tabs::kDanceCategoryCount) ? category : 0;
}

void CDanceTab::ShowDances(int danceCount) {
  ClearSelection();
  if (danceCount != 0 && Dances()) {
    m_danceCount = danceCount;
    m_index.Build(*Dances(), danceCount);
  } else {
    m_danceCount = 0;
    // With no dances or no catalogue the index is built empty; the loop below dereferences
    // Dances() and relies on the category count then being 0.
    m_index.Build({}, 0);
  }
  // Every cell of the category at its own place; pictures come as cells come into view.
  const int count = m_index.CategoryCount(m_category);
  BuildCells(std::vector<QPixmap>(static_cast<std::size_t>(count)));
  m_cellItemNumbers.clear();
  for (int j = 0; j < count; ++j)
    m_cellItemNumbers.push_back(tabs::DanceItemNoByIndex(*Dances(), m_index.CellToCatalogueIndex(m_category, j)));
  // One flag per cell, all false because the cells were just built with null pictures.
  // RenderVisibleCells subscripts this list by cell, so its size must match the cell count.
  m_rendered.assign(static_cast<std::size_t>(count), false);
  std::vector<int> places(static_cast<std::size_t>(count));
  std::iota(places.begin(), places.end(), 0);
  PlaceCells(places, std::vector<bool>(static_cast<std::size_t>(count), true), count);
  RenderVisibleCells();
}

void CDanceTab::DestroyCells() {
  ThumbnailGridPage::DestroyCells();
  // Both lists go together with the cells they describe; GetDragItemNo then answers -1 for any
  // index.
  m_cellItemNumbers.clear();
  m_rendered.clear();
}

void CDanceTab::RenderVisibleCells() {
  const QRect client(0, 0, ClientWidth(), height());
  for (int j = 0; j < GetCellCount(); ++j) {
    CStaticGraph* cell = Cell(j);
    // A cell that overlaps the client area by a single pixel counts as in view.
    const bool inView = cell->geometry().intersects(client);
    // The flag limits the work to cells that have just come into view or just left it; a cell that
    // stays in view during a scroll is not drawn again.
    if (inView && !m_rendered[static_cast<std::size_t>(j)]) {
      cell->SetImage(RenderCell(m_index.CellToCatalogueIndex(m_category, j), j));
      m_rendered[static_cast<std::size_t>(j)] = true;
    } else if (!inView && m_rendered[static_cast<std::size_t>(j)]) {
      // The null pixmap releases the cell's picture, so the pictures held depend on the size of
      // the page and not on the length of the category.
      cell->SetImage(QPixmap());
      m_rendered[static_cast<std::size_t>(j)] = false;
    }
  }
}

QPixmap CDanceTab::RenderCell(int catalogueIndex, int cell) const {
  QImage image(tabs::kCellWidth, tabs::kCellHeight, QImage::Format_RGB32);
  image.fill(kEmptyCell);
  const std::vector<DanceItemRecord>* dances = Dances();
  // Without a matching record the cell stays plain grey, with no labels.
  if (!dances || catalogueIndex < 0 || catalogueIndex >= static_cast<int>(dances->size())) return QPixmap::fromImage(image);
  const DanceItemRecord& record = (*dances)[static_cast<std::size_t>(catalogueIndex)];
  QPainter painter(&image);
  {
    CDIB thumbnail;
    // The path sits in a fixed array that may be full to its last byte, so the search for the
    // terminator is bounded by the array's size.
    const std::string path(record.thumbnail, strnlen(record.thumbnail, sizeof record.thumbnail));
    PainterCanvas canvas(painter);
    // If the path is empty or the load fails, the grey fill remains and the labels are still drawn
    // over it.
    if (!path.empty() && thumbnail.Load(path.c_str())) thumbnail.Draw(&canvas, 0, 0, false);
  }
  const tabs::DanceCellLabels labels = tabs::PlanDanceCellLabels(m_category, cell, record.head.length);
  const QFont font = ui::MakeFont("ＭＳ Ｐ明朝", -16, 700);
  const QString label = QString::fromUtf8("拍：");
  const QFontMetrics metrics(font);
  painter.setFont(font);
  painter.setPen(Qt::black);
  // The label is placed from its right end: its measured width and the planned gap are taken off
  // the cell's width, so a font of another width moves only its left end.
  const int labelX = tabs::kCellWidth - metrics.horizontalAdvance(label) - labels.labelRightGap;
  // drawText takes the baseline, not the top. With a height of 16 and an ascent of 14, the
  // baseline lies 2 pixels above the cell's bottom edge and the descent just fits.
  painter.drawText(labelX, tabs::kCellHeight - metrics.height() + metrics.ascent(), label);
  for (const tabs::GlyphPlacement& g : labels.glyphs) {
    const tabs::PanelRect src = tabs::GlyphSourceRect(g.glyph);
    painter.drawPixmap(QRect(g.x, g.y, tabs::kGlyphWidth, tabs::kGlyphHeight), m_digitSheet,
                       QRect(src.x, src.y, src.width, src.height));
  }
  painter.end();
  return QPixmap::fromImage(image);
}

void CDanceTab::Scrolled(bool byUser) {
  int& first = m_firstVisible[static_cast<std::size_t>(m_category)];
  first = tabs::FirstVisibleNumber(GetScrollPos(), m_columns);
  // The number is stored for every scroll but announced only for the user's own.
  if (byUser) emit FirstVisibleNumberChanged(first);
  RenderVisibleCells();
}

void CDanceTab::ScrollToNumber(int n) {
  const auto target = tabs::ScrollToNumber(Scroll(), n, m_index.CategoryCount(m_category),
                                           m_firstVisible[static_cast<std::size_t>(m_category)], m_columns);
  // No target means no scroll, and a playing preview is then not refreshed either.
  if (!target) return;
  tabs::RefreshIfPlaying(m_services);
  ScrollTo(target->pos, false);
}

// [SECTION] the drag interface

int CDanceTab::GetDragItemNo() const {
  const int i = GetDragIndex();
  // The bounds test covers both an index outside the grid and a grid already destroyed.
  return (i >= 0 && i < static_cast<int>(m_cellItemNumbers.size())) ? m_cellItemNumbers[static_cast<std::size_t>(i)]
                                                                   : -1;
}

// Goes from the cell to its item number and from there to the catalogue index; with no valid cell,
// the -1 passes through both steps.
int CDanceTab::GetDragDataNo() const { return GetIndexByItemNo(GetDragItemNo()); }

int CDanceTab::GetIndexByItemNo(int itemNo) const {
  return (itemNo == -1 || !Dances()) ? -1 : tabs::DanceIndexByItemNo(*Dances(), itemNo);
}

int CDanceTab::GetItemNoByIndex(int index) const { return Dances() ? tabs::DanceItemNoByIndex(*Dances(), index) : -1; }

// [SECTION] widget events

void CDanceTab::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) tabs::RefreshIfPlaying(m_services);
  ThumbnailGridPage::mouseReleaseEvent(event);
}

}  // namespace korvel::tabs_ui

#pragma once
// CDanceTab: page 0 of the side panel, a vertically scrolling grid of dance
// thumbnails of one category at a time. Each cell shows the dance's thumbnail,
// its length in beats and its number in its category; a press plays the dance
// live in 3-D inside the cell (window slot 1 draws into a view laid over it),
// and dragging the cell onto a character's dance row places the dance there.
// Only cells in view hold their pictures; cells scrolled away are drawn again
// when they come back.
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "korvel/tabs/shared/dance_catalog_index.h"
#include "korvel/tabs/shared/page_services.h"
#include "korvel/tabs/shared/thumbnail_drag_state.h"
#include "korvel/tabs/shared/thumbnail_grid.h"
#include "korvel/tabs_ui/shared/thumbnail_drag_window.h"
#include "korvel/timeline/rows/tab_drag_source.h"

class CStaticGraph;
class QScrollBar;

namespace ui {
class FrameView;
}

namespace korvel::tabs_ui {


class CDanceTab : public QWidget, public timeline::TabDragSource, private tabs::ThumbnailPreviewPort {
  Q_OBJECT

 public:
  explicit CDanceTab(const tabs::PageServices& services, QWidget* parent = nullptr);
  ~CDanceTab() override;

  // Rebuilds the grid for the current category from the first danceCount
  // catalogue dances (0 empties the page).
  void ShowDances(int danceCount);
  void SetCategory(int category);
  int GetCategory() const { return m_category; }
  void DestroyCells();
  // Scrolls so that cell number n (1-based) starts the top row.
  void ScrollToNumber(int n);
  // The live preview ends.
  void ClearSelection();
  // The timeline rows a release drops onto (not owned; null: none).
  void SetDropPort(tabs::TimelineDropPort* drop) { m_services.drop = drop; }
  // The drag window closes; the drag index and the selection stay.
  void OnThumbnailDragCancel();

  int GetDanceCount() const { return m_danceCount; }
  int GetColumns() const { return m_columns; }
  int GetCellCount() const { return static_cast<int>(m_cells.size()); }
  int GetSelectedCell() const { return m_drag.SelectedCell(); }
  int GetScrollPos() const { return m_scrollPos; }
  int GetFirstVisibleNumber() const { return m_firstVisible[static_cast<std::size_t>(m_category)]; }
  // The picture of a cell (null outside the grid or while it is not drawn).
  QPixmap GetCellBitmap(int cell) const;
  CStaticGraph* Cell(int cell) const;
  QScrollBar* ScrollBar() const { return m_scrollBar; }
  ThumbnailDragWindow* DragWindow() const { return m_dragWindow; }

  // [SECTION] the drag interface the rows ask
  int GetDragItemNo() const override;
  int GetDragDataNo() const override;
  timeline::RowPoint GetDragPoint() const override;
  int GetItemNoByIndex(int index) const override;
  int GetIndexByItemNo(int itemNo) const override;
  void SetDragIndex(int index) override { m_drag.SetDragIndex(index); }
  int GetDragIndex() const { return m_drag.DragIndex(); }

 signals:
  // The first visible number changed by a scroll (the strip's number box shows it).
  void FirstVisibleNumberChanged(int number);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // [SECTION] ThumbnailPreviewPort
  void BindPreviewToCell(int cell) override;
  void UnbindPreview() override;
  void LoadTabPreview(int index, int flag) override;
  void RepaintCell(int cell) override;

  const std::vector<DanceItemRecord>* Dances() const;
  int ClientWidth() const;
  void BuildCells();
  void PlaceCells();
  void RenderVisibleCells();
  QPixmap RenderCell(int catalogueIndex, int cell) const;
  void SetScrollRange();
  void ScrollTo(int pos, bool tellStrip);
  void OnScrollAction(int action);

  tabs::PageServices m_services;
  tabs::DanceCatalogIndex m_index;
  tabs::ThumbnailDragState m_drag;
  tabs::GridScroll m_scroll;
  tabs::WheelNotches m_wheel;
  QScrollBar* m_scrollBar = nullptr;
  ui::FrameView* m_liveView = nullptr;
  QPointer<ThumbnailDragWindow> m_dragWindow;
  std::vector<CStaticGraph*> m_cells;
  std::vector<int> m_cellItemNumbers;
  std::vector<bool> m_rendered;
  QPixmap m_digitSheet;
  int m_danceCount = 0;
  int m_columns = 2;
  int m_category = 0;
  int m_scrollPos = 0;
  std::array<int, tabs::kDanceCategoryCount> m_firstVisible{1, 1, 1, 1, 1, 1, 1};
  bool m_scrolling = false;
};

}  // namespace korvel::tabs_ui

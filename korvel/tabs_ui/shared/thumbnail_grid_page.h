#pragma once
// The common body of the thumbnail pages (dance, face, lip, effect, camera): a
// vertically scrolling grid of thumbnail cells whose pictures are drawn when
// the cells are built (or, by the dance page, as they come into view); a
// category shows some cells at grid places and hides the rest. A
// press on a shown cell starts a drag and plays the cell's content live in
// 3-D inside it (window slot 1 draws into a view laid over the cell); the
// release hands the drop to the row of the page's panel under the cursor.
// Scrolling or a press on empty space ends the live preview.
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <vector>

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

class ThumbnailGridPage : public QWidget, public timeline::TabDragSource, protected tabs::ThumbnailPreviewPort {
  Q_OBJECT

 public:
  // dropPanel: the timeline panel whose rows take this page's drops (3
  // effects, 4 cameras).
  ThumbnailGridPage(const tabs::PageServices& services, int dropPanel, QWidget* parent = nullptr);
  ~ThumbnailGridPage() override;

  // The live preview ends.
  void ClearSelection() { m_drag.ClearSelection(); }
  // The timeline rows a release drops onto (not owned; null: none).
  void SetDropPort(tabs::TimelineDropPort* drop) { m_services.drop = drop; }
  // The drag window closes; the drag index and the selection stay.
  void OnThumbnailDragCancel();

  int GetColumns() const { return m_columns; }
  int GetBuiltCellCount() const { return static_cast<int>(m_cells.size()); }
  int GetSelectedCell() const { return m_drag.SelectedCell(); }
  int GetDragIndex() const { return m_drag.DragIndex(); }
  int GetScrollPos() const { return m_scrollPos; }
  const tabs::GridScroll& Scroll() const { return m_scroll; }
  // The grid place of a cell, -1 while it is hidden.
  int CellPlace(int cell) const;
  QPixmap GetCellBitmap(int cell) const;
  CStaticGraph* Cell(int cell) const;
  QScrollBar* ScrollBar() const { return m_scrollBar; }
  ThumbnailDragWindow* DragWindow() const { return m_dragWindow; }

  timeline::RowPoint GetDragPoint() const override { return m_drag.DragPoint(); }
  void SetDragIndex(int index) override { m_drag.SetDragIndex(index); }
  void StopLivePreview() override { ClearSelection(); }

 protected:
  // The number the tab preview loads for a cell.
  virtual int PreviewIndexOf(int cell) const = 0;

  int ClientWidth() const;
  // Rebuilds the cells, one per picture, all hidden.
  void BuildCells(const std::vector<QPixmap>& pictures);
  void DestroyCells();
  // Shows the cells at their places (-1 hidden; a cell that does not take
  // presses is shown but never hit), sets the scroll range for the shown
  // count and scrolls to the top.
  void PlaceCells(const std::vector<int>& places, const std::vector<bool>& pressable, int shown);
  // Scrolls to pos (the scroll bar follows); byUser: the scroll bar or the
  // wheel moved it, not the page itself.
  void ScrollTo(int pos, bool byUser = true);
  // After a scroll moved the cells, before the live preview ends.
  virtual void Scrolled(bool byUser) { (void)byUser; }
  // Before the wheel scrolls: a playing preview is refreshed.
  virtual void BeforeWheelScroll() { tabs::RefreshIfPlaying(m_services); }
  ui::FrameView* LiveView() const { return m_liveView; }
  // Draws a thumbnail BMP at (0, 0) of a grey cell picture (blank without one).
  static QImage ThumbnailPicture(const char* path, std::size_t size);
  // The same from BMP bytes in memory; bytes that are no usable BMP leave the
  // cell blank, without a message.
  static QImage ThumbnailPictureFromMemory(const std::vector<uint8_t>& bmp);
  // A release while a cell is dragged: the row of the page's panel under the
  // screen point takes the drop.
  virtual void DropAt(timeline::RowPoint screen);
  // A drop for the pages of the characters' rows: row `line` of the character
  // the timeline's tab and the screen y choose, if any, takes it.
  void DropOnCharacterRow(int line, timeline::RowPoint screen);

  tabs::PageServices m_services;
  int m_columns = 2;

  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

  // [SECTION] ThumbnailPreviewPort
  void BindPreviewToCell(int cell) override;
  void UnbindPreview() override;
  void LoadTabPreview(int index, int flag) override;
  void RepaintCell(int cell) override;

 private:
  int HitTest(int x, int y) const;
  void MoveCells();

  int m_dropPanel;
  tabs::ThumbnailDragState m_drag;
  tabs::GridScroll m_scroll;
  tabs::WheelNotches m_wheel;
  QScrollBar* m_scrollBar = nullptr;
  ui::FrameView* m_liveView = nullptr;
  QPointer<ThumbnailDragWindow> m_dragWindow;
  std::vector<CStaticGraph*> m_cells;
  std::vector<int> m_places;
  std::vector<int> m_cellAtPlace;  // place -> pressable cell, -1 for one that takes no press
  int m_scrollPos = 0;
  bool m_scrolling = false;
};

}  // namespace korvel::tabs_ui

#pragma once
// CCusCtrlSideScrollThumbail: a horizontal row of pictures (one picture cell per
// bitmap, 143 pixels wide at a pitch of 153) with a horizontal scroll bar below
// it; a click picks the cell under it and tells the parent with message 0x8019
// (first parameter: the key flags, second: the strip), which then reads
// GetSelected. The face editor offers a category's parts this way. Enter and
// Escape do not close it (it is a child, not a dialog of its own).
#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <vector>

class CStaticGraph;
class QScrollBar;

class CCusCtrlSideScrollThumbail : public QWidget {
  Q_OBJECT

 public:
  explicit CCusCtrlSideScrollThumbail(QWidget* parent = nullptr);
  ~CCusCtrlSideScrollThumbail() override;

  // Shows bitmaps[0..count) (the array stays the caller's and must outlive the
  // cells): count > 0 creates the cells, 0 removes them. The view returns to
  // the first cell and the scroll range follows the count.
  void SetThumbnails(const QPixmap* bitmaps, int count);

  // A cell's rectangle in screen coordinates; empty for an index without a cell.
  QRect GetCellRect(int index) const;
  // A cell, or null for an index without a cell.
  CStaticGraph* GetCellWindow(int index) const;
  // The last clicked cell (0 before any click).
  int GetSelected() const { return m_selected; }

  // A scroll request (the scroll-bar codes); trackPos for the thumb requests.
  void OnHScroll(int code, int trackPos);
  int ScrollPos() const { return m_scrollPos; }
  QScrollBar* ScrollBar() const { return m_scrollBar; }
  int CellCount() const { return static_cast<int>(m_cells.size()); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void LayoutChildren();
  void DestroyCells();
  void OnScrollAction(int action);

  const QPixmap* m_bitmaps = nullptr;
  QWidget* m_client = nullptr;  // the cells' area above the scroll bar
  QScrollBar* m_scrollBar = nullptr;
  std::vector<CStaticGraph*> m_cells;
  int m_scrollPos = 0;
  int m_selected = 0;
};

#pragma once
// CInitPosDialog: the project page's column of initial-position pictures, one
// cell per preset, scrolled vertically. It owns no preset data: the page
// hands it the pictures, hears of a click through Clicked (the point in the
// column's coordinates, scrolled or not, as the mouse gave it), hit-tests it
// and switches cells between their normal and marked pictures.
#include <QPixmap>
#include <QWidget>
#include <vector>

class CStaticGraph;
class QScrollBar;

namespace korvel::tabs_ui {

class CInitPosDialog : public QWidget {
  Q_OBJECT

 public:
  explicit CInitPosDialog(QWidget* parent = nullptr);
  ~CInitPosDialog() override;

  // One cell per picture (none for an empty list); the scroll range follows.
  void SetImages(const std::vector<QPixmap>& pictures);
  void SetCellImage(int i, const QPixmap& picture);
  int CellCount() const { return static_cast<int>(m_cells.size()); }
  CStaticGraph* Cell(int i) const;
  // The screen rectangle of cell i (empty outside).
  QRect GetCellRect(int i) const;
  int ScrollPosition() const { return m_scroll; }
  int ScrollMaximum() const;
  // The column's width without its scroll bar.
  int CellAreaWidth() const;

 signals:
  void Clicked(QPoint point);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateCells(const std::vector<QPixmap>& pictures);
  void DestroyCells();
  void ScrollTo(int position);
  void PlaceCells();
  void UpdateScrollRange();

  std::vector<CStaticGraph*> m_cells;
  QScrollBar* m_bar = nullptr;
  int m_scroll = 0;
};

}  // namespace korvel::tabs_ui

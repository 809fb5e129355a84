#pragma once
// CStageSelectDialog: the stage page's sideways-scrolling row of stage
// pictures, 180 px wide at a pitch of 190 px. It owns no stage data: the page
// hands it the pictures and hears of presses at a point, which it tests
// against the cells itself.
#include <QPixmap>
#include <QWidget>
#include <vector>

class QScrollBar;

namespace korvel::tabs_ui {

class CStageSelectDialog : public QWidget {
  Q_OBJECT

 public:
  explicit CStageSelectDialog(QWidget* parent = nullptr);

  // The pictures of the cells (shared with the page); the strip scrolls to
  // its start.
  void SetImages(const std::vector<QPixmap>* pictures);
  int Count() const { return m_pictures ? static_cast<int>(m_pictures->size()) : 0; }
  // The scroll range for the strip's width, after a resize of the panel.
  void UpdateScrollRange();
  int Offset() const { return m_offset; }
  int Maximum() const;
  void ScrollTo(int offset);
  // The cell under a point of the strip, -1 in a gap or outside the cells.
  int CellAt(QPoint point) const;
  // The height the cells take (the strip without its scroll bar).
  int CellAreaHeight() const;
  QScrollBar* ScrollBar() const { return m_bar; }

 signals:
  // 0x8003: a press at a point of the strip.
  void Pressed(QPoint point);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  const std::vector<QPixmap>* m_pictures = nullptr;
  QScrollBar* m_bar = nullptr;
  int m_offset = 0;
  int m_wheelRest = 0;
};

}  // namespace korvel::tabs_ui

#pragma once
// One editor window inside the view (the preview, the property window, the
// timeline window): a caption bar that moves the window within the view, never
// out of reach, and a sizing border while it floats; neither while it is
// docked. The window's contents are placed in Body().
#include <QFrame>
#include <QPoint>

class QLabel;

namespace korvel::app {

class EditorWindowFrame : public QFrame {
  Q_OBJECT

 public:
  EditorWindowFrame(const QString& title, QWidget* parent);

  QWidget* Body() const { return m_body; }
  QLabel* Caption() const { return m_caption; }
  void SetDocked(bool docked);
  bool IsDocked() const { return m_docked; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void MoveKeepingCaption(QPoint to);

  QLabel* m_caption;
  QWidget* m_body;
  bool m_docked = false;
  QPoint m_dragOffset;
  bool m_dragging = false;
  bool m_sizing = false;
  QPoint m_sizeStart;
  QSize m_startSize;
};

}  // namespace korvel::app

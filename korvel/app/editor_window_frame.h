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
  // Puts the window at its placement: the rectangle the settings store and
  // the default layout give, and the user's sizing changes. The view may
  // stretch a window beyond it (ResizeBeyondPlacement); the placement is what
  // is stored.
  void Place(const QRect& placement);
  QRect Placement() const { return QRect(pos(), m_placedSize.isValid() ? m_placedSize : size()); }
  void ResizeBeyondPlacement(const QSize& size);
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
  QSize m_placedSize;  // invalid until placed: the window's own size is its placement
};

}  // namespace korvel::app

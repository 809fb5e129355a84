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
  // A floating window's edge on each side (its raised frame's two pixels and
  // one more), inside which its caption and body lie.
  static constexpr int kBorderWidth = 3;

  EditorWindowFrame(const QString& title, QWidget* parent);

  QWidget* Body() const { return m_body; }
  QLabel* Caption() const { return m_caption; }
  // Puts the window at its placement: the rectangle the settings store and
  // the default layout give, and the user's sizing changes. The view may
  // stretch a window beyond it (ResizeBeyondPlacement); the placement is what
  // is stored.
  void Place(const QRect& placement);
  QRect Placement() const;
  void ResizeBeyondPlacement(const QSize& size);
  // Shows the window at `shown` for the view's size while its placement
  // stays what it was (the view lays the default layout out anew for a view
  // too small for it); a move or sizing by the user or a Place ends that,
  // and the window's placement is then where it is shown.
  void ShowFitted(const QRect& shown);
  bool IsFitted() const { return m_fitted; }
  void EndFit();
  // Ends a fit by showing the window at its placement again.
  void ReturnToPlacement();
  // Moves the window as little as keeps its caption within the view's reach
  // (see MoveKeepingCaption).
  void KeepCaptionInView();
  // Docks the window or lets it float; either starts from its placement.
  void SetDocked(bool docked);
  bool IsDocked() const { return m_docked; }

 signals:
  // The user starts to move or size the window.
  void ArrangedByUser();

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
  bool m_fitted = false;
  QRect m_fitPlacement;  // the placement while the window is shown fitted
};

}  // namespace korvel::app

#pragma once
// The thumbnail drag window: a small frameless window that follows the cursor
// while the user drags a thumbnail off a content page, showing the item moving
// in the tab preview's mini-scene (window slot 1 presents into its frame
// view), or carrying the still picture of the pressed cell while the cell
// itself shows the item live. The page starts the drag at the grab point with
// the size of the cell, feeds it the cursor while the button is down and ends
// it on release. The page holds the mouse for the whole drag; should the
// window itself see the button go up (the page lost the mouse), it reports the
// drag cancelled. The behaviour lives in korvel::ThumbnailDrag; this is its
// window.
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QWidget>

class QLabel;
class QMouseEvent;

#include "korvel/preview/thumbnail_drag.h"
#include "platform/ui/frame_view.h"

namespace korvel::tabs_ui {

class ThumbnailDragWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ThumbnailDragWindow(QWidget* owner = nullptr);
  // A window still bound to slot 1 lets go of it first.
  ~ThumbnailDragWindow() override;

  // A drag grabbed at the global point: the window takes the size, waits
  // hidden at the point and becomes slot 1's window.
  void Begin(const QPoint& grab, const QSize& size);
  // A drag that carries a still picture, at the picture's size; slot 1 is left
  // to the page.
  void BeginWithPicture(const QPoint& grab, const QPixmap& picture);
  // The cursor moved to the global point.
  void Follow(const QPoint& cursor);
  // The drag is over: hidden, and slot 1 lets go of the window.
  void End();
  bool IsDragging() const { return m_drag.IsActive(); }

  ui::FrameView* View() const { return m_view; }
  QLabel* Picture() const { return m_picture; }

 signals:
  void Cancelled();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ui::FrameView* m_view;
  QLabel* m_picture;
  korvel::ThumbnailDrag m_drag;
};

}  // namespace korvel::tabs_ui

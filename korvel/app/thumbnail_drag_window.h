#pragma once
// The thumbnail drag window: a small frameless window that follows the cursor
// while the user drags a thumbnail off a content page, showing the item moving
// in the tab preview's mini-scene (window slot 1 presents into its frame
// view). The page starts the drag at the grab point with the size of the cell,
// feeds it the cursor while the button is down and ends it on release. The
// behaviour lives in korvel::ThumbnailDrag; this is its window.
#include <QPoint>
#include <QSize>
#include <QWidget>

#include "korvel/preview/thumbnail_drag.h"
#include "platform/ui/frame_view.h"

namespace korvel::app {

class ThumbnailDragWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ThumbnailDragWindow(QWidget* owner = nullptr);
  // A window still bound to slot 1 lets go of it first.
  ~ThumbnailDragWindow() override;

  // A drag grabbed at the global point: the window takes the size, waits
  // hidden at the point and becomes slot 1's window.
  void Begin(const QPoint& grab, const QSize& size);
  // The cursor moved to the global point.
  void Follow(const QPoint& cursor);
  // The drag is over: hidden, and slot 1 lets go of the window.
  void End();
  bool IsDragging() const { return m_drag.IsActive(); }

  ui::FrameView* View() const { return m_view; }

 private:
  ui::FrameView* m_view;
  korvel::ThumbnailDrag m_drag;
};

}  // namespace korvel::app

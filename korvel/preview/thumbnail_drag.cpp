/*
 * Tracks one drag as a grab point, a latched shown flag and the last step returned.
 */
#include "korvel/preview/thumbnail_drag.h"

#include "korvel/preview/tab_preview.h"

namespace korvel {

void ThumbnailDrag::Begin(int grabX, int grabY, void* window) {
  // A Begin without an End in between must release the earlier window before m_window is
  // overwritten.
  End();
  m_window = window;
  m_active = true;
  m_grabX = grabX;
  m_grabY = grabY;
  m_shown = false;
  m_last = ThumbnailDragStep{grabX, grabY, false};
  if (window) RegisterThumbnailWindowCallbacks(window);
}

ThumbnailDragStep ThumbnailDrag::Follow(int x, int y) {
  if (!m_active) return ThumbnailDragStep{m_last.x, m_last.y, false};
  if (x != m_grabX || y != m_grabY) m_shown = true;
  m_last = ThumbnailDragStep{x, y, m_shown};
  return m_last;
}

void ThumbnailDrag::End() {
  if (m_window) ReleaseThumbnailWindow(m_window);
  m_window = nullptr;
  m_active = false;
  m_shown = false;
  // The position stays, since Follow still returns it after the drag.
  m_last.show = false;
}

}  // namespace korvel

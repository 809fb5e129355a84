// The thumbnail drag window's behaviour, apart from its widget: while the user
// drags a thumbnail of a content page, a small window keeps its top-left
// corner at the cursor and shows the tab preview's mini-scene, which window
// slot 1 presents into it. A press that does not move never shows it: the
// window appears once the cursor has left the grab point, and stays shown
// until the drag ends. The window is slot 1's only while the drag lasts; a
// drag that carries a still picture instead has no slot window at all.
#pragma once

namespace korvel {

struct ThumbnailDragStep {
  int x = 0, y = 0;  // where the window's top-left corner goes
  bool show = false;
};

class ThumbnailDrag {
 public:
  // A drag grabbed at (x, y) (screen coordinates) that shows in `window`,
  // slot 1's present target from now on (null: slot 1 is left alone).
  void Begin(int grabX, int grabY, void* window);
  // The cursor at (x, y): where the window goes and whether it shows. Only
  // during a drag; otherwise it stays hidden where it is.
  ThumbnailDragStep Follow(int x, int y);
  // The drag is over: slot 1 lets go of the window.
  void End();
  bool IsActive() const { return m_active; }

 private:
  void* m_window = nullptr;
  bool m_active = false;
  int m_grabX = 0, m_grabY = 0;
  bool m_shown = false;
  ThumbnailDragStep m_last;
};

}  // namespace korvel

#pragma once
// The main window's placement as the editor's key stores it: "MainWndMax" and
// the left, top, right and bottom edges "MainWndX", "MainWndY", "MainWndW" and
// "MainWndH" (W and H are edges, not sizes), in screen coordinates.

namespace korvel::shell {

struct WindowRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const WindowRect&) const = default;
};

// True when "MainWndMax" says the window was maximised; a missing value is
// written as 0.
bool ReadMainWindowMaximized(const char* keyPath);

struct StoredPlacement {
  WindowRect rect;
  // Move the window there: the last value read ("MainWndH") existed.
  bool move = false;
};

// Reads the four edges, each one missing written from current. An edge outside
// 0..100000 is replaced by its own default (88, 116, 1376, 1072). A rectangle
// whose right or bottom edge does not lie beyond its left or top edge would make
// an empty window; it is replaced as a whole by the default rectangle.
StoredPlacement ReadMainWindowPlacement(const char* keyPath, const WindowRect& current);

}  // namespace korvel::shell

#pragma once
// Whether a top-level window can be seen on the screen at all, for a program
// that would otherwise keep drawing for nobody: Qt's exposure (an unmapped or
// minimised window is not exposed) and, on X, the window's visibility (fully
// covered by other windows), whether it and the window manager's frames
// around it are mapped (a window on another desktop stays mapped itself while
// its frame is taken off the screen) and whether the window manager marks it
// hidden (_NET_WM_STATE_HIDDEN: minimised or shaded by a manager that may keep
// it mapped). Qt's exposure follows none of the last three, so they are
// watched on a connection of our own, whose event selections leave Qt's
// untouched. Elsewhere (another platform, no X server to reach) Qt's exposure
// alone decides.
//
// Under a compositing manager (most desktops, and every XWayland session) X
// redirects the windows into pictures of their own and reports each as never
// obscured: only the compositor knows what it shows, and it may show a covered
// window after all (a translucent window above it, a preview of the desktop).
// There a window covered by others counts as seen and goes on drawing. What
// such a desktop does tell still counts: an unmapped window, a minimised one
// (unmapped, or marked hidden where the manager keeps it mapped for its
// previews) and one on another desktop, whose frame the manager takes off the
// screen.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QWidget;
class QWindow;

namespace ui {

// What is known of a window's sight.
struct WindowSightState {
  bool exposed = false;   // Qt's exposure of the window
  bool obscured = false;  // X: fully covered by other windows (never under a compositor)
  bool viewable = true;   // X: the window and every frame around it are mapped
  bool hidden = false;    // X: the window manager marks the window hidden
  bool Seen() const { return exposed && !obscured && viewable && !hidden; }
};

class WindowSight : public QObject {
 public:
  // onChange is told the new Seen() each time it changes, on the GUI thread.
  explicit WindowSight(std::function<void(bool seen)> onChange);
  ~WindowSight() override;
  WindowSight(const WindowSight&) = delete;
  WindowSight& operator=(const WindowSight&) = delete;

  // Starts watching the top-level window once it has its native window (at
  // its first show); a second call for the same window does nothing.
  void Watch(QWidget* window);
  bool Seen() const { return m_state.Seen(); }
  const WindowSightState& State() const { return m_state; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class XWatch;
  void Update(WindowSightState state);

  std::function<void(bool)> m_onChange;
  QPointer<QWindow> m_handle;
  WindowSightState m_state;
  std::unique_ptr<XWatch> m_x;
};

}  // namespace ui

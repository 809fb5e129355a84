#pragma once
// Window placement, docking and the full-screen switch of the programs'
// windows, and the screen's metrics. Styles are the bit values the programs
// store and pass around; each maps onto what Qt can express for a window:
// a child lives inside its parent, anything else is a window of its own.
#include <cstdint>

#include <QRect>

class QWidget;

namespace ui {

enum WindowStyle : uint32_t {
  kStylePopup = 0x80000000u,        // a window of its own, owned by its parent
  kStyleChild = 0x40000000u,        // a child inside the parent's client area
  kStyleCaption = 0x00C00000u,      // a title bar
  kStyleSysMenu = 0x00080000u,      // the window menu and close button
  kStyleThickFrame = 0x00040000u,   // a frame the user can resize by
  kStyleMinimizeBox = 0x00020000u,
  kStyleMaximizeBox = 0x00010000u,
};
enum WindowExStyle : uint32_t {
  kExStyleTopmost = 0x00000008u,
  kExStyleToolWindow = 0x00000080u,  // a small-caption window left out of the task bar
};

// The style bits a window carries: what was last set through these functions,
// or what its Qt flags show when nothing was set.
uint32_t WindowStyleOf(const QWidget* window);
uint32_t WindowExStyleOf(const QWidget* window);
// Removes and adds style bits and applies them to the window's flags (which
// hides a window; the caller shows it again).
void ModifyWindowStyle(QWidget* window, uint32_t remove, uint32_t add);
void ModifyWindowExStyle(QWidget* window, uint32_t remove, uint32_t add);

// Korvel's frame docks and undocks its sub-windows without this call, on
// purpose: they stay children of the view whether docked or floating, drawing
// a caption of their own while they float (korvel/app/editor_window_frame.h),
// so that a floating window never leaves the main window, as MDI children do.
//
// Docks or undocks a window by its styles: with move, first moves it to
// (x, y) keeping its size; then changes both style sets and shows it again,
// never resizing it, and never moving it without move.
void SetWindowDocking(QWidget* window, uint32_t removeStyle, uint32_t addStyle, uint32_t removeExStyle,
                      uint32_t addExStyle, int x, int y, bool move);
// The frame rectangle moved, and made smaller where it must be, so that it
// lies inside the area: a window never hangs off the screen or under a panel.
QRect FitFrameInArea(const QRect& frame, const QRect& area);
// The part of the screen windows may use (without the desktop's panels) on
// the screen that holds the frame's centre, or on the primary screen.
QRect AvailableAreaFor(const QRect& frame);
// Moves and, where needed, shrinks a shown top-level window so that its whole
// frame lies inside the available area of its screen.
void KeepWindowOnScreen(QWidget* window);

// Makes the client area width x height and centres the window in the
// available area of the screen.
void SetClientSizeAndCenter(QWidget* window, int width, int height);
// Places the window at (x, y) with a client area of width x height.
void MoveWindowForClient(QWidget* window, int x, int y, int width, int height);

// Switches the main window between windowed and full screen, with a
// process-wide flag. Full screen takes away the frame and covers the screen
// at its own resolution (the display mode is never changed, so this cannot
// fail); back in a window, the caption returns and the client area is width x
// height, centred. Returns 1.
int ToggleFullScreen(QWidget* mainWindow, int width, int height);
bool IsFullScreen();

// The primary screen's size in pixels and its colour depth in bits.
int GetScreenWidth();
int GetScreenHeight();
int GetDisplayBitsPerPixel();

}  // namespace ui

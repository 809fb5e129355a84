/*
 * Tracks the frame's display mode and answers each event with the layout the window should take.
 * Create sets the first mode; later events change it or leave flags behind. DisplayChanged records
 * a screen that is too small or a layout change that has to wait, and Restore acts on those flags,
 * so the two must see events in the order they happen.
 */
#include "editors/startup/screen_mode.h"

namespace pindle {

namespace {
// One matching side is enough: 1920 x 768 suits, 1280 x 1024 does not.
bool Suits(int w, int h) { return w == 1024 || h == 768; }
bool TooSmall(int w, int h) { return w < 1024 || h < 768; }
}  // namespace

void ScreenModeMachine::Create(bool startFullScreen, int width, int height) {
  if (startFullScreen && !Suits(width, height))
    m_mode = 1;
  else if (Suits(width, height))
    m_mode = 2;
  else
    m_mode = 0;
}

FrameLayout ScreenModeMachine::EnterFullScreen() {
  if (m_mode != 0) return FrameLayout::kUnchanged;
  m_mode = 1;
  return FrameLayout::kFullScreen;
}

FrameLayout ScreenModeMachine::LeaveFullScreen() {
  if (m_mode != 1) return FrameLayout::kUnchanged;
  m_mode = 0;
  return FrameLayout::kWindowed;
}

FrameLayout ScreenModeMachine::Minimised() {
  if (m_mode != 1) return FrameLayout::kUnchanged;
  m_mode = 0;
  // Never cleared while the program runs.
  m_reenterOnRestore = true;
  return FrameLayout::kWindowed;
}

FrameLayout ScreenModeMachine::Restore(int width, int height, bool* refused) {
  if (refused) *refused = false;
  if (TooSmall(width, height) || m_displayTooSmall) {
    if (refused) *refused = true;
    return FrameLayout::kUnchanged;
  }
  // A waiting layout change goes before the return to full screen, since the desktop may now call
  // for mode 2.
  if (m_pendingRelayout) {
    m_pendingRelayout = false;
    m_mode = Suits(width, height) ? 2 : 0;
    return m_mode == 2 ? FrameLayout::kFullScreen : FrameLayout::kWindowed;
  }
  if (m_reenterOnRestore) return EnterFullScreen();
  return FrameLayout::kUnchanged;
}

FrameLayout ScreenModeMachine::DisplayChanged(int width, int height, int bpp, bool minimised) {
  if (m_displayTooSmall) {
    if (width >= 1024 && height >= 768 && bpp > 8) {
      m_displayTooSmall = false;
      m_pendingRelayout = true;
    }
    return FrameLayout::kUnchanged;
  }
  // Tested before Suits, because 1024 x 600 would pass that test although it is too low.
  if (TooSmall(width, height) || bpp <= 8) {
    m_displayTooSmall = true;
    return FrameLayout::kMinimise;
  }
  if (Suits(width, height)) {
    // A minimised window cannot take the layout yet, so the mode stays as it is until Restore.
    if (minimised) {
      m_pendingRelayout = true;
      return FrameLayout::kUnchanged;
    }
    m_mode = 2;
    return FrameLayout::kFullScreen;
  }
  m_mode = 0;
  return FrameLayout::kWindowed;
}

}  // namespace pindle

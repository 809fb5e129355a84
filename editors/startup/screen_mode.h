// The main frame's display-mode states: 0 a fixed 1024 x 768 window, 1 full
// screen entered by the program, 2 full screen on a desktop that is exactly
// 1024 wide or 768 high. The real display mode is never changed here: full
// screen is a frameless window over the whole screen with the 1024 x 768
// area centred. The machine tells the frame what to do; the frame does it.
#pragma once

namespace pindle {

// What a transition asks of the window.
enum class FrameLayout {
  kUnchanged,
  kWindowed,    // menu bar shown, caption, client exactly 1024 x 768
  kFullScreen,  // menu bar hidden, frameless, topmost, the whole screen
  kMinimise,    // the display became too small
};

class ScreenModeMachine {
 public:
  // Creation: a full-screen start that the settings allow, on a screen of w x h.
  void Create(bool startFullScreen, int width, int height);
  int Mode() const { return m_mode; }

  // Command 32773 (only from mode 0) and 32774 (only from mode 1).
  FrameLayout EnterFullScreen();
  FrameLayout LeaveFullScreen();
  bool CanEnterFullScreen() const { return m_mode == 0; }
  bool CanLeaveFullScreen() const { return m_mode == 1; }
  // The window was minimised; mode 1 falls back to a window and returns on restore.
  FrameLayout Minimised();
  // A restore asked for while minimised. *refused with the message when the
  // screen is too small.
  FrameLayout Restore(int width, int height, bool* refused);
  // The display changed to w x h at bpp bits per pixel.
  FrameLayout DisplayChanged(int width, int height, int bpp, bool minimised);

  bool DisplayTooSmall() const { return m_displayTooSmall; }
  bool PendingRelayout() const { return m_pendingRelayout; }
  bool ReenterOnRestore() const { return m_reenterOnRestore; }

 private:
  int m_mode = 0;
  bool m_displayTooSmall = false;
  bool m_pendingRelayout = false;
  bool m_reenterOnRestore = false;
};

}  // namespace pindle

// The system mouse and keyboard as the engine polls them: a sink that the
// windowing side (Qt events of the preview windows, platform/ui) or a test
// script feeds with relative mouse movement, wheel notches, buttons and keys,
// and that the engine reads once per tick.
//
// It behaves like a foreground, non-exclusive input device:
// - a mouse read returns the movement gathered since the previous read (the
//   wheel in units of 120 per notch) and the buttons held now;
// - a keyboard read returns 256 bytes indexed by DirectInput key codes (see
//   dik_codes.h), 0x80 while the key is down;
// - while the application is in the background reads report no data and the
//   reader keeps its state; after the device was lost a read says so once and
//   the reader acquires it again.
// The cursor position is asked of whoever owns the main window.
// One sink per process, used on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>

namespace os {

struct MouseState2 {
  int32_t lX = 0, lY = 0, lZ = 0;
  uint8_t buttons[8] = {};  // 0x80 while held
};

enum class InputDevice { kMouse, kKeyboard };

// Steps of opening a device, in order; the first that fails is reported.
enum class InputOpenStep { kNone, kCreate, kDataFormat, kCooperativeLevel, kAxisMode, kBufferSize };

enum class InputRead { kOk, kInputLost, kNoData };

class InputSink {
 public:
  // ---- The windowing side or a script.
  void MoveMouse(int dx, int dy);
  void TurnWheel(int delta);  // 120 a notch
  void SetButton(int button, bool down);  // 0 left, 1 right, 2 middle (up to 7)
  void SetKey(uint8_t dikCode, bool down);
  void SetForeground(bool foreground);
  // The cursor in the main window's client coordinates (may lie outside it);
  // the provider returns false when the position is not known.
  void SetCursorProvider(std::function<bool(int* x, int* y)> provider);
  // Releases every key and button (a window that loses the focus sees no key-up).
  void ReleaseAll();

  // ---- The engine.
  // The first step that fails, kNone when the device opened.
  InputOpenStep Open(InputDevice device);
  void Close(InputDevice device);
  bool IsOpen(InputDevice device) const;
  InputRead ReadMouse(MouseState2* out);
  InputRead ReadKeyboard(uint8_t keys[256]);
  bool Acquire(InputDevice device);
  bool CursorPosition(int* x, int* y) const;

  // ---- Test hooks: a step that fails when the device is next opened; a lost
  // device (its next read reports kInputLost until acquired again).
  void FailOpenForTesting(InputDevice device, InputOpenStep step);
  void LoseForTesting(InputDevice device);
  // Back to the start: nothing held, nothing gathered, foreground, no
  // provider, no failures, both devices closed.
  void ResetForTesting();

 private:
  struct Device {
    bool open = false, acquired = false, lost = false;
    InputOpenStep failAt = InputOpenStep::kNone;
  };
  Device& Of(InputDevice d) { return d == InputDevice::kMouse ? m_mouse : m_keyboard; }
  const Device& Of(InputDevice d) const { return d == InputDevice::kMouse ? m_mouse : m_keyboard; }

  Device m_mouse, m_keyboard;
  MouseState2 m_gathered;
  uint8_t m_keys[256] = {};
  bool m_foreground = true;
  std::function<bool(int*, int*)> m_cursor;
};

// The process's sink.
InputSink& SystemInput();

}  // namespace os

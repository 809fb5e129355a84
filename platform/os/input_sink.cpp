/*
 * Collects mouse and keyboard input as it arrives and hands it out when polled. The setters write
 * to shared state whether or not a device is open; a read delivers it only while its device is
 * open and acquired and the application is in the foreground. A lost device must be acquired or
 * opened again before its reads give data.
 */
#include "platform/os/input_sink.h"

#include <cstring>

namespace os {

InputSink& SystemInput() {
  static InputSink sink;
  return sink;
}

void InputSink::MoveMouse(int dx, int dy) {
  m_gathered.lX += dx;
  m_gathered.lY += dy;
}

void InputSink::TurnWheel(int delta) { m_gathered.lZ += delta; }

void InputSink::SetButton(int button, bool down) {
  if (button >= 0 && button < 8) m_gathered.buttons[button] = down ? 0x80 : 0;
}

// A uint8_t code cannot index past the 256 entries.
void InputSink::SetKey(uint8_t dikCode, bool down) { m_keys[dikCode] = down ? 0x80 : 0; }

void InputSink::SetForeground(bool foreground) { m_foreground = foreground; }

void InputSink::SetCursorProvider(std::function<bool(int*, int*)> provider) { m_cursor = std::move(provider); }

void InputSink::ReleaseAll() {
  // Movement and wheel already gathered stay for the next read.
  std::memset(m_keys, 0, sizeof m_keys);
  std::memset(m_gathered.buttons, 0, sizeof m_gathered.buttons);
}

InputOpenStep InputSink::Open(InputDevice device) {
  Device& d = Of(device);
  const InputOpenStep fail = d.failAt;
  // Cleared before use, so a planned failure hits one Open only.
  d.failAt = InputOpenStep::kNone;
  if (fail != InputOpenStep::kNone) {
    d = Device{};
    return fail;
  }
  d.open = true;
  d.acquired = true;
  d.lost = false;
  return InputOpenStep::kNone;
}

void InputSink::Close(InputDevice device) { Of(device) = Device{}; }

bool InputSink::IsOpen(InputDevice device) const { return Of(device).open; }

bool InputSink::Acquire(InputDevice device) {
  Device& d = Of(device);
  if (!d.open) return false;
  d.acquired = true;
  d.lost = false;
  return true;
}

InputRead InputSink::ReadMouse(MouseState2* out) {
  Device& d = m_mouse;
  if (!d.open || !out) return InputRead::kNoData;
  // lost stays set here, so further reads repeat kInputLost until Acquire or Open clears it.
  if (d.lost) {
    d.acquired = false;
    return InputRead::kInputLost;
  }
  // Returning early keeps the gathered movement, which adds up until a read succeeds.
  if (!d.acquired || !m_foreground) return InputRead::kNoData;
  *out = m_gathered;
  // Movement is relative and handed out once: two moves of 3 read as 6, then 0. Buttons are levels
  // and stay.
  m_gathered.lX = m_gathered.lY = m_gathered.lZ = 0;
  return InputRead::kOk;
}

InputRead InputSink::ReadKeyboard(uint8_t keys[256]) {
  Device& d = m_keyboard;
  if (!d.open || !keys) return InputRead::kNoData;
  if (d.lost) {
    d.acquired = false;
    return InputRead::kInputLost;
  }
  if (!d.acquired || !m_foreground) return InputRead::kNoData;
  std::memcpy(keys, m_keys, sizeof m_keys);
  return InputRead::kOk;
}

bool InputSink::CursorPosition(int* x, int* y) const {
  if (!m_cursor || !x || !y) return false;
  return m_cursor(x, y);
}

void InputSink::FailOpenForTesting(InputDevice device, InputOpenStep step) { Of(device).failAt = step; }

void InputSink::LoseForTesting(InputDevice device) {
  if (Of(device).open) Of(device).lost = true;
}

void InputSink::ResetForTesting() {
  m_mouse = Device{};
  m_keyboard = Device{};
  m_gathered = MouseState2{};
  std::memset(m_keys, 0, sizeof m_keys);
  m_foreground = true;
  m_cursor = nullptr;
}

}  // namespace os

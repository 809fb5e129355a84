/*
 * Turns raw mouse and keyboard samples from the system input sink into one shared record of held
 * flags, press edges and hold counts. InitDirectInput opens the devices, then each poll saves the
 * old values, reads its device and lets Step derive the new ones. The saving must come first,
 * because an edge is found by comparing the new sample with the saved flag.
 */
#include "engine/graphics/input.h"

#include <cstring>

#include "engine/graphics/engine_message.h"
#include "platform/os/message_box.h"

namespace {

InputState g_input{};

struct OpenFailure {
  os::InputOpenStep step;
  const char* text;
  const char* title;
};

constexpr OpenFailure kMouseFailures[] = {
    {os::InputOpenStep::kCreate, "DirectInputDeviceの作成に失敗しました", "DiteciInputErorro"},
    {os::InputOpenStep::kDataFormat, "マウスの設定に失敗しました", "XYZ軸、4ボタンマウス"},
    {os::InputOpenStep::kCooperativeLevel, "フォアグラウンド＆非排他モードの設定に失敗", "モード設定"},
    {os::InputOpenStep::kAxisMode, "軸モードの設定に失敗しました", "軸モード設定エラー"},
    {os::InputOpenStep::kBufferSize, "軸モードの設定に失敗しました", "軸モード設定エラー"},
};
constexpr OpenFailure kKeyboardFailures[] = {
    {os::InputOpenStep::kCreate, "DirectInputDevice Keyboardの作成に失敗しました", "DiteciInputErorro"},
    {os::InputOpenStep::kDataFormat, "キーボ－ドの設定に失敗しました", "キーボード"},
    {os::InputOpenStep::kCooperativeLevel, "フォアグラウンド＆非排他モードの設定に失敗", "キーボードモード設定"},
    {os::InputOpenStep::kAxisMode, "軸モードの設定に失敗しました", "軸モード設定エラー"},
    {os::InputOpenStep::kBufferSize, "軸モードの設定に失敗しました", "軸モード設定エラー"},
};

// A failure shows two boxes in a row: the one matching the failed step, then the general one. A
// step absent from the table shows only the general box. N is deduced, so the tables may differ in
// length.
template <size_t N>
void Open(os::InputDevice device, const OpenFailure (&failures)[N], const char* finalText, const char* finalTitle) {
  const os::InputOpenStep step = os::SystemInput().Open(device);
  if (step == os::InputOpenStep::kNone) return;
  for (const OpenFailure& f : failures)
    if (f.step == step) ShowEngineMessage(f.text, f.title, os::MB_OK);
  ShowEngineMessage(finalText, finalTitle, os::MB_OK);
}

// held / pressed / hold count from a device byte with its high bit.
void Step(bool down, uint8_t previousHeld, uint8_t& held, uint8_t& pressed, int32_t& holdCount) {
  held = down ? 1 : 0;
  holdCount = down ? holdCount + 1 : 0;
  // For samples up, down, down, up this gives held 0, 1, 1, 0, hold count 0, 1, 2, 0 and pressed
  // 0, 1, 0, 0.
  pressed = (held == 1 && previousHeld == 0) ? 1 : 0;
}

}  // namespace

InputState& GetInputState() { return g_input; }

int InitDirectInput(void*) {
  // The sink stands for the input object itself, which always exists.
  Open(os::InputDevice::kMouse, kMouseFailures, "マウスの初期化に失敗しました", "MouseInit Erorro");
  // Reached even when the mouse failed, so the keyboard can work alone.
  Open(os::InputDevice::kKeyboard, kKeyboardFailures, "キーボードの設定に失敗しました", "KeyboardInit Erroro");
  return 0;
}

// Leaves the button arrays and the raw sample as they are.
void ResetMouseState() {
  InputState& s = g_input;
  s.cursorX = s.cursorY = s.wheel = 0;
  s.previousCursorX = s.previousCursorY = s.previousWheel = 0;
  s.accumulatedX = s.accumulatedY = s.accumulatedWheel = 0;
}

// A key still down at the next successful poll counts as newly pressed, with a hold count of 1,
// because its saved flag is then 0.
void ResetKeyboardState() {
  InputState& s = g_input;
  std::memset(s.keyHeld, 0, sizeof s.keyHeld);
  std::memset(s.keyPressed, 0, sizeof s.keyPressed);
  std::memset(s.keyHoldCount, 0, sizeof s.keyHoldCount);
  std::memset(s.previousKeyHeld, 0, sizeof s.previousKeyHeld);
  std::memset(s.previousKeyPressed, 0, sizeof s.previousKeyPressed);
}

void PollMouse() {
  InputState& s = g_input;
  // Saved before the device check, so with no mouse the previous and current positions are equal
  // and the difference reads 0.
  s.previousCursorX = s.cursorX;
  s.previousCursorY = s.cursorY;
  s.previousWheel = s.wheel;
  os::InputSink& sink = os::SystemInput();
  if (!sink.IsOpen(os::InputDevice::kMouse)) return;
  std::memcpy(s.previousButtonHeld, s.buttonHeld, 3);
  std::memcpy(s.previousButtonPressed, s.buttonPressed, 3);
  const os::InputRead r = sink.ReadMouse(&s.rawMouse);
  if (r == os::InputRead::kInputLost) {
    // No sample is taken in this call; reading resumes with a later poll.
    sink.Acquire(os::InputDevice::kMouse);
    return;
  }
  if (r != os::InputRead::kOk) return;
  int x = 0, y = 0;
  // The position comes from a separate query. If that fails the old position stays, while the
  // movement sums below still advance.
  if (sink.CursorPosition(&x, &y)) {
    s.cursorX = x;
    s.cursorY = y;
  }
  s.wheel = s.rawMouse.lZ;
  // Movements are relative and are summed: 3 and then -1 leave 2. The wheel field above is
  // overwritten instead.
  s.accumulatedX += s.rawMouse.lX;
  s.accumulatedY += s.rawMouse.lY;
  s.accumulatedWheel += s.rawMouse.lZ;
  for (int b = 0; b < 3; ++b)
    Step((s.rawMouse.buttons[b] & 0x80) != 0, s.previousButtonHeld[b], s.buttonHeld[b], s.buttonPressed[b],
         s.buttonHoldCount[b]);
}

void PollKeyboard() {
  InputState& s = g_input;
  std::memcpy(s.previousKeyHeld, s.keyHeld, sizeof s.keyHeld);
  std::memcpy(s.previousKeyPressed, s.keyPressed, sizeof s.keyPressed);
  os::InputSink& sink = os::SystemInput();
  if (!sink.IsOpen(os::InputDevice::kKeyboard)) return;
  // Read into a local buffer, so an unsuccessful read leaves the key arrays untouched.
  uint8_t raw[256];
  const os::InputRead r = sink.ReadKeyboard(raw);
  if (r == os::InputRead::kInputLost) {
    sink.Acquire(os::InputDevice::kKeyboard);
    return;
  }
  if (r != os::InputRead::kOk) return;
  for (int k = 0; k < 256; ++k)
    Step((raw[k] & 0x80) != 0, s.previousKeyHeld[k], s.keyHeld[k], s.keyPressed[k], s.keyHoldCount[k]);
}

// Closes the devices only; the shared record keeps its last values until the reset functions clear
// them.
void ReleaseInputDevices() {
  os::SystemInput().Close(os::InputDevice::kMouse);
  os::SystemInput().Close(os::InputDevice::kKeyboard);
}

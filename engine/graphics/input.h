// Mouse and keyboard input: the polled state every editor reads directly (the
// free camera and the custom-camera editor read the cursor, the wheel, the left
// and right buttons and the Ctrl, Shift and Space keys), with press edges and
// hold counts, and the device start-up, poll and shutdown. The devices are the
// process's input sink (platform/os/input_sink.h), fed by the windows.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/os/input_sink.h"

struct InputState {
  uint8_t keyHeld[256];  // indexed by DirectInput key code, 1 while down
  uint8_t keyPressed[256];  // 1 only in the poll the key went down
  int32_t keyHoldCount[256];  // consecutive polls held
  uint8_t previousKeyHeld[256];
  uint8_t previousKeyPressed[256];
  int32_t cursorX, cursorY;  // client coordinates of the main window, not clamped
  int32_t wheel;             // the last poll's wheel movement
  int32_t previousCursorX, previousCursorY, previousWheel;
  int32_t accumulatedX, accumulatedY, accumulatedWheel;  // sums of every successful poll
  uint8_t buttonHeld[3];  // left, right, middle
  uint8_t previousButtonHeld[3];
  uint8_t buttonPressed[3];
  uint8_t previousButtonPressed[3];
  int32_t buttonHoldCount[3];
  os::MouseState2 rawMouse;  // the last poll's device state
};

// The engine-wide record.
InputState& GetInputState();

// Opens the mouse and the keyboard; a device that cannot be opened shows its
// message boxes and stays missing. Always 0: the engine does not stop on input
// failures.
int InitDirectInput(void* instance);
// Clears the nine position, wheel and accumulation fields / the five key arrays.
void ResetMouseState();
void ResetKeyboardState();
// Polled once per engine tick, mouse first. A missing device polls nothing; a
// lost one is acquired again and the poll ends; without data the state stays.
void PollMouse();
void PollKeyboard();
// Closes the mouse and the keyboard.
void ReleaseInputDevices();

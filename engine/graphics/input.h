// Mouse and keyboard input as the device start-up, the tick and shutdown see it.
#pragma once

// Creates the input object and the mouse and keyboard devices; always 0 (the
// engine does not stop on input failures).
int InitDirectInput(void* instance);
// Clears the mouse fields / the key arrays.
void ResetMouseState();
void ResetKeyboardState();
// Polled once per engine tick, mouse first.
void PollMouse();
void PollKeyboard();
// Releases the devices and the input object.
void ReleaseInputDevices();

#include "engine/graphics/input.h"

// The input devices are not built yet: there is nothing to poll.
int InitDirectInput(void*) { return 0; }
void ResetMouseState() {}
void ResetKeyboardState() {}
void PollMouse() {}
void PollKeyboard() {}
void ReleaseInputDevices() {}

// Message boxes of the engine: the texts are written here in UTF-8 and handed to
// the message-box layer as the CP932 bytes it expects.
#pragma once

// Shows a box with text and title (UTF-8 literals) and returns the chosen button.
int ShowEngineMessage(const char* textUtf8, const char* titleUtf8, unsigned flags);

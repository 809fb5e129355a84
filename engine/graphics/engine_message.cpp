/*
 * Passes the text, title and flags on to the platform's message-box layer.
 */
#include "engine/graphics/engine_message.h"

#include "platform/os/cp932.h"
#include "platform/os/message_box.h"

int ShowEngineMessage(const char* textUtf8, const char* titleUtf8, unsigned flags) {
  return os::ShowMessageBoxUtf8(textUtf8, titleUtf8, flags);
}

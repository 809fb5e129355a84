#pragma once
// Inside the mixer: the list of live buffers and the listener, shared by the
// device and its buffers. Not part of the layer's interface.
#include <mutex>
#include <vector>

#include "platform/sound/buffer.h"

namespace snd {

// The sound memory of a buffer and its duplicates, with the short lock that
// guards it and the cursors and controls of every buffer of the group.
struct BufferGroup {
  std::mutex mutex;
  std::vector<uint8_t> bytes;
};

struct DeviceCore {
  // Guards the buffer list and the listener. Taken for a whole mix pass and
  // briefly when a buffer is created or released; never held while waiting.
  mutable std::mutex listMutex;
  std::vector<Buffer*> buffers;
  ListenerParams listener;
  std::vector<float> accumulator;

  void Mix(int16_t* out, size_t frames);
};

}  // namespace snd

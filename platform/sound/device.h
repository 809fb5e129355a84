#pragma once
// The sound device: a software mixer of Buffers to 44.1 kHz / 16-bit / stereo,
// played through an SDL2 audio device (SDL's dummy driver when the machine has
// no sound device) or, headless, pulled frame by frame by the caller.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sound/buffer.h"

namespace snd {

class Device {
 public:
  enum class Output { kAudioDevice, kHeadless };

  // Opens the mixer. kAudioDevice plays through SDL (falling back to the dummy
  // driver when no device opens); kHeadless mixes only when Pull is called.
  // Null when no output could be opened at all.
  static std::unique_ptr<Device> Open(Output output);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // A buffer of the given PCM format and size (at least one frame, at most
  // kMaxBufferBytes, rounded down to whole frames), filled with silence. 3D
  // buffers must be mono.
  Status CreateBuffer(const BufferDesc& desc, std::unique_ptr<Buffer>* out);
  // A buffer sharing source's sound memory, with its own cursor and controls
  // (copied from source, stopped, cursor 0).
  Status DuplicateBuffer(const Buffer& source, std::unique_ptr<Buffer>* out);

  void SetListener(const ListenerParams& params);
  ListenerParams GetListener() const;

  // Mixes the next frames (interleaved stereo, 16-bit) and advances every
  // playing buffer. In headless mode this is the only thing that moves the play
  // cursors; with an audio device the device's callback calls it.
  void Pull(int16_t* out, size_t frames);

  // Name of the SDL driver in use ("dummy" on a headless machine), or "headless".
  const std::string& DriverName() const { return m_driver; }

 private:
  Device() = default;
  std::shared_ptr<DeviceCore> m_core;
  uint32_t m_sdlDevice = 0;
  std::string m_driver;
};

}  // namespace snd

/*
 * Owns the output and mixes the registered buffers into it. SDL's audio callback or a caller of
 * Pull enters DeviceCore::Mix, which clears a float accumulator, lets each buffer add to it, and
 * converts the sum to 16 bits. The list lock is taken before a group lock, an order that new code
 * must keep to avoid deadlock. Buffers share ownership of the core, so they may outlive the
 * device.
 */
#include "platform/sound/device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/sound/device_core.h"
#include "platform/sound/sound_limits.h"

namespace snd {
namespace {

void AudioCallback(void* user, Uint8* stream, int len) {
  auto* core = static_cast<DeviceCore*>(user);
  core->Mix(reinterpret_cast<int16_t*>(stream), size_t(len) / (kMixChannels * sizeof(int16_t)));
}

// The blockAlign test matters because buffers derive frame counts from it, while the sample
// readers use channels and bits: 16-bit stereo must say 4.
bool ValidFormat(const WaveFormat& f) {
  return f.formatTag == kFormatPcm && (f.channels == 1 || f.channels == 2) &&
         (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSec >= kMinFrequency &&
         f.samplesPerSec <= kMaxFrequency && f.blockAlign == f.channels * f.bitsPerSample / 8;
}

// Opens SDL's default output; when that fails (no sound device) the dummy
// driver, whose clock runs like a real device's.
uint32_t OpenSdlOutput(DeviceCore* core, std::string* driver) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{};
  want.freq = int(kMixRate);
  want.format = AUDIO_S16SYS;
  want.channels = uint8_t(kMixChannels);
  want.samples = kMixPeriodFrames;
  want.callback = AudioCallback;
  want.userdata = core;
  SDL_AudioSpec have{};
  // Allowing no changes makes SDL convert to the hardware's format itself, so the callback can
  // count on the requested layout.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    SDL_AudioQuit();
    if (SDL_AudioInit("dummy") == 0) id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  const char* name = SDL_GetCurrentAudioDriver();
  *driver = name ? name : "";
  // SDL opens devices paused; callbacks begin with this call.
  SDL_PauseAudioDevice(id, 0);
  return id;
}

}  // namespace

void DeviceCore::Mix(int16_t* out, size_t frames) {
  std::lock_guard<std::mutex> list(listMutex);
  // Grows but never shrinks, so passes of a steady size do not allocate.
  if (accumulator.size() < frames * kMixChannels) accumulator.resize(frames * kMixChannels);
  float* acc = accumulator.data();
  std::fill(acc, acc + frames * kMixChannels, 0.0f);
  for (Buffer* b : buffers) {
    std::lock_guard<std::mutex> lock(b->m_group->mutex);
    b->MixLocked(acc, frames, listener);
  }
  for (size_t i = 0; i < frames * kMixChannels; ++i) {
    // Limiting comes after all buffers are summed, so loud parts that cancel out are not clipped
    // on the way.
    float v = std::nearbyint(acc[i]);
    out[i] = int16_t(std::clamp(v, -32768.0f, 32767.0f));
  }
}

std::unique_ptr<Device> Device::Open(Output output) {
  std::unique_ptr<Device> device(new Device());
  device->m_core = std::make_shared<DeviceCore>();
  if (output == Output::kHeadless) {
    device->m_driver = "headless";
    return device;
  }
  device->m_sdlDevice = OpenSdlOutput(device->m_core.get(), &device->m_driver);
  if (device->m_sdlDevice == 0) return nullptr;
  return device;
}

Device::~Device() {
  // Closing stops the callback, which holds a raw pointer to the core, before the members are
  // destroyed.
  if (m_sdlDevice) {
    SDL_CloseAudioDevice(m_sdlDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

Status Device::CreateBuffer(const BufferDesc& desc, std::unique_ptr<Buffer>* out) {
  if (!out || !ValidFormat(desc.format)) return Status::kInvalidParam;
  if ((desc.flags & kCapsCtrl3D) && desc.format.channels != 1) return Status::kInvalidParam;
  BufferDesc d = desc;
  // Trimmed before the size checks, so a request smaller than one frame becomes 0 and is refused.
  d.bytes -= d.bytes % d.format.blockAlign;
  if (d.bytes == 0 || d.bytes > kMaxBufferBytes) return Status::kInvalidParam;
  auto group = std::make_shared<BufferGroup>();
  // Unsigned 8-bit samples rest at the middle of their range, 0x80, not at 0.
  uint8_t silence = d.format.bitsPerSample == 8 ? 0x80 : 0;
  group->bytes.assign(d.bytes, silence);
  std::unique_ptr<Buffer> buffer(new Buffer(m_core, std::move(group), d));
  {
    // The block ends before *out is assigned, because a buffer already held there is destroyed
    // then and its destructor takes the list lock.
    std::lock_guard<std::mutex> list(m_core->listMutex);
    m_core->buffers.push_back(buffer.get());
  }
  *out = std::move(buffer);
  return Status::kOk;
}

Status Device::DuplicateBuffer(const Buffer& source, std::unique_ptr<Buffer>* out) {
  if (!out || source.m_core != m_core) return Status::kInvalidParam;
  std::unique_ptr<Buffer> buffer(new Buffer(m_core, source.m_group, source.m_desc));
  {
    // Released before the list lock is taken, to keep the lock order. The duplicate is registered
    // only once its controls are complete, so no pass mixes it half set up.
    std::lock_guard<std::mutex> lock(source.m_group->mutex);
    buffer->m_playFrames = source.m_playFrames;
    buffer->m_volume = source.m_volume;
    buffer->m_pan = source.m_pan;
    buffer->m_frequency = source.m_frequency;
    buffer->m_3d = source.m_3d;
  }
  {
    std::lock_guard<std::mutex> list(m_core->listMutex);
    m_core->buffers.push_back(buffer.get());
  }
  *out = std::move(buffer);
  return Status::kOk;
}

void Device::SetListener(const ListenerParams& params) {
  std::lock_guard<std::mutex> list(m_core->listMutex);
  m_core->listener = params;
}

ListenerParams Device::GetListener() const {
  std::lock_guard<std::mutex> list(m_core->listMutex);
  return m_core->listener;
}

void Device::Pull(int16_t* out, size_t frames) { m_core->Mix(out, frames); }

}  // namespace snd

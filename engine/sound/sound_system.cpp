// The sound module's state, start-up and shut-down, loading and freeing slots,
// playback control, volume, speed and positions.
#include "engine/sound/sound_system.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "engine/sound/sound_decoders.h"
#include "engine/sound/sound_internal.h"
#include "engine/limits.h"
#include "engine/sound/sound_decoder_state.h"
#include "engine/util/trace.h"
#include "platform/os/clock.h"
#include "platform/os/crit_sec.h"
#include "platform/sound/device.h"
#include "platform/sound/sound_limits.h"

// Loads sounds into numbered slots and plays, pauses, seeks and measures them through the mixer's
// buffers. Loading picks a source by file name, fills a ring of about one second and decides
// whether the sound fits in it or must be streamed; a background thread then refills streamed
// rings half by half. The public slot calls take SoundLock before touching slot state, which the
// thread shares, while the helpers ending in Locked expect the caller to have done so. Start-up
// must come before loading, since buffers are created from the device.
CCritSec SoundLock("SoundLock");

// [SECTION] Module state
namespace {

struct SoundModule {
  // A program can end through exit() without shutting the module down (the
  // display connection is lost and the window system ends the process); the
  // streaming thread is stopped here then, before the slots and the device go.
  ~SoundModule() {
    stop = true;
    if (thread.joinable()) thread.join();
  }

  // Declared before the slots, so it is destroyed after them: members go in reverse order, and the
  // slots' buffers came from this device.
  std::unique_ptr<snd::Device> device;
  std::thread thread;
  // Atomic because the streaming thread reads it while another thread sets it. It is looked at
  // once per pass, so a join can last for the rest of a pass and its sleep.
  std::atomic<bool> stop{false};
  bool manualForTesting = false;
  SoundSlot slots[kSoundSlotCount];
};

SoundModule& Module() {
  static SoundModule module;
  return module;
}

void SoundStreamThread() {
  // The period is kept with the os layer's millisecond sleeps; nothing needs the
  // system timer raised as on the old platform.
  SoundModule& m = Module();
  while (!m.stop.load()) {
    uint32_t start = os::TimeGetTime();
    RunSoundStreamPass();
    uint32_t spent = os::TimeGetTime() - start;
    // The time a pass took is taken off the period, capped so that the unsigned subtraction cannot
    // wrap. A pass that used up the whole period gives 0 and the next one starts without a sleep.
    uint32_t wait = kSoundStreamPeriodMs - std::min(spent, kSoundStreamPeriodMs);
    if (wait >= 1 && wait < kSoundStreamPeriodMs) os::Sleep(wait);
    else if (wait == kSoundStreamPeriodMs) os::Sleep(wait - 1);
  }
}

// The slot, when the number is valid and the slot holds buffers.
SoundSlot* SlotWithBuffers(short slot) {
  if (!IsValidSoundSlot(slot)) return nullptr;
  SoundSlot& s = SoundSlotAt(slot);
  return s.buffers.empty() ? nullptr : &s;
}

}  // namespace

// Reads the flag the playback calls remember, not the state of the mixer; IsSoundPlaying asks the
// buffers themselves.
bool GetSoundPlayingFlag(int slot) {
  if (!IsValidSoundSlot(slot)) return false;
  CCritSecLock lock(&SoundLock);
  return SoundSlotAt(slot).playing == 1;
}

SoundSlot::SoundSlot() = default;
SoundSlot::~SoundSlot() = default;

// Indexes without a range check, so a number from outside must pass IsValidSoundSlot first.
SoundSlot& SoundSlotAt(int slot) { return Module().slots[slot]; }
bool IsValidSoundSlot(int slot) { return slot >= 0 && slot < kSoundSlotCount; }
snd::Device* SoundDevice() { return Module().device.get(); }

// Takes effect at the next InitSoundSystem, which then opens a headless device and starts no
// thread. Streamed slots are refilled in that mode only when something calls RunSoundStreamPass.
void SetSoundManualModeForTesting(bool on) { Module().manualForTesting = on; }
snd::Device* GetSoundDevice() { return SoundDevice(); }
snd::Device* GetSoundDeviceForTesting() { return SoundDevice(); }

// [SECTION] Shared steps
HRESULT ToHr(snd::Status status) {
  // Callers OR these results together over several buffers. S_OK is zero, so one failure makes the
  // sum differ from it, but two different failures blend: 0x80070057 and 0x8878001E give
  // 0x887F005F. Compare such a sum with S_OK only.
  switch (status) {
    case snd::Status::kOk: return S_OK;
    case snd::Status::kInvalidParam: return E_INVALIDARG;
    case snd::Status::kControlUnavailable: return kSoundErrControlUnavailable;
    case snd::Status::kFailed: break;
  }
  return E_FAIL;
}

uint32_t SoundMsToBytes(const snd::WaveFormat& f, uint32_t ms) {
  // Computed in 64 bits, as the product outgrows 32 bits within seconds of sound. For 16-bit mono
  // at 22,050 Hz, 10 ms come to 441 bytes, which the frame rounding below cuts to 440.
  uint64_t bytes = uint64_t(f.channels) * f.samplesPerSec * (f.bitsPerSample / 8) * ms / 1000;
  // Whole frames only: a rate such as 22,050 Hz would otherwise put odd offsets
  // between the channels.
  if (f.blockAlign) bytes -= bytes % f.blockAlign;
  return uint32_t(std::min<uint64_t>(bytes, 0xFFFFFFFFu));
}

uint32_t SoundBytesToMs(const snd::WaveFormat& f, uint64_t bytes) {
  uint64_t rate = uint64_t(f.samplesPerSec) * f.channels * (f.bitsPerSample / 8);
  return rate ? uint32_t(bytes * 1000 / rate) : 0;
}

// Rounded down to a whole frame, so the second half can be the longer one. A ring of 44,100 bytes
// with 4-byte frames splits at 22,048 and leaves 22,052, which is why RefillSlot sizes the second
// half as the remainder.
uint32_t SoundHalfBytes(const SoundSlot& slot) {
  uint32_t align = std::max<uint32_t>(slot.waveFormat.blockAlign, 1);
  return slot.bufferDesc.bytes / 2 / align * align;
}

// [SECTION] Start-up and shut-down
HRESULT InitSoundSystem(void* mainWindow) {
  SoundModule& m = Module();
  // A module left running from before is taken down first (its thread would
  // otherwise outlive the slots it refills).
  m.stop = true;
  // SoundLock must not be held here: the thread takes it in its pass, and a join made under the
  // lock would wait for a thread that waits for the lock.
  if (m.thread.joinable()) m.thread.join();
  for (SoundSlot& s : m.slots) FreeSlotLocked(s);
  m.device.reset();
  m.device = snd::Device::Open(m.manualForTesting ? snd::Device::Output::kHeadless
                                                  : snd::Device::Output::kAudioDevice);
  if (!m.device) return E_FAIL;
  snd::ListenerParams listener;
  m.device->SetListener(listener);
  m.stop = false;
  // Started last, when the slots are empty and the device is in place.
  if (!m.manualForTesting) m.thread = std::thread(SoundStreamThread);
  return S_OK;
}

void ShutdownSoundSystem() {
  SoundModule& m = Module();
  m.stop = true;
  // The thread goes first, then the slots, then the device, so that no refill meets a buffer being
  // freed and no buffer outlives its device.
  if (m.thread.joinable()) m.thread.join();
  for (SoundSlot& s : m.slots) FreeSlotLocked(s);
  m.device.reset();
}

// [SECTION] Loading and freeing
HRESULT StopSlotLocked(SoundSlot& s) {
  if (s.buffers.empty()) return E_FAIL;
  HRESULT hr = S_OK;
  for (auto& b : s.buffers) hr |= ToHr(b->Stop());
  s.playing = 0;
  // Forgets a pause, so the next play does not jump back to the paused position.
  s.resumePending = 0;
  return hr;
}

// Also works on an empty or half-loaded slot, which lets LoadSoundSlot use it both to clear the
// old sound and to undo a load that failed midway.
void FreeSlotLocked(SoundSlot& s) {
  if (!s.buffers.empty()) StopSlotLocked(s);
  s.buffers.clear();
  s.bufferCount = 0;
  s.params3D.clear();
  if (s.dataReader.IsOpen()) CloseWaveReader(s);
  CloseDecodedSource(s);
  s.loaded = 0;
  s.playing = 0;
  s.resumePending = 0;
  s.totalBytes = 0;
  s.streamed = 0;
  s.bytesRead = 0;
  s.endMarked = false;
  s.halves[0] = s.halves[1] = SoundRegionMap{};
}

HRESULT FreeSoundSlot(short slot) {
  if (!IsValidSoundSlot(slot)) return E_FAIL;
  CCritSecLock lock(&SoundLock);
  FreeSlotLocked(SoundSlotAt(slot));
  return S_OK;
}

namespace {

// Only the path is lowered, so ext must be given in lower case.
bool EndsWithNoCase(const char* path, const char* ext) {
  size_t n = std::strlen(path), e = std::strlen(ext);
  if (n < e) return false;
  for (size_t i = 0; i < e; ++i) {
    char c = path[n - e + i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != ext[i]) return false;
  }
  return true;
}

HRESULT OpenSource(const char* path, const void* memory, uint32_t memorySize, SoundSlot& s) {
  bool named = path && *path;
  // The extension decides before the memory block does: with a name ending in .ogg or .mp3 the
  // block is not used, and it is read as WAV data under other names or none.
  if (named && EndsWithNoCase(path, ".ogg")) return OpenOggSource(path, s);
  if (named && EndsWithNoCase(path, ".mp3")) return OpenMp3Source(path, s);
  if (memory) return OpenWaveMemory(memory, memorySize, s);
  return OpenWaveSource(path, s);
}

// First fill of buffer 0 from the start of the data; the rest of the buffer
// holds silence. Returns the bytes placed.
HRESULT InitialFill(SoundSlot& s, uint32_t* placed) {
  *placed = 0;
  // Rewinds only within the data now open. For a decoded source that is the chunk LoadSoundSlot
  // has just decoded; RewindSource would seek the decoder and close that chunk.
  if (RewindWaveData(s) != S_OK) return E_FAIL;
  s.bytesRead = 0;
  snd::Buffer& b = *s.buffers[0];
  b.SetCurrentPosition(0);
  void* p1 = nullptr;
  uint32_t n1 = 0;
  if (b.Lock(0, 0, true, &p1, &n1, nullptr, nullptr) != snd::Status::kOk) return E_FAIL;
  auto* dst = static_cast<uint8_t*>(p1);
  uint32_t got = 0;
  HRESULT hr = ReadSourceData(s, dst, n1, &got);
  std::memset(dst + got, s.waveFormat.bitsPerSample == 8 ? 0x80 : 0, n1 - got);
  b.Unlock(p1, n1, nullptr, 0);
  *placed = got;
  uint32_t half = SoundHalfBytes(s);
  // Notes which sound bytes each half holds, for SlotBytePosition. With halves of 22,050 bytes and
  // 30,000 bytes read, the first half maps 22,050 bytes from 0 and the second 7,950 bytes from
  // 22,050, with silence behind.
  s.halves[0] = {0, std::min(got, half), 0, false};
  s.halves[1] = {half, got > half ? got - half : 0, 0, false};
  return hr;
}

}  // namespace

HRESULT LoadSoundSlot(const char* path, short slot, int is3D, uint32_t bufferCount, const void* memory,
                      uint32_t memorySize) {
  if (!IsValidSoundSlot(slot) || (!(path && *path) && !memory)) return E_FAIL;
  CCritSecLock lock(&SoundLock);
  SoundSlot& s = SoundSlotAt(slot);
  // The old sound goes before the new one is tried, so a failed load leaves the slot empty.
  FreeSlotLocked(s);
  snd::Device* device = SoundDevice();
  if (!device) return E_FAIL;
  uint32_t flags = is3D ? (snd::kCapsCtrl3D | snd::kCapsStickyFocus | snd::kCapsGetCurrentPosition2)
                        : (snd::kCapsCtrlFrequency | snd::kCapsCtrlVolume | snd::kCapsGlobalFocus |
                           snd::kCapsGetCurrentPosition2 | snd::kCapsLocDefer);
  if (bufferCount == 0) bufferCount = 1;
  auto fail = [&]() {
    FreeSlotLocked(s);
    return E_FAIL;
  };
  if (OpenSource(path, memory, memorySize, s) != S_OK) return fail();
  if (is3D && (s.waveFormat.formatTag != snd::kFormatPcm || s.waveFormat.channels > 1)) return fail();
  s.bufferDesc.flags = flags;
  // One second of sound, which serves as the whole buffer of a short sound and as the ring of a
  // long one.
  s.bufferDesc.bytes = s.waveFormat.avgBytesPerSec;
  s.bufferDesc.format = s.waveFormat;
  s.bufferDesc.format.extraSize = 0;
  std::unique_ptr<snd::Buffer> first;
  if (device->CreateBuffer(s.bufferDesc, &first) != snd::Status::kOk) return fail();
  // The sizes used from here on come from the buffer as created, not from the request.
  s.bufferDesc = first->Desc();
  s.buffers.push_back(std::move(first));
  for (uint32_t i = 1; i < bufferCount; ++i) {
    std::unique_ptr<snd::Buffer> dup;
    if (device->DuplicateBuffer(*s.buffers[0], &dup) != snd::Status::kOk) return fail();
    s.buffers.push_back(std::move(dup));
  }
  s.bufferCount = bufferCount;
  if (s.fromWav) {
    s.totalBytes = s.dataChunk.size;
  } else {
    // InitialFill reads from an open wave image, so a decoded source must have a buffer's worth
    // decoded first.
    if (!DecodeSourceChunk(s, s.bufferDesc.bytes)) return fail();
    int64_t samples = DecodedSourceTotalSamples(s);
    uint64_t total = uint64_t(s.waveFormat.bitsPerSample / 8) * s.waveFormat.channels * uint64_t(std::max<int64_t>(samples, 0));
    // A negative count means the source has no usable length, as when an Ogg file's first link is
    // refused. A total beyond 32 bits would not fit totalBytes.
    if (samples < 0 || total > 0xFFFFFFFFu) return fail();
    s.totalBytes = uint32_t(total);
  }
  uint32_t placed = 0;
  if (InitialFill(s, &placed) != S_OK) return fail();
  if (is3D) {
    s.params3D.assign(bufferCount, snd::Buffer3DParams{});
    for (uint32_t i = 0; i < bufferCount; ++i) {
      snd::Buffer3DParams& p = s.params3D[i];
      if (s.buffers[i]->Get3DParams(&p) != snd::Status::kOk) return fail();
      p.mode = snd::Mode3D::kHeadRelative;
      if (s.buffers[i]->Set3DParams(p) != snd::Status::kOk) return fail();
    }
  }
  s.is3D = is3D ? 1 : 0;
  // A first fill that reaches the end of the buffer marks the sound as streamed, even if nothing
  // is left to read. With a buffer of 176,400 bytes, a sound of 88,200 stays static and one of
  // 176,400 streams.
  s.streamed = placed >= s.bufferDesc.bytes ? 1 : 0;
  if (!s.streamed && s.totalBytes > 0) {
    // A short sound plays (and loops) its own length, not the whole second.
    for (auto& b : s.buffers) b->SetPlayLength(std::min(s.totalBytes, placed));
  }
  s.loaded = 1;
  // Both halves are fresh, so half 0 is the first to be refilled, once the cursor has moved into
  // the second half.
  s.nextHalf = 0;
  s.endMarked = false;
  return S_OK;
}

// [SECTION] Playback
HRESULT PlaySoundSlot(short slot, uint32_t priority, uint32_t flags) {
  if (!IsValidSoundSlot(slot)) return E_FAIL;
  CCritSecLock lock(&SoundLock);
  SoundSlot& s = SoundSlotAt(slot);
  if (!s.loaded || s.buffers.empty()) return E_FAIL;
  snd::Buffer& b = *s.buffers[0];
  uint32_t status = 0;
  HRESULT hr = ToHr(b.GetStatus(&status));
  if (hr != S_OK) return hr;
  bool busy = (status & (snd::kStatusPlaying | snd::kStatusLooping)) != 0;
  // Set before any seek below, because FillRegion reads the looping flag from here to choose
  // between wrapping to the start and marking the end.
  s.playFlags = flags;
  if (s.totalBytes == 0) {
    // A sound of no length starts and ends at once: its buffer holds nothing
    // but silence, which must not read as a second of playing.
    for (auto& each : s.buffers) each->Stop();
    s.playing = 0;
    s.resumePending = 0;
    return S_OK;
  }
  if (s.resumePending) {
    SeekSlotLocked(s, s.resumePosition);
  } else if (s.streamed && !busy && s.endMarked) {
    // A stream that has played to its end starts again from the beginning,
    // as a finished static sound does.
    uint32_t pos = 0;
    if (SlotBytePosition(s, &pos) == S_OK && pos >= s.totalBytes) SeekSlotLocked(s, 0);
  }
  if (!s.streamed) {
    hr = ToHr(b.Play((flags & DSBPLAY_LOOPING) != 0));
  } else if (busy) {
    // The ring keeps running undisturbed; later refills pick up the new flags.
    hr = S_OK;
  } else {
    hr = ToHr(b.Play(true));  // a streamed buffer always runs as a ring
  }
  b.GetStatus(&status);
  s.playing = (status & (snd::kStatusPlaying | snd::kStatusLooping)) ? 1 : 0;
  s.resumePending = 0;
  return hr;
}

HRESULT StopSoundSlot(short slot) {
  if (!IsValidSoundSlot(slot)) return E_FAIL;
  CCritSecLock lock(&SoundLock);
  return StopSlotLocked(SoundSlotAt(slot));
}

HRESULT PauseSoundSlot(short slot) {
  if (!IsValidSoundSlot(slot)) return E_FAIL;
  CCritSecLock lock(&SoundLock);
  SoundSlot* s = SlotWithBuffers(slot);
  if (!s) return E_FAIL;
  uint32_t bytes = 0;
  // Read before the buffers are stopped, so the position is the one reached while playing.
  HRESULT hr = SlotBytePosition(*s, &bytes);
  for (auto& b : s->buffers) hr |= ToHr(b->Stop());
  s->playing = 0;
  s->resumePending = 1;
  // Kept in milliseconds, which the seek on resume rounds down to a multiple of ten: a pause at
  // 1,234 ms resumes from 1,230.
  s->resumePosition = SoundBytesToMs(s->waveFormat, bytes);
  return hr;
}

// [SECTION] Volume, speed and frequency
HRESULT SetSoundVolume(short slot, float volume) {
  if (!IsValidSoundSlot(slot)) return E_FAIL;
  CCritSecLock lock(&SoundLock);
  SoundSlot* s = SlotWithBuffers(slot);
  if (!s) return E_FAIL;
  // NaN is caught first because clamp would let it through.
  float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  int32_t att = kSoundVolumeSilent;
  if (v > kSoundVolumeFloor) {
    // Each halving of the volume takes off 600: 1.0 gives 0, 0.5 gives -600 and 0.25 gives -1,200.
    // Values at or below the floor skip the logarithm and get the silent setting.
    att = int32_t(100.0f * -6.0f * std::log(v) / std::log(0.5f));
    att = std::clamp(att, kSoundVolumeSilent, 0);
  }
  HRESULT hr = S_OK;
  for (auto& b : s->buffers) hr |= ToHr(b->SetVolume(att));
  return hr;
}

HRESULT SetSoundSpeed(short slot, double ratio) {
  // Written as a negated comparison so that NaN is refused along with negative ratios.
  if (!(ratio >= 0.0) || !IsValidSoundSlot(slot)) return E_FAIL;
  CCritSecLock lock(&SoundLock);
  SoundSlot* s = SlotWithBuffers(slot);
  if (!s) return E_FAIL;
  HRESULT hr = S_OK;
  for (auto& b : s->buffers) {
    // Back to the original rate first, so that the ratio applies to it and repeated calls do not
    // add up: 1.5 on a 44,100 Hz sound asks for 66,150 Hz each time, before the clamp.
    hr |= ToHr(b->SetFrequency(snd::kFrequencyOriginal));
    uint32_t original = 0;
    hr |= ToHr(b->GetFrequency(&original));
    double hz = std::clamp(std::trunc(original * ratio), double(kSoundMinFrequency), double(kSoundMaxFrequency));
    hr |= ToHr(b->SetFrequency(uint32_t(hz)));
  }
  return hr;
}

HRESULT SetSoundFrequency(short slot, uint32_t hz) {
  // An out-of-range frequency is refused here, whereas SetSoundSpeed clamps its result into the
  // range.
  if (!IsValidSoundSlot(slot) || hz < kSoundMinFrequency || hz > kSoundMaxFrequency) return E_FAIL;
  CCritSecLock lock(&SoundLock);
  SoundSlot* s = SlotWithBuffers(slot);
  if (!s) return E_FAIL;
  HRESULT hr = S_OK;
  for (auto& b : s->buffers) hr |= ToHr(b->SetFrequency(hz));
  return hr;
}

// [SECTION] Seeking and positions
HRESULT SeekSlotLocked(SoundSlot& s, uint32_t ms) {
  if (s.buffers.empty()) return E_FAIL;
  ms = ms / 10 * 10;
  uint32_t offset = SoundMsToBytes(s.waveFormat, ms);
  HRESULT hr = S_OK;
  if (!s.streamed) {
    for (auto& b : s.buffers) hr |= ToHr(b->SetCurrentPosition(offset));
    return hr;
  }
  // Refused before anything is stopped or moved, so the stream plays on as it was. The exact end
  // is allowed; the fill then finds no data and wraps or marks the end.
  if (offset > s.totalBytes) return E_INVALIDARG;
  // Must be asked before the stop below, which changes the status it looks at.
  bool wasStreaming = IsActivelyStreaming(s);
  snd::Buffer& b = *s.buffers[0];
  if (wasStreaming) b.Stop();
  if (IsDecodedSource(s)) {
    if (SeekDecodedSource(s, double(offset) / s.waveFormat.avgBytesPerSec) != S_OK) return E_FAIL;
    // The open chunk belongs to the old position; FillRegion decodes a new one from the new place.
    CloseWaveReader(s);
  } else if (!s.dataReader.Seek(s.dataChunk.dataOffset + offset)) {
    // The data of a WAV source start where its data chunk starts.
    return E_FAIL;
  }
  // FillRegion takes the region's start from bytesRead, so the reported position depends on this
  // being set first. With endMarked still set it would write nothing but silence.
  s.bytesRead = offset;
  s.endMarked = false;
  b.SetCurrentPosition(0);
  if ((hr = FillRegion(s, 0, s.bufferDesc.bytes)) != S_OK) return hr;
  // The whole ring was refilled from the new position, so the half order starts over as after a
  // load.
  s.nextHalf = 0;
  for (size_t i = 1; i < s.buffers.size(); ++i) s.buffers[i]->SetCurrentPosition(0);
  if (wasStreaming) hr = ToHr(b.Play(true));
  return hr;
}

HRESULT SetSoundTime(short slot, uint32_t ms) {
  if (!IsValidSoundSlot(slot)) return E_FAIL;
  CCritSecLock lock(&SoundLock);
  return SeekSlotLocked(SoundSlotAt(slot), ms);
}

HRESULT GetSoundPosition(short slot, uint32_t* ms) {
  if (!IsValidSoundSlot(slot) || !ms) return E_FAIL;
  CCritSecLock lock(&SoundLock);
  SoundSlot* s = SlotWithBuffers(slot);
  if (!s) return E_FAIL;
  uint32_t bytes = 0;
  // For a streamed sound this is the place in the sound, not in the ring, and does not pass the
  // sound's length.
  HRESULT hr = SlotBytePosition(*s, &bytes);
  if (hr != S_OK) return hr;
  *ms = SoundBytesToMs(s->waveFormat, bytes);
  return S_OK;
}

uint32_t GetSoundLength(short slot) {
  if (!IsValidSoundSlot(slot)) return 0;
  CCritSecLock lock(&SoundLock);
  SoundSlot& s = SoundSlotAt(slot);
  return s.loaded ? SoundBytesToMs(s.waveFormat, s.totalBytes) : 0;
}

HRESULT GetSoundStatus(short slot, uint32_t* status) {
  if (!IsValidSoundSlot(slot) || !status) return E_FAIL;
  CCritSecLock lock(&SoundLock);
  SoundSlot* s = SlotWithBuffers(slot);
  if (!s) return E_FAIL;
  uint32_t all = 0;
  HRESULT hr = S_OK;
  // The flags of all the slot's buffers are merged, so the slot counts as playing while at least
  // one of them does.
  for (auto& b : s->buffers) {
    uint32_t one = 0;
    hr |= ToHr(b->GetStatus(&one));
    all |= one;
  }
  *status = (all & snd::kStatusPlaying ? DSBSTATUS_PLAYING : 0) | (all & snd::kStatusLooping ? DSBSTATUS_LOOPING : 0);
  return hr;
}

bool IsSoundPlaying(short slot) {
  uint32_t status = 0;
  return GetSoundStatus(slot, &status) == S_OK && (status & DSBSTATUS_PLAYING);
}

uint32_t GetSoundLoopFlag(short slot) {
  if (!IsValidSoundSlot(slot)) return 0;
  CCritSecLock lock(&SoundLock);
  // The flags given to the last play. A streamed buffer is run as a ring even for a sound that
  // does not loop, so its looping status cannot tell what was asked for.
  return SoundSlotAt(slot).playFlags;
}

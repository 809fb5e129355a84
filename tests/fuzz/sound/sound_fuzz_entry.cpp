#include "tests/fuzz/sound/sound_fuzz_entry.h"

#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "engine/sound/sound_decoders.h"
#include "engine/sound/sound_slot.h"
#include "engine/sound/sound_system.h"
#include "platform/math/math.h"
#include "platform/sound/device.h"

namespace {

// Each decoded source gives at most this many bytes a pass: a few frames'
// worth, so that an input costs about a millisecond however long its sound.
constexpr uint32_t kChunkBytes = 8192;
constexpr int kChunksPerPass = 3;

// The module is started once, headless and without its thread; inputs then
// cost no device work beyond the mixing they ask for.
void EnsureStarted() {
  static bool started = [] {
    SetSoundManualModeForTesting(true);
    return InitSoundSystem(nullptr) == S_OK;
  }();
  (void)started;
}

void Mix(size_t frames) {
  static std::vector<int16_t> out;
  out.resize(frames * 2);
  GetSoundDeviceForTesting()->Pull(out.data(), frames);
  RunSoundStreamPass();
}

// A WAV image from memory in a plain slot and a 3D slot: played, mixed a
// little, sought and played on.
void FuzzWave(const uint8_t* data, size_t size) {
  EnsureStarted();
  if (LoadSoundSlot(nullptr, 0, 0, 1, data, uint32_t(size)) == S_OK) {
    PlaySoundSlot(0, 0, DSBPLAY_LOOPING);
    Mix(2205);
    SetSoundTime(0, 20);
    SetSoundSpeed(0, 1.5);
    Mix(2205);
    uint32_t ms = 0;
    GetSoundPosition(0, &ms);
  }
  FreeSoundSlot(0);
  if (LoadSoundSlot(nullptr, 1, 1, 2, data, uint32_t(size)) == S_OK) {
    d3dx::Vector3 at{30, 0, 40}, moving{1, 0, 0};
    PlaySoundSlot3D(1, &at, &moving, 0, 1, 1);
    PlaySoundSlot3D(1, &at, nullptr, 0, 0, 1);
    Mix(2205);
    SetSound3DPosition(1, &moving, nullptr);
    Mix(1024);
  }
  FreeSoundSlot(1);
}

// An Ogg or MP3 stream from memory, through the decoded-source interface
// alone: decoded a few chunks from the start, sought, decoded again.
void FuzzDecoded(SoundFuzzKind kind, const uint8_t* data, size_t size) {
  SoundSlot slot;
  std::vector<uint8_t> bytes(data, data + size);
  HRESULT hr = kind == SoundFuzzKind::kOgg ? OpenOggMemorySource(std::move(bytes), slot)
                                           : OpenMp3Memory(std::move(bytes), slot);
  if (hr != S_OK) return;
  volatile int64_t total = DecodedSourceTotalSamples(slot);
  (void)total;
  for (double seconds : {0.0, 0.05, 0.0}) {
    if (SeekDecodedSource(slot, seconds) != S_OK) break;
    for (int i = 0; i < kChunksPerPass; ++i) {
      if (!DecodeSourceChunk(slot, kChunkBytes) || slot.dataChunk.size == 0 || DecodedSourceFailed(slot)) break;
    }
  }
  CloseWaveReader(slot);
  CloseDecodedSource(slot);
}

}  // namespace

void FuzzSoundFile(SoundFuzzKind kind, const uint8_t* data, size_t size) {
  // The decoder's complaints about every broken frame would cost more than
  // the decoding.
  static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
  (void)quiet;
  if (kind == SoundFuzzKind::kWav) {
    FuzzWave(data, size);
  } else {
    FuzzDecoded(kind, data, size);
  }
}

#include "tests/fuzz/sound/sound_fuzz_entry.h"

#include <cstring>
#include <vector>

#include <ogg/ogg.h>

extern "C" {
#include <libavutil/log.h>
}

#include "engine/sound/sound_decoders.h"
#include "engine/sound/sound_slot.h"
#include "engine/sound/sound_system.h"
#include "platform/math/math.h"
#include "platform/sound/device.h"
#include "tests/fuzz/scratch_app_folder.h"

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

// Decodes at most a few chunks from where the source stands; false once it
// has ended or failed.
bool DecodeChunks(SoundSlot& slot) {
  for (int i = 0; i < kChunksPerPass; ++i) {
    if (!DecodeSourceChunk(slot, kChunkBytes) || slot.dataChunk.size == 0 || DecodedSourceFailed(slot)) return false;
  }
  return true;
}

// An Ogg or MP3 stream from memory, through the decoded-source interface
// alone: decoded a few chunks from the start, sought (into the stream and
// just before, at and past its end, where the positions follow the last
// granules), decoded again, and read on from the start once its end is
// reached, as a looping sound does.
void FuzzDecoded(SoundFuzzKind kind, const uint8_t* data, size_t size) {
  SoundSlot slot;
  std::vector<uint8_t> bytes(data, data + size);
  HRESULT hr = kind == SoundFuzzKind::kOgg ? OpenOggMemorySource(std::move(bytes), slot)
                                           : OpenMp3Memory(std::move(bytes), slot);
  if (hr != S_OK) return;
  const int64_t total = DecodedSourceTotalSamples(slot);
  const double rate = slot.waveFormat.samplesPerSec ? double(slot.waveFormat.samplesPerSec) : 1.0;
  const double length = total > 0 ? double(total) / rate : 0.0;
  for (double seconds : {0.0, 0.05, length / 2, length - 0.01, length, length + 1, 0.0}) {
    if (SeekDecodedSource(slot, seconds) != S_OK) continue;
    if (DecodeChunks(slot) || DecodedSourceFailed(slot)) continue;
    // At the end: the loop goes on from the start.
    if (SeekDecodedSource(slot, 0.0) == S_OK) DecodeChunks(slot);
  }
  CloseWaveReader(slot);
  CloseDecodedSource(slot);
}

// An Ogg file as a sound loaded by name into a slot: played looping from just
// before its end, so that the stream's refills read the end, go back to the
// start and read on in the same region; then sought into it and played on.
void FuzzOggSlot(const uint8_t* data, size_t size) {
  static const fuzzsupport::ScratchAppFolder folder("sound-ogg");
  EnsureStarted();
  if (!folder.Put("data/fuzz.ogg", data, size)) return;
  constexpr short kSlot = 2;
  if (LoadSoundSlot("data/fuzz.ogg", kSlot, 0, 1, nullptr, 0) == S_OK) {
    const uint32_t length = GetSoundLength(kSlot);
    PlaySoundSlot(kSlot, 0, DSBPLAY_LOOPING);
    SetSoundTime(kSlot, length > 30 ? length - 30 : 0);
    // The ring holds a second: each half a second of mixing refills a half.
    for (int i = 0; i < 3; ++i) Mix(22050);
    SetSoundTime(kSlot, length / 3);
    Mix(22050);
    uint32_t ms = 0;
    GetSoundPosition(kSlot, &ms);
  }
  FreeSoundSlot(kSlot);
}

// Sets the checksum of every whole page the bytes hold, so that what a
// mutation changes inside a page reaches the code behind the page checks
// (the framing refuses a page whose checksum is wrong). True when a checksum
// changed.
bool SetOggChecksums(std::vector<uint8_t>& bytes) {
  bool changed = false;
  for (size_t at = 0; at + 27 <= bytes.size();) {
    uint8_t* p = bytes.data() + at;
    if (std::memcmp(p, "OggS", 4) != 0) {
      ++at;
      continue;
    }
    const size_t headerBytes = 27 + size_t(p[26]);
    size_t bodyBytes = 0;
    for (size_t i = 27; i < headerBytes && at + i < bytes.size(); ++i) bodyBytes += p[i];
    if (at + headerBytes + bodyBytes > bytes.size()) {
      ++at;
      continue;
    }
    const uint8_t before[4] = {p[22], p[23], p[24], p[25]};
    ogg_page page{p, long(headerBytes), p + headerBytes, long(bodyBytes)};
    ogg_page_checksum_set(&page);
    changed = changed || std::memcmp(before, p + 22, 4) != 0;
    at += headerBytes + bodyBytes;
  }
  return changed;
}

void FuzzOgg(const uint8_t* data, size_t size) {
  FuzzDecoded(SoundFuzzKind::kOgg, data, size);
  FuzzOggSlot(data, size);
  // Once more with its pages' checksums set, unless they were all right.
  std::vector<uint8_t> fixed(data, data + size);
  if (SetOggChecksums(fixed)) {
    FuzzDecoded(SoundFuzzKind::kOgg, fixed.data(), fixed.size());
    FuzzOggSlot(fixed.data(), fixed.size());
  }
}

}  // namespace

void FuzzSoundFile(SoundFuzzKind kind, const uint8_t* data, size_t size) {
  // The decoder's complaints about every broken frame would cost more than
  // the decoding.
  static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
  (void)quiet;
  if (kind == SoundFuzzKind::kWav) {
    FuzzWave(data, size);
  } else if (kind == SoundFuzzKind::kOgg) {
    FuzzOgg(data, size);
  } else {
    FuzzDecoded(kind, data, size);
  }
}

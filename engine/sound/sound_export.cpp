// The level at the play cursor and the WAV exports.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/sound/sound_data_file.h"
#include "engine/sound/sound_decoders.h"
#include "engine/sound/sound_internal.h"
#include "engine/limits.h"
#include "engine/sound/sound_system.h"
#include "platform/os/crit_sec.h"
#include "platform/sound/device.h"
#include "platform/sound/riff.h"

namespace {

// Unsigned 8-bit samples centre on 128 and reach one step further down than up, so each side has
// its own divisor: 255 gives 1 and 0 gives -1.
float Level8(uint8_t b) {
  if (b > 128) return (b - 128) / 127.0f;
  if (b < 128) return (b - 128) / 128.0f;
  return 0.0f;
}

// Builds the sample from its two little-endian bytes, so neither alignment nor the host's byte
// order matters. 32767 gives 1 and -32768 gives -1.
float Level16(const uint8_t* p) {
  int16_t v = int16_t(uint16_t(p[0] | p[1] << 8));
  if (v > 0) return v / 32767.0f;
  if (v < 0) return v / 32768.0f;
  return 0.0f;
}

}  // namespace

// Returns the signed sample under buffer 0's play cursor, not a peak or a mean over time. Stereo
// channels are averaged, so opposite values cancel out. A slot that is not playing gives 0.
float GetSoundLevel(short slot) {
  if (!IsValidSoundSlot(slot)) return 0.0f;
  CCritSecLock lock(&SoundLock);
  SoundSlot& s = SoundSlotAt(slot);
  if (s.playing != 1 || s.buffers.empty()) return 0.0f;
  snd::Buffer& b = *s.buffers[0];
  void* p1 = nullptr;
  uint32_t n1 = 0;
  if (b.Lock(0, 0, true, &p1, &n1, nullptr, nullptr) != snd::Status::kOk) return 0.0f;
  uint32_t cursor = 0;
  b.GetCurrentPosition(&cursor, nullptr);
  const auto* d = static_cast<const uint8_t*>(p1);
  const snd::WaveFormat& f = s.waveFormat;
  float level = 0.0f;
  // A frame that would run past the locked bytes is not read, and the level stays 0.
  if (cursor + f.blockAlign <= n1) {
    const uint8_t* p = d + cursor;
    if (f.bitsPerSample == 8) level = f.channels == 1 ? Level8(p[0]) : f.channels == 2 ? (Level8(p[0]) + Level8(p[1])) / 2 : 0;
    if (f.bitsPerSample == 16) level = f.channels == 1 ? Level16(p) : f.channels == 2 ? (Level16(p) + Level16(p + 2)) / 2 : 0;
  }
  b.Unlock(p1, 0, nullptr, 0);
  return level;
}

// Moves a streamed slot's source away from its play position while it works, so nothing else may
// refill or seek the slot until it returns.
HRESULT ReadWholeSound(SoundSlot& s, std::vector<uint8_t>* out) {
  out->clear();
  if (!s.loaded || s.buffers.empty()) return E_FAIL;
  if (!s.streamed) {
    // A static sound is whole in buffer 0.
    void* p1 = nullptr;
    uint32_t n1 = 0;
    if (s.buffers[0]->Lock(0, 0, true, &p1, &n1, nullptr, nullptr) != snd::Status::kOk) return E_FAIL;
    uint32_t n = std::min(n1, s.totalBytes);
    out->assign(static_cast<uint8_t*>(p1), static_cast<uint8_t*>(p1) + n);
    s.buffers[0]->Unlock(p1, 0, nullptr, 0);
    return S_OK;
  }
  // A streamed sound is read from its source into a heap block (the ring holds
  // only one second of it), then the stream is put back where it plays.
  uint32_t here = 0;
  // Must be taken before the rewind, which moves the source back to its start.
  SlotBytePosition(s, &here);
  HRESULT hr = RewindSource(s);
  uint32_t chunk = s.bufferDesc.bytes;
  std::vector<uint8_t> piece(chunk);
  while (hr == S_OK && out->size() < s.totalBytes) {
    // A decoded source has to produce its next chunk before ReadSourceData can take bytes from it;
    // a WAV source is read directly.
    if (IsDecodedSource(s) && !DecodeSourceChunk(s, chunk)) {
      hr = E_FAIL;
      break;
    }
    uint32_t got = 0;
    hr = ReadSourceData(s, piece.data(), chunk, &got);
    // A source that ends before totalBytes is no error: the caller gets the shorter data.
    if (got == 0) break;
    // The last piece is cut to the stated length: with 2500 total bytes and chunks of 1000, the
    // third adds 500.
    out->insert(out->end(), piece.begin(), piece.begin() + std::min<size_t>(got, s.totalBytes - out->size()));
  }
  // Runs after a failed read too, so the stream is put back either way; the read's own error is
  // the one reported first. The position passes through whole milliseconds.
  HRESULT back = SeekSlotLocked(s, SoundBytesToMs(s.waveFormat, here));
  return hr != S_OK ? hr : back;
}

HRESULT SaveSoundAsWave(const char* path, short slot) {
  if (!path || !IsValidSoundSlot(slot)) return E_FAIL;
  SoundSlot& s = SoundSlotAt(slot);
  std::vector<uint8_t> data;
  // The sound is collected completely before the file is written, so a failed read does not touch
  // the disk.
  if (ReadWholeSound(s, &data) != S_OK) return E_FAIL;
  return snd::WriteWaveFile(SoundDiskPath(path), s.waveFormat, data.data(), data.size()) ? S_OK : E_FAIL;
}

// Turns a mono 16-bit 3D sound into stereo, with left and right gains taken from the records as
// the samples advance. Without records all gains stay 1 and both channels repeat the source.
HRESULT SaveSoundAsPannedWave(const char* path, short slot, const SoundPanPosition* records, int count) {
  if (!path || !IsValidSoundSlot(slot)) return E_FAIL;
  SoundSlot& s = SoundSlotAt(slot);
  if (!s.loaded || !s.is3D || s.waveFormat.bitsPerSample != 16 || s.waveFormat.channels != 1) return E_FAIL;
  std::vector<uint8_t> mono;
  if (ReadWholeSound(s, &mono) != S_OK) return E_FAIL;
  snd::WaveFormat f = s.waveFormat;
  f.channels = 2;
  f.blockAlign = uint16_t(f.bitsPerSample / 8 * 2);
  f.avgBytesPerSec = f.blockAlign * f.samplesPerSec;
  f.extraSize = 0;
  float distanceFactor = SoundDevice() ? SoundDevice()->GetListener().distanceFactor : 1.0f;
  // Counted in mono samples by the loop below: at 44100 Hz the stereo rate is 176400 bytes per
  // second, so a record is taken every 2940 samples. The minimum of 1 keeps the modulo from
  // dividing by zero.
  uint32_t every = std::max<uint32_t>(1, f.avgBytesPerSec / kPannedWaveUpdatesPerSecond);
  size_t samples = mono.size() / 2;
  // Each 2-byte sample becomes a 4-byte stereo frame; an odd last byte is dropped.
  std::vector<uint8_t> stereo(samples * 4);
  float left = 1.0f, right = 1.0f, gain = 1.0f;
  int next = 0;
  for (size_t i = 0; i < samples; ++i) {
    // Once the records run out, the gains last set stay in force to the end.
    if (i % every == 0 && records && next < count - 1) {
      const SoundPanPosition& r = records[next++];
      float ux = r.a.x - r.listener.x, uz = r.a.z - r.listener.z;
      float wx = r.b.x - r.listener.x, wz = r.b.z - r.listener.z;
      float lengths = std::sqrt((ux * ux + uz * uz) * (wx * wx + wz * wz));
      // The sign of this cross product in the x-z plane tells on which side of a, seen from the
      // listener, b lies; c below is the absolute cosine of the angle between them. With the
      // listener at the origin, a at x 1, z 0 and b at x 1, z 1, side is 1 and c about 0.71, so
      // left is 0.29 and right 0.71.
      float side = ux * wz - uz * wx;
      // Coincident points have no direction: the sound stays centred.
      float c = lengths > 0 ? std::fabs((ux * wx + uz * wz) / lengths) : 0.0f;
      if (side > 0 && lengths > 0) {
        left = 1 - c;
        right = c;
      } else if (side < 0 && lengths > 0) {
        left = c;
        right = 1 - c;
      } else {
        left = right = 1.0f;
      }
      float m = r.listener.x * r.b.x + r.listener.z * r.b.z;
      gain = m != 0 ? std::min(1.0f, distanceFactor * 100.0f / (m * m)) : 1.0f;  // no distance: full gain
    }
    int16_t v = int16_t(uint16_t(mono[2 * i] | mono[2 * i + 1] << 8));
    auto pan = [&](float g) {
      int out = int(std::trunc(v * g * gain));
      // The result may not be louder than the source sample, which also keeps it within 16 bits:
      // 1000 with gains 0.5 and 0.5 gives 250, while a product above 1000 falls back to 1000.
      if (std::abs(out) > std::abs(int(v))) out = v;
      return int16_t(out);
    };
    int16_t l = pan(left), rr = pan(right);
    stereo[4 * i] = uint8_t(l);
    stereo[4 * i + 1] = uint8_t(uint16_t(l) >> 8);
    stereo[4 * i + 2] = uint8_t(rr);
    stereo[4 * i + 3] = uint8_t(uint16_t(rr) >> 8);
  }
  return snd::WriteWaveFile(SoundDiskPath(path), f, stereo.data(), stereo.size()) ? S_OK : E_FAIL;
}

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

float Level8(uint8_t b) {
  if (b > 128) return (b - 128) / 127.0f;
  if (b < 128) return (b - 128) / 128.0f;
  return 0.0f;
}

float Level16(const uint8_t* p) {
  int16_t v = int16_t(uint16_t(p[0] | p[1] << 8));
  if (v > 0) return v / 32767.0f;
  if (v < 0) return v / 32768.0f;
  return 0.0f;
}

}  // namespace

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
  if (cursor + f.blockAlign <= n1) {
    const uint8_t* p = d + cursor;
    if (f.bitsPerSample == 8) level = f.channels == 1 ? Level8(p[0]) : f.channels == 2 ? (Level8(p[0]) + Level8(p[1])) / 2 : 0;
    if (f.bitsPerSample == 16) level = f.channels == 1 ? Level16(p) : f.channels == 2 ? (Level16(p) + Level16(p + 2)) / 2 : 0;
  }
  b.Unlock(p1, 0, nullptr, 0);
  return level;
}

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
  SlotBytePosition(s, &here);
  HRESULT hr = RewindSource(s);
  uint32_t chunk = s.bufferDesc.bytes;
  std::vector<uint8_t> piece(chunk);
  while (hr == S_OK && out->size() < s.totalBytes) {
    if (IsDecodedSource(s) && !DecodeSourceChunk(s, chunk)) {
      hr = E_FAIL;
      break;
    }
    uint32_t got = 0;
    hr = ReadSourceData(s, piece.data(), chunk, &got);
    if (got == 0) break;
    out->insert(out->end(), piece.begin(), piece.begin() + std::min<size_t>(got, s.totalBytes - out->size()));
  }
  HRESULT back = SeekSlotLocked(s, SoundBytesToMs(s.waveFormat, here));
  return hr != S_OK ? hr : back;
}

HRESULT SaveSoundAsWave(const char* path, short slot) {
  if (!path || !IsValidSoundSlot(slot)) return E_FAIL;
  SoundSlot& s = SoundSlotAt(slot);
  std::vector<uint8_t> data;
  if (ReadWholeSound(s, &data) != S_OK) return E_FAIL;
  return snd::WriteWaveFile(SoundDiskPath(path), s.waveFormat, data.data(), data.size()) ? S_OK : E_FAIL;
}

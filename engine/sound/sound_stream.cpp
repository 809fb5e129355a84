// Reading a slot's source into its ring, the refills of streamed slots, their
// positions, and the streaming thread's pass.
#include <algorithm>
#include <cstring>

#include "engine/sound/sound_decoders.h"
#include "engine/sound/sound_internal.h"
#include "engine/limits.h"
#include "engine/sound/sound_system.h"
#include "platform/os/crit_sec.h"

namespace {

uint8_t SilenceOf(const snd::WaveFormat& f) { return f.bitsPerSample == 8 ? 0x80 : 0; }

// Records what a freshly filled region of the ring holds, for each half it covers.
void MapRegion(SoundSlot& slot, uint32_t offset, uint32_t size, const SoundRegionMap& region) {
  uint32_t half = SoundHalfBytes(slot);
  for (int h = 0; h < 2; ++h) {
    uint32_t hs = h == 0 ? 0 : half;
    if (hs < offset || hs >= offset + size) continue;
    uint32_t d = hs - offset;
    SoundRegionMap m;
    if (d < region.split) {
      m = {region.start + d, region.split - d, region.after, region.afterValid};
    } else {
      m = {0, 0, region.after + (d - region.split), region.afterValid};
    }
    slot.halves[h] = m;
  }
}

}  // namespace

bool IsActivelyStreaming(SoundSlot& slot) {
  if (!slot.streamed || slot.playing != 1 || slot.buffers.empty()) return false;
  uint32_t status = 0;
  if (slot.buffers[0]->GetStatus(&status) != snd::Status::kOk) return false;
  return (status & (snd::kStatusPlaying | snd::kStatusLooping)) != 0;
}

HRESULT SlotBytePosition(SoundSlot& slot, uint32_t* bytes) {
  uint32_t cursor = 0;
  HRESULT hr = ToHr(slot.buffers[0]->GetCurrentPosition(&cursor, nullptr));
  if (hr != S_OK) return hr;
  if (!slot.streamed) {
    *bytes = cursor;
    return S_OK;
  }
  uint32_t half = SoundHalfBytes(slot);
  int h = cursor < half ? 0 : 1;
  uint32_t off = cursor - (h == 0 ? 0 : half);
  const SoundRegionMap& m = slot.halves[h];
  uint64_t pos;
  if (off < m.split) {
    pos = uint64_t(m.start) + off;
  } else if (m.afterValid) {
    pos = uint64_t(m.after) + (off - m.split);
  } else {
    pos = slot.totalBytes;  // behind the end of a sound that does not loop
  }
  *bytes = uint32_t(std::min<uint64_t>(pos, slot.totalBytes));
  return S_OK;
}

HRESULT ReadSourceData(SoundSlot& slot, uint8_t* dst, uint32_t count, uint32_t* got) {
  *got = 0;
  if (!slot.dataReader.IsOpen()) return E_FAIL;
  uint64_t dataEnd = slot.dataChunk.dataOffset + slot.dataChunk.size;
  uint64_t at = slot.dataReader.Tell();
  uint64_t inChunk = at < dataEnd ? dataEnd - at : 0;
  uint64_t want = std::min<uint64_t>(count, inChunk);
  if (slot.fromWav) want = std::min<uint64_t>(want, slot.totalBytes - std::min(slot.bytesRead, slot.totalBytes));
  if (want == 0) return S_OK;
  if (slot.dataReader.Read(dst, size_t(want)) != want) return E_FAIL;
  *got = uint32_t(want);
  slot.bytesRead += uint32_t(want);
  return S_OK;
}

HRESULT RewindSource(SoundSlot& slot) {
  slot.bytesRead = 0;
  if (!IsDecodedSource(slot)) return RewindWaveData(slot);
  if (SeekDecodedSource(slot, 0.0) != S_OK) return E_FAIL;
  // What is left of the current chunk belongs to the old pass.
  CloseWaveReader(slot);
  return S_OK;
}

HRESULT FillRegion(SoundSlot& slot, uint32_t offset, uint32_t size) {
  snd::Buffer& b = *slot.buffers[0];
  void* p1 = nullptr;
  uint32_t n1 = 0;
  HRESULT hr = ToHr(b.Lock(offset, size, false, &p1, &n1, nullptr, nullptr));
  if (hr != S_OK) return hr;
  auto* dst = static_cast<uint8_t*>(p1);
  bool looping = (slot.playFlags & DSBPLAY_LOOPING) != 0;
  bool decoded = IsDecodedSource(slot);
  SoundRegionMap region{slot.bytesRead, 0, 0, false};
  uint32_t got = 0;
  // A source that fails (a decode error, a read error) ends the sound at the
  // last good sample, looping or not: the ring never replays what it held.
  bool failed = false;
  if (!slot.endMarked) {
    failed = (decoded && !DecodeSourceChunk(slot, n1)) || ReadSourceData(slot, dst, n1, &got) != S_OK;
    failed = failed || DecodedSourceFailed(slot);
    region.split = got;
    if (got < n1 && looping && !failed) {
      // The sound goes on from its start in the same region.
      uint32_t more = 0;
      failed = RewindSource(slot) != S_OK || (decoded && !DecodeSourceChunk(slot, n1 - got)) ||
               ReadSourceData(slot, dst + got, n1 - got, &more) != S_OK || DecodedSourceFailed(slot);
      if (!failed) {
        region.afterValid = true;
        got += more;
      }
    }
  }
  std::memset(dst + got, SilenceOf(slot.waveFormat), n1 - got);
  hr = ToHr(b.Unlock(p1, n1, nullptr, 0));
  if (!slot.endMarked) {
    MapRegion(slot, offset, n1, region);
    if ((!looping || failed) && region.split < n1) {
      // Stop when the cursor reaches the last data byte, not when the next
      // refill finds nothing (the other half may still hold sound).
      b.SetStopMark(offset + region.split);
      slot.endMarked = true;
    }
  } else {
    MapRegion(slot, offset, n1, SoundRegionMap{});
  }
  return hr;
}

HRESULT RefillSlot(SoundSlot& slot) {
  uint32_t half = SoundHalfBytes(slot);
  uint32_t cursor = 0;
  HRESULT hr = ToHr(slot.buffers[0]->GetCurrentPosition(&cursor, nullptr));
  if (hr != S_OK) return hr;
  if (slot.nextHalf == 0 && cursor >= half) {
    hr = FillRegion(slot, 0, half);
    slot.nextHalf = 1;
  } else if (slot.nextHalf == 1 && cursor < half) {
    hr = FillRegion(slot, half, slot.bufferDesc.bytes - half);
    slot.nextHalf = 0;
  }
  return hr;
}

void RunSoundStreamPass() {
  CCritSecLock lock(&SoundLock);
  for (int i = 0; i < kSoundSlotCount; ++i) {
    SoundSlot& slot = SoundSlotAt(i);
    if (!slot.loaded || !IsActivelyStreaming(slot)) continue;
    RefillSlot(slot);
    uint32_t ignored = 0;
    SlotBytePosition(slot, &ignored);
  }
}

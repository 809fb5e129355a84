// WAV sources: a file (through the data-file loader or from disk), the
// caller's memory block, or a decoded image, read through the slot's reader.
#include <algorithm>
#include <cstring>

#include "engine/sound/sound_data_file.h"
#include "engine/sound/sound_decoders.h"
#include "engine/sound/sound_slot.h"
#include "engine/util/trace.h"

namespace {

// A PCM format the slot code can count bytes in: whole bytes per sample. Many
// writers store a wrong block align or bytes-per-second; both follow from the
// channels, the bit depth and the rate, so they are computed here (in a wide
// type: a hostile header could claim anything) and a mismatch only traced.
bool MakeUsablePcm(snd::WaveFormat& f) {
  if (f.formatTag != snd::kFormatPcm || f.channels == 0 || f.bitsPerSample == 0 || f.bitsPerSample % 8 != 0 ||
      f.samplesPerSec == 0) {
    return false;
  }
  uint64_t align = uint64_t(f.channels) * (f.bitsPerSample / 8u);
  uint64_t perSecond = uint64_t(f.samplesPerSec) * align;
  if (align > 0xFFFF || perSecond > 0xFFFFFFFFu) return false;
  if (f.blockAlign != align || f.avgBytesPerSec != perSecond) {
    EngineTrace("wave format fields corrected[align %u->%u, bytes/s %u->%u]\n", unsigned(f.blockAlign),
                unsigned(align), unsigned(f.avgBytesPerSec), unsigned(perSecond));
  }
  f.blockAlign = uint16_t(align);
  f.avgBytesPerSec = uint32_t(perSecond);
  return true;
}

HRESULT FailParse(SoundSlot& slot) {
  CloseWaveReader(slot);
  return E_FAIL;
}

}  // namespace

HRESULT ParseWaveSource(SoundSlot& slot) {
  snd::RiffReader& r = slot.dataReader;
  if (!r.IsOpen()) return E_FAIL;
  if (!r.Seek(0) || !r.DescendRiff(snd::FourCC("WAVE"), slot.riffChunk)) return FailParse(slot);
  snd::RiffChunk fmt;
  if (!r.FindChunk(snd::FourCC("fmt "), slot.riffChunk, fmt) || fmt.size < 16) return FailParse(slot);
  uint8_t b[16];
  if (r.Read(b, 16) != 16) return FailParse(slot);
  snd::WaveFormat f = snd::ParseWaveFormat(b);
  if (!MakeUsablePcm(f)) return FailParse(slot);  // compressed formats are refused
  slot.waveFormat = f;
  if (!r.Ascend(fmt)) return FailParse(slot);
  if (RewindWaveData(slot) != S_OK) return FailParse(slot);
  return S_OK;
}

HRESULT RewindWaveData(SoundSlot& slot) {
  snd::RiffReader& r = slot.dataReader;
  // The data chunk is searched from just behind the form type, wherever it lies
  // (behind "LIST" or "fact" chunks, or an 18-byte fmt chunk).
  if (!r.Seek(slot.riffChunk.dataOffset + 4)) return E_FAIL;
  // A data chunk that runs past the end of the file (an interrupted recording,
  // or a WAV written to a pipe with sizes of 0xFFFFFFFF) plays the whole frames
  // that are there; nothing there at all is still a failure.
  snd::RiffChunk& data = slot.dataChunk;
  if (!r.FindChunk(snd::FourCC("data"), slot.riffChunk, data, snd::RiffReader::kClipLast)) return E_FAIL;
  if (data.clipped) {
    uint32_t align = std::max<uint32_t>(slot.waveFormat.blockAlign, 1);
    EngineTrace("wave data chunk cut to the file[%u]\n", unsigned(data.size));
    data.size -= data.size % align;
    if (data.size == 0) return E_FAIL;
  }
  return S_OK;
}

HRESULT CloseWaveReader(SoundSlot& slot) {
  if (!slot.dataReader.IsOpen()) return E_FAIL;
  slot.dataReader.Close();
  return S_OK;
}

HRESULT OpenWaveSource(const char* path, SoundSlot& slot) {
  if (slot.dataReader.IsOpen()) CloseWaveReader(slot);
  if (!path) return E_FAIL;
  std::vector<uint8_t> bytes;
  if (LoadSoundDataFile(path, &bytes)) {
    slot.dataReader.OpenOwned(std::move(bytes));
  } else if (!slot.dataReader.OpenFile(SoundDiskPath(path))) {
    EngineTrace("wave open failed[%s]\n", path);
    return E_FAIL;
  }
  HRESULT hr = ParseWaveSource(slot);
  slot.fromWav = 1;
  return hr;
}

HRESULT OpenWaveMemory(const void* data, uint32_t size, SoundSlot& slot) {
  if (slot.dataReader.IsOpen()) CloseWaveReader(slot);
  if (!data) return E_FAIL;
  slot.dataReader.OpenBorrowed(static_cast<const uint8_t*>(data), size);
  HRESULT hr = ParseWaveSource(slot);
  slot.fromWav = 1;
  return hr;
}

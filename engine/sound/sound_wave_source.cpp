// WAV sources: a file (through the data-file loader or from disk), the
// caller's memory block, or a decoded image, read through the slot's reader.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/limits.h"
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

constexpr uint16_t kFormatExtensible = 0xFFFE;
// Bytes of a "fmt " chunk that carries the extensible format's sub-format.
constexpr uint32_t kExtensibleFmtBytes = 40;

// The format an extensible "fmt " chunk stands for: its sub-format's tag (the
// first two bytes of the GUID, 1 PCM or 3 float) over the same fields.
void ResolveExtensible(snd::WaveFormat& f, const uint8_t* fmt, uint32_t fmtBytes) {
  if (f.formatTag != kFormatExtensible || fmtBytes < kExtensibleFmtBytes) return;
  f.formatTag = uint16_t(fmt[24] | fmt[25] << 8);
}

// Samples the mixer cannot take as they are (24- and 32-bit PCM, 32- and
// 64-bit float), rounded to 16 bits. The count of whole frames in bytes.
std::vector<int16_t> To16Bit(const snd::WaveFormat& f, const std::vector<uint8_t>& bytes) {
  const uint32_t width = f.bitsPerSample / 8u;
  const size_t samples = bytes.size() / (size_t(f.blockAlign)) * f.channels;
  std::vector<int16_t> out(samples);
  for (size_t i = 0; i < samples; ++i) {
    const uint8_t* p = bytes.data() + i * width;
    double v = 0;
    if (f.formatTag == snd::kFormatIeeeFloat && width == 4) {
      float x;
      std::memcpy(&x, p, 4);
      v = x;
    } else if (f.formatTag == snd::kFormatIeeeFloat) {
      double x;
      std::memcpy(&x, p, 8);
      v = x;
    } else {
      // The top 16 bits of a signed little-endian sample, rounded.
      int64_t x = 0;
      for (uint32_t b = 0; b < width; ++b) x |= int64_t(p[b]) << (8 * b);
      x <<= 64 - 8 * width;
      x >>= 64 - 8 * width;
      v = double(x) / double(int64_t(1) << (8 * width - 1));
    }
    if (!(v == v)) v = 0;  // NaN
    out[i] = int16_t(std::clamp(std::lround(v * 32767.0), -32768L, 32767L));
  }
  return out;
}

bool NeedsConversion(const snd::WaveFormat& f) {
  if (f.formatTag == snd::kFormatIeeeFloat) return f.bitsPerSample == 32 || f.bitsPerSample == 64;
  return f.formatTag == snd::kFormatPcm && (f.bitsPerSample == 24 || f.bitsPerSample == 32);
}

HRESULT FailParse(SoundSlot& slot) {
  CloseWaveReader(slot);
  return E_FAIL;
}

// Reads the data chunk of a format the mixer cannot take, rounds its samples
// to 16 bits and puts the slot's reader on a 16-bit image of them (bounded by
// the data-file limit: the image is held in memory).
HRESULT ConvertTo16Bit(SoundSlot& slot, const snd::RiffChunk& fmt, snd::WaveFormat f) {
  snd::RiffReader& r = slot.dataReader;
  snd::WaveFormat sizes = f;
  sizes.formatTag = snd::kFormatPcm;
  if (f.channels > 2 || !MakeUsablePcm(sizes) || !r.Ascend(fmt)) return FailParse(slot);
  f.blockAlign = sizes.blockAlign;
  slot.waveFormat = sizes;
  if (RewindWaveData(slot) != S_OK || slot.dataChunk.size > kMaxDataFileBytes) return FailParse(slot);
  std::vector<uint8_t> bytes(slot.dataChunk.size);
  if (!r.Seek(slot.dataChunk.dataOffset) || r.Read(bytes.data(), bytes.size()) != bytes.size())
    return FailParse(slot);
  const std::vector<int16_t> pcm = To16Bit(f, bytes);
  std::vector<uint8_t> image = snd::BuildWaveImage(snd::MakePcmFormat(f.channels, f.samplesPerSec, 16, 18),
                                                   reinterpret_cast<const uint8_t*>(pcm.data()), pcm.size() * 2);
  if (image.empty() || !r.OpenOwned(std::move(image))) return FailParse(slot);
  EngineTrace("wave samples of %u bits rounded to 16\n", unsigned(f.bitsPerSample));
  return ParseWaveSource(slot);
}

}  // namespace

HRESULT ParseWaveSource(SoundSlot& slot) {
  snd::RiffReader& r = slot.dataReader;
  if (!r.IsOpen()) return E_FAIL;
  if (!r.Seek(0) || !r.DescendRiff(snd::FourCC("WAVE"), slot.riffChunk)) return FailParse(slot);
  snd::RiffChunk fmt;
  if (!r.FindChunk(snd::FourCC("fmt "), slot.riffChunk, fmt) || fmt.size < 16) return FailParse(slot);
  uint8_t b[kExtensibleFmtBytes] = {};
  const uint32_t fmtBytes = std::min<uint32_t>(fmt.size, kExtensibleFmtBytes);
  if (r.Read(b, fmtBytes) != fmtBytes) return FailParse(slot);
  snd::WaveFormat f = snd::ParseWaveFormat(b);
  ResolveExtensible(f, b, fmtBytes);
  if (NeedsConversion(f)) return ConvertTo16Bit(slot, fmt, f);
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

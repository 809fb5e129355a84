#pragma once
// The PCM description every sound buffer and WAV file of the suite carries:
// the same fields, in the same order, as the 18-byte "fmt " chunk of a WAV file.
#include <cstdint>

namespace snd {

inline constexpr uint16_t kFormatPcm = 1;
inline constexpr uint16_t kFormatIeeeFloat = 3;
inline constexpr uint16_t kFormatMpegLayer3 = 0x55;

struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
};

// A PCM format with its derived fields filled in (block align, bytes per second).
inline WaveFormat MakePcmFormat(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t extraSize = 0) {
  WaveFormat f;
  f.formatTag = kFormatPcm;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = bits;
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.avgBytesPerSec = rate * f.blockAlign;
  f.extraSize = extraSize;
  return f;
}

}  // namespace snd

/*
 * Reduces PCM to one byte per point by halving averages that start afresh at silence for each
 * point, so points do not depend on one another.
 */
#include "korvel/media/waveform_points.h"

#include <algorithm>

namespace korvel {
namespace {

uint8_t Point8(const uint8_t* s, size_t values) {
  unsigned acc = 128;
  // Samples 200 then 100 give (128 + 200) / 2 = 164, then (164 + 100) / 2 = 132.
  for (size_t j = 0; j < values; ++j) acc = (acc + s[j]) / 2;
  return uint8_t(acc);
}

uint8_t Point16(const uint8_t* s, size_t values) {
  int acc = 0;
  for (size_t j = 0; j < values; ++j) {
    int v = int16_t(uint16_t(s[2 * j] | s[2 * j + 1] << 8));
    acc = (acc + v) / 2;
  }
  return uint8_t(acc / 256 + 128);
}

}  // namespace

size_t WaveformStep(int rate, int channels, uint32_t pointsPerSecond) {
  if (rate <= 0 || channels <= 0) return 0;
  uint32_t n = std::clamp<uint32_t>(pointsPerSecond, 1, uint32_t(rate));
  // 44,100 Hz stereo at 100 points per second gives 441 x 2 = 882 values.
  return size_t(uint32_t(rate) / n) * size_t(channels);
}

void ConvertToWaveformPoints(const uint8_t* pcm, size_t bytes, int bits, size_t step, uint8_t* out, int64_t count) {
  if (!pcm || !out || step == 0) return;
  const size_t valueBytes = bits == 8 ? 1 : 2;
  const size_t values = bytes / valueBytes;
  size_t at = 0;
  for (int64_t i = 0; i < count && at < values; ++i, at += step) {
    size_t take = std::min(step, values - at);
    out[i] = valueBytes == 1 ? Point8(pcm + at, take) : Point16(pcm + 2 * at, take);
  }
}

}  // namespace korvel

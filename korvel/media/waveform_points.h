#pragma once
// Turns captured PCM into waveform points: each point is a running halving
// average of `step` sample values, so it is dominated by the last samples of
// its span; 128 is the zero level.
#include <cstddef>
#include <cstdint>

namespace korvel {

// Sample values per point: (rate / pointsPerSecond) x channels, with
// pointsPerSecond held to 1..rate.
size_t WaveformStep(int rate, int channels, uint32_t pointsPerSecond);

// Fills out[0..count) from the PCM (unsigned 8-bit, or signed 16-bit
// little-endian when bits is 16), step values per point. 8-bit: acc starts at
// 128, acc = (acc + s) / 2. 16-bit: acc starts at 0, acc = (acc + v) / 2
// truncated toward zero, point = acc / 256 + 128. A point that the PCM ends
// inside averages only the values present; points past the PCM are left as
// they are.
void ConvertToWaveformPoints(const uint8_t* pcm, size_t bytes, int bits, size_t step, uint8_t* out, int64_t count);

}  // namespace korvel

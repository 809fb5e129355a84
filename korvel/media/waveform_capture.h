#pragma once
// The waveform capture of the shared player's open file: the file is decoded
// on a thread of its own as fast as decoding goes (nothing is played), and the
// decoded sound becomes 8-bit waveform points, a fixed number per second, each
// point a running halving average of its samples (128 = silence). The points
// feed the timeline's waveform strip and the mouth movement of lip-sync.
#include <cstdint>
#include <string>

#include "engine/package/hresult.h"

// Starts capturing the open file from start (always 0) to stop seconds (0, or
// beyond the file's length: the whole file). E_FAIL when nothing is open, the
// file cannot be decoded, or its sound has more than 2 channels, a rate
// outside 4,000..48,000 Hz or samples outside 8..16 bits
// (korvel::WaveformCaptureRefusal says which).
HRESULT StartWaveformCapture(double start, double stop);
// While the capture runs: E_FAIL with progress 0..99. Once it has reached the
// stop time: frees *points (malloc'ed, may be null), stores a new malloc'ed
// buffer of (stop - start) x pointsPerSecond points in it with its length, and
// returns S_OK with progress 100; later polls return S_OK and 100 and leave
// the points alone. Nothing open: progress -1 and E_FAIL; no capture started:
// E_FAIL with progress unchanged.
HRESULT PollWaveformCapture(uint8_t** points, int32_t* length, uint32_t pointsPerSecond, int32_t* progress);

namespace korvel {

// Why the last StartWaveformCapture was refused, in the words of its message
// (UTF-8); empty after one that started.
std::string WaveformCaptureRefusal();

// Blocks until the running capture has decoded up to its stop time (or the
// end of the file); returns at once when none runs.
void WaitForWaveformCapture();

}  // namespace korvel

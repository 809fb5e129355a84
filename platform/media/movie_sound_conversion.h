#pragma once
// Converts PCM held in memory to the movie's sound format (48 kHz stereo
// 16-bit, interleaved), for the movie sound track's mix. The first output
// frame stands at the time of the first input frame, and the resampler's
// look-ahead is flushed, so a sound keeps its place to within one output
// frame whatever its rate. More than two channels are mixed down, mono is
// spread to both sides, as the decoders do.
#include <cstddef>
#include <cstdint>

namespace media {

enum class PcmSampleType { kU8, kS16, kS24, kS32, kF32, kF64 };

struct PcmLayout {
  int channels = 0;
  int sampleRate = 0;
  PcmSampleType type = PcmSampleType::kS16;
};

// Bytes of one interleaved frame; 0 for a layout that cannot be converted
// (1 to 8 channels, a rate from 1 Hz to 768 kHz).
size_t PcmFrameBytes(const PcmLayout& layout);

// Input frames that give maxOutFrames output frames, the resampler's
// look-ahead included.
size_t MovieSoundInputFrames(const PcmLayout& layout, size_t maxOutFrames);

// Converts frames input frames into out, at most maxOutFrames of them; the
// number made, or -1 when the layout cannot be converted or the resampler
// cannot be set up.
int64_t ConvertToMovieSound(const uint8_t* data, size_t frames, const PcmLayout& layout, int16_t* out,
                            size_t maxOutFrames);

}  // namespace media

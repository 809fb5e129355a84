#pragma once
// Limits of the media decoders, against hostile files.
#include <cstddef>

namespace media {

// The lowest sampling rate a sound may have: the lowest the sound mixer plays
// (snd::kMinFrequency), and far below any real recording, whose lowest rates
// are 4 to 8 kHz. A header of a few hertz is damage: converting it to the
// movie's 48 kHz makes libswresample hold about 80 MB divided by the rate for
// every input frame it is fed (48 to 99 MB at 1 and 2 Hz), which at this
// rate stays below 1 MB.
inline constexpr int kMinAudioSampleRate = 100;

// The largest video picture side accepted (the largest texture side).
inline constexpr int kMaxVideoSide = 4096;

// The largest single block FFmpeg's libraries may allocate. It holds the
// largest plane a decoder makes for a 4K picture (4096 x 2160 at four bytes a
// pixel, 35 MB, with its padding) and any sound packet by far, and stays
// below what FFmpeg takes on a size read from a small file: the size of a
// WAV's "LIST" subchunk (up to 4 GB), an AVI's stream name, or the 50 MB
// packet a demuxer reads when an index points past the file's end.
inline constexpr std::size_t kMaxFfmpegAllocationBytes = std::size_t{40} << 20;

// The cap while an encoder works on the program's own pictures: FFV1 takes a
// packet of 326 MB for the largest movie picture, 1920 x 1080, whatever it
// writes; every other encoder of the catalogue at most 27 MB.
inline constexpr std::size_t kMaxEncoderAllocationBytes = std::size_t{384} << 20;

}  // namespace media

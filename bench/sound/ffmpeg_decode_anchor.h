#pragma once
// The yardstick for the sound decoders: a file decoded straight through
// FFmpeg, as `ffmpeg -i file -f null -` does it: libavformat's demuxer, the
// codec's default libavcodec decoder, and libswresample turning each frame
// into interleaved 16-bit PCM, at the file's own rate and channels or
// resampled to others (as `-ar 48000 -ac 2` asks).
#include <cstddef>
#include <filesystem>

namespace bench {

// Decodes the whole file to outRate and outChannels (0: the file's own),
// the resampler's tail included; returns the PCM bytes it gave, or -1 when
// FFmpeg could not open or decode it.
long long DecodeWithFfmpeg(const std::filesystem::path& file, int outRate = 0, int outChannels = 0);

}  // namespace bench

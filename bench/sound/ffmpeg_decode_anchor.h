#pragma once
// The yardstick for the sound decoders: a file decoded straight through
// FFmpeg, as `ffmpeg -i file -f null -` does it: libavformat's demuxer, the
// codec's default libavcodec decoder, and libswresample turning each frame
// into interleaved 16-bit PCM.
#include <cstddef>
#include <filesystem>

namespace bench {

// Decodes the whole file; returns the PCM bytes it gave, or -1 when FFmpeg
// could not open or decode it.
long long DecodeWithFfmpeg(const std::filesystem::path& file);

}  // namespace bench

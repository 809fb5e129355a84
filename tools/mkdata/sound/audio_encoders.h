#pragma once
// Compressed forms of the synthesised music: Ogg Vorbis through libvorbisenc
// and MP3 through FFmpeg's MP3 encoder (libavcodec). Both take interleaved
// signed 16-bit samples and give the whole file's bytes; encoding is
// deterministic for the same input.
#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

// An Ogg Vorbis file at quality `quality` (-0.1..1) with the given stream
// serial number; false with a message on failure.
bool EncodeOggVorbis(const std::vector<std::int16_t>& samples, int channels, int rate, int serial,
                     float quality, std::vector<std::uint8_t>* out, std::string* error);

// A raw MPEG-1 Layer III stream (frames back to back, no tags) at the given
// bit rate; false with a message when no MP3 encoder is available or
// encoding fails.
bool EncodeMp3(const std::vector<std::int16_t>& samples, int channels, int rate, int bitRate,
               std::vector<std::uint8_t>* out, std::string* error);

}  // namespace mkdata

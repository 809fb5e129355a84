#pragma once
// Media files for the player's tests, made in the test: sound muxed through
// FFmpeg into containers the sound fixtures do not write (WMA in ASF), and a
// movie (an AVI with a picture stream beside its sound).
#include <cstdint>
#include <filesystem>
#include <vector>

namespace mediatest {

// Writes the interleaved 16-bit PCM with the audio encoder into the
// container; with pictures, a second stream of small grey frames at 10 per
// second runs beside it. False when an encoder or the muxer is missing.
bool WriteMuxedFile(const std::filesystem::path& path, const char* container, const char* audioEncoder,
                    const std::vector<int16_t>& pcm, int channels, int rate, bool withPictures);

}  // namespace mediatest

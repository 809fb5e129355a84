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

// Writes an AVI of frames pictures at fps, width x height, losslessly
// (FFV1), so that a decoded frame tells which one it is: frame i's top half
// is VideoTopColour(i), its bottom half VideoBottomColour(i). False when the
// encoder or the muxer is missing.
bool WriteVideoFile(const std::filesystem::path& path, int frames, int fps, int width, int height);
// Writes an FFV1 AVI of one second per colour (0xRRGGBB), each second's
// frames all of that colour, at fps, width x height; with a bottom colour,
// the frames' bottom halves are of that one throughout. False as above.
inline constexpr uint32_t kWholeFrame = 0xFFFFFFFF;
bool WriteSecondsVideoFile(const std::filesystem::path& path, const std::vector<uint32_t>& colours, int fps, int width,
                           int height, uint32_t bottom = kWholeFrame);
// 0xRRGGBB colours of a frame's halves.
uint32_t VideoTopColour(int frame);
uint32_t VideoBottomColour(int frame);

}  // namespace mediatest

#pragma once
// The bodies of the media player's decoder fuzz targets, shared by the
// libFuzzer programs and the corpus test.
#include <cstddef>
#include <cstdint>

// The bytes as a sound file: decoded as 16-bit stereo for a while, sought
// into the middle, past the end and back, and decoded again as 8-bit mono.
void FuzzPlayerAudio(const uint8_t* data, size_t size);
// The bytes as a movie file: a few frames decoded, then sought to times in,
// before and far behind the stream, each followed by a frame.
void FuzzPlayerMovie(const uint8_t* data, size_t size);

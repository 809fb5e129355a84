#pragma once
// The length of a media file in 100-ns units, for placing it on the movie.
#include <cstdint>
#include <filesystem>

namespace media {

// A video file's length is its frame count at its frame rate (what its frames
// span); a sound file's that of its sound stream; 0 when the file cannot be
// opened or does not tell.
int64_t MediaFileDuration100ns(const std::filesystem::path& path);

}  // namespace media

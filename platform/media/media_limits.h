#pragma once
// Limits of the media decoders, against hostile files.

namespace media {

// The largest video picture side accepted (the largest texture side).
inline constexpr int kMaxVideoSide = 4096;

}  // namespace media

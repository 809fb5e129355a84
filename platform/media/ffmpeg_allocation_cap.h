#pragma once
// Caps every single allocation of FFmpeg's libraries at
// kMaxFfmpegAllocationBytes (media_limits.h): a size that a file declares
// and FFmpeg allocates before it checks it against the file fails as out of
// memory instead. The cap is process-wide; it is set before the first file is
// opened or the first encoder made. setMaxAlloc is FFmpeg's av_max_alloc, as
// linked or as looked up in the library loaded later (this file names none of
// FFmpeg's functions, so that code which loads FFmpeg lazily can use it).
#include <cstddef>

namespace media {

using SetMaxAllocFunction = void (*)(std::size_t);

// Sets the cap (the first call; any thread).
void CapFfmpegAllocations(SetMaxAllocFunction setMaxAlloc);

// While one lives, the cap is kMaxEncoderAllocationBytes instead: an encoder
// allocates its worst-case packet for the program's own pictures (FFV1 takes
// 326 MB for a 1920 x 1080 one). Made around the encoder calls only, on the
// thread that encodes, so the files the same job reads keep the small cap;
// a file another thread opens meanwhile has the wider one. Scopes nest and
// may overlap across threads: the cap drops back when the last one ends.
class EncoderAllocations {
 public:
  explicit EncoderAllocations(SetMaxAllocFunction setMaxAlloc);
  ~EncoderAllocations();
  EncoderAllocations(const EncoderAllocations&) = delete;
  EncoderAllocations& operator=(const EncoderAllocations&) = delete;

 private:
  SetMaxAllocFunction m_setMaxAlloc;
};

}  // namespace media

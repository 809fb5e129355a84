#pragma once
// Caps every single allocation of FFmpeg's libraries at
// kMaxFfmpegAllocationBytes (media_limits.h): a size that a file declares
// and FFmpeg allocates before it checks it against the file fails as out of
// memory instead. The cap is process-wide; it is set before the first file is
// opened or the first encoder made.
namespace media {

// Sets the cap (once; any thread).
void CapFfmpegAllocations();

// While one lives, the cap is kMaxEncoderAllocationBytes instead: an encoder
// allocates its worst-case packet for the program's own pictures (FFV1 takes
// 326 MB for a 1920 x 1080 one). Made around the encoder calls only, on the
// thread that encodes, so the files the same job reads keep the small cap;
// a file another thread opens meanwhile has the wider one. Scopes nest and
// may overlap across threads: the cap drops back when the last one ends.
class EncoderAllocations {
 public:
  EncoderAllocations();
  ~EncoderAllocations();
  EncoderAllocations(const EncoderAllocations&) = delete;
  EncoderAllocations& operator=(const EncoderAllocations&) = delete;
};

}  // namespace media

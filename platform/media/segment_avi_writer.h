#pragma once
// Writes one uncompressed segment file of a movie: a plain AVI 1.0 file (RIFF
// "AVI ", its header list, one list of frame chunks, an index) with a single
// picture stream of 24-bit bottom-up frames, every frame a key frame at the
// next position from 0 on. Our own RIFF writer rather than FFmpeg's muxer:
// the headers carry exactly the stream description the movie's segments are
// made with (handler "DIB ", rate the whole frames per second, quality
// "default", the frame's size as the suggested buffer), nothing is copied on
// the way, and a segment stays below 2 GB, so AVI 1.0 is all it needs.
// libavformat reads the files back for the assembly.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/media/dib_frame.h"

namespace media {

class SegmentAviWriter {
 public:
  // Creates (or truncates) path for frames of width x height at
  // framesPerSecond (whole frames; at least 1 is written); null when the
  // sizes are not positive or the file cannot be created.
  static std::unique_ptr<SegmentAviWriter> Create(const std::filesystem::path& path, int32_t width, int32_t height,
                                                  int32_t framesPerSecond);
  // Closes the file as far as it was written, without its index, when Close
  // was not called.
  ~SegmentAviWriter();
  SegmentAviWriter(const SegmentAviWriter&) = delete;
  SegmentAviWriter& operator=(const SegmentAviWriter&) = delete;

  // Appends one frame of the writer's size as a key frame; false when its
  // size differs, the file would pass the size a RIFF file can describe, or
  // the write fails (the file is then not written to again).
  bool WriteFrame(const DibFrame& frame);
  // Writes the index and the final sizes and closes the file; false when any
  // of it fails or a write failed before.
  bool Close();

  int32_t Frames() const { return int32_t(m_index.size()); }
  // The errno of the failed write (a full disk, ...); 0 when none failed.
  int Error() const { return m_error; }

 private:
  SegmentAviWriter() = default;
  bool Put(const void* data, size_t size);
  bool Patch(long offset, uint32_t value);

  std::FILE* m_file = nullptr;
  std::vector<char> m_buffer;
  int32_t m_width = 0;
  int32_t m_height = 0;
  uint32_t m_imageSize = 0;
  uint64_t m_written = 0;  // bytes in the file so far
  bool m_failed = false;
  int m_error = 0;
  // Per frame: its chunk's offset from the frame list's type code.
  std::vector<uint32_t> m_index;
};

}  // namespace media

#pragma once
// Writes one segment file of a movie already compressed: the movie's pictures,
// 32-bit and top row first as the device reads them back, go through the
// chosen encoder into an AVI of their own. The scaler that feeds the encoder
// takes the part of the picture that is the movie and its colours in one pass,
// with no copy between. One encoder per segment, drained when the segment
// closes, so a segment holds exactly the pictures given to it. Not
// thread-safe: one thread uses a writer at a time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/media/dib_frame.h"
#include "platform/media/movie_assembly.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace media {

class AviOutput;

class SegmentVideoEncoder {
 public:
  // Creates (or truncates) path for width x height pictures at fpsNum /
  // fpsDen through choice's encoder (which must be one); null with the reason
  // when the encoder refuses the set-up or the file cannot be created.
  static std::unique_ptr<SegmentVideoEncoder> Create(const std::filesystem::path& path,
                                                     const MovieEncoderChoice& choice, int32_t width, int32_t height,
                                                     int fpsNum, int fpsDen, std::string* error);
  // Leaves the file as far as it was written when Close was not called.
  ~SegmentVideoEncoder();
  SegmentVideoEncoder(const SegmentVideoEncoder&) = delete;
  SegmentVideoEncoder& operator=(const SegmentVideoEncoder&) = delete;

  // Encodes the width x height part of picture from pixel left on; false when
  // it lies outside the picture or the encoding or the write fails.
  bool Encode(const Bgra32View& picture, int32_t left);
  // Drains the encoder and closes the file; false when any of it fails or a
  // write failed before.
  bool Close();

  int32_t Frames() const { return m_frames; }
  // The errno of the file's failed write; 0 when none failed.
  int OsError() const;

 private:
  SegmentVideoEncoder() = default;
  bool Drain();

  AVCodecContext* m_encoder = nullptr;
  std::unique_ptr<AviOutput> m_output;
  int m_stream = -1;
  SwsContext* m_sws = nullptr;
  AVFrame* m_frame = nullptr;
  AVPacket* m_packet = nullptr;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_frames = 0;
  bool m_failed = false;
  bool m_closed = false;
};

}  // namespace media

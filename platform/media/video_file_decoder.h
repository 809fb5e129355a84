#pragma once
// Decodes the first moving-picture stream of a video file (AVI and whatever
// else FFmpeg reads) into 24-bit frames, bytes blue, green, red as video
// renderers take them, rows top first, with each frame's time. Seeks land on
// the frame showing at the asked time. Local files only. Not thread-safe: one
// thread uses a decoder at a time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace media {

struct VideoFileInfo {
  int width = 0;
  int height = 0;
  // Length in seconds; 0 when the file does not tell.
  double durationSeconds = 0.0;
  // A sound stream beside the picture.
  bool hasAudio = false;
};

struct Rgb24Frame {
  int width = 0;
  int height = 0;
  int pitch = 0;  // bytes from one row to the next, at least width * 3
  std::vector<uint8_t> pixels;  // height * pitch bytes
  double time = 0.0;  // seconds from the start of the stream
};

class VideoFileDecoder {
 public:
  ~VideoFileDecoder();
  VideoFileDecoder(const VideoFileDecoder&) = delete;
  VideoFileDecoder& operator=(const VideoFileDecoder&) = delete;

  // The decoder of path's first video stream, or null with the reason in
  // *error (not a media file, no video stream, no decoder for it, a picture
  // size of 0 or beyond the limit).
  static std::unique_ptr<VideoFileDecoder> Open(const std::filesystem::path& path, std::string* error);

  const VideoFileInfo& Info() const { return m_info; }

  // Decodes the next frame into out; false at the end of the stream or on a
  // decode failure (out unchanged then).
  bool NextFrame(Rgb24Frame* out);
  // Moves so that NextFrame gives the frame showing at seconds (the first
  // frame for a time at or before the start); false when the stream cannot
  // seek.
  bool Seek(double seconds);

 private:
  VideoFileDecoder();
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  VideoFileInfo m_info;
};

}  // namespace media

#pragma once
// Decodes MPEG audio layer III one frame at a time into interleaved 16-bit PCM,
// over FFmpeg's MP3 decoder and its sample converter. Frames must be fed in
// file order (a frame may take bits from the frames before it); Reset forgets
// that history after a seek.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace media {

class Mp3FrameDecoder {
 public:
  Mp3FrameDecoder();
  ~Mp3FrameDecoder();
  Mp3FrameDecoder(const Mp3FrameDecoder&) = delete;
  Mp3FrameDecoder& operator=(const Mp3FrameDecoder&) = delete;

  // Decodes one whole frame (header included) and appends its samples,
  // interleaved 16-bit in the host's byte order, to out as bytes; channels
  // and rate receive the frame's layout. False when the decoder cannot be made
  // or refuses the frame (out unchanged).
  bool DecodeFrame(const uint8_t* frame, size_t size, std::vector<uint8_t>* out, int* channels, int* rate);
  // Drops the decoder's memory of earlier frames.
  void Reset();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace media

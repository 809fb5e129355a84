#pragma once
// Decodes the audio packets of one Ogg Vorbis link into interleaved 16-bit PCM
// over FFmpeg's Vorbis decoder (loaded lazily, as the MP3 decoder is). The
// samples come in the Vorbis channel order, rounded and clipped as
// libvorbisfile rounds them. Packets must be fed in stream order; the first
// packet after Open or Reset only primes the decoder and gives no samples.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace media {

class VorbisPacketDecoder {
 public:
  VorbisPacketDecoder();
  ~VorbisPacketDecoder();
  VorbisPacketDecoder(const VorbisPacketDecoder&) = delete;
  VorbisPacketDecoder& operator=(const VorbisPacketDecoder&) = delete;

  // Opens the decoder on a link's identification and setup headers (whole
  // packets), dropping any earlier link. False when FFmpeg is missing or
  // refuses them.
  bool Open(const uint8_t* identification, size_t identificationSize, const uint8_t* setup, size_t setupSize);
  bool IsOpen() const;
  // Decodes one audio packet and appends its samples to out; the frames
  // appended (0 for a priming packet), or -1 when the decoder refuses the
  // packet (out unchanged; the stream may go on with the next one).
  long Decode(const uint8_t* packet, size_t size, std::vector<int16_t>* out);
  // Forgets the packets seen so far (after a jump in the stream).
  void Reset();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// Interleaves planar float samples into 16-bit ones: each channel c of the
// output is taken from plane order[c], scaled by 32768, rounded to nearest
// and clipped.
void InterleaveFloatToS16(const float* const* planes, const int* order, int channels, size_t frames, int16_t* out);

}  // namespace media

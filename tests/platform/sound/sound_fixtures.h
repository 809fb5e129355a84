#pragma once
// Sound fixtures made in the test itself: deterministic PCM, WAV images laid
// out in the ways real files are, and the same PCM encoded as Ogg Vorbis
// (libvorbisenc) and MP3 (FFmpeg's LAME encoder, when the build has it).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/wave_format.h"

namespace soundfixtures {

// Interleaved 16-bit PCM: a tone plus a slow ramp, so that nearly every sample
// differs from its neighbours and a shifted copy never matches.
std::vector<int16_t> Tone16(uint16_t channels, uint32_t rate, uint32_t frames, float hz = 441.0f);
// Unsigned 8-bit PCM of the same kind.
std::vector<uint8_t> Tone8(uint16_t channels, uint32_t rate, uint32_t frames);
std::vector<uint8_t> Bytes(const std::vector<int16_t>& pcm);

struct WavLayout {
  uint32_t fmtSize = 16;         // 16 or 18; 40 with extensible
  bool listBeforeData = false;   // a "LIST" chunk between fmt and data
  bool factBeforeFmt = false;    // a "fact" chunk ahead of fmt
  uint16_t formatTag = snd::kFormatPcm;
  // The WAVE_FORMAT_EXTENSIBLE form: tag 0xFFFE, formatTag as the leading
  // two bytes of the sub-format GUID (the rest of it the standard one), the
  // valid bits (0: the sample size) and the speaker mask after the 18 bytes;
  // the chunk holds the first extensibleBytes of those 40.
  bool extensible = false;
  uint16_t validBits = 0;
  uint32_t channelMask = 0;
  uint32_t extensibleBytes = 40;
};
// A RIFF/WAVE file holding the bytes as its data chunk.
std::vector<uint8_t> Wav(const snd::WaveFormat& format, const std::vector<uint8_t>& data,
                         const WavLayout& layout = {});

// The PCM as an Ogg Vorbis file (quality 0.6) under the stream serial number.
std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& pcm, uint16_t channels, uint32_t rate,
                               uint32_t serial = 12345);
// The Ogg file with every audio page's granule position moved by delta and
// its checksum made again: less trims the start, more starts it late.
std::vector<uint8_t> ShiftOggGranules(std::vector<uint8_t> ogg, int64_t delta);
// The Ogg file with its audio pages' granule positions (of the pages that
// end a packet, in order) set to the given ones where those are not
// negative, checksums made again: a valid stream whose positions may jump.
std::vector<uint8_t> SetOggGranules(std::vector<uint8_t> ogg, const std::vector<int64_t>& granules);
// The PCM as raw MP3 frames at the bit rate; empty when no MP3 encoder is there.
// encoderDelay receives the samples the encoder put ahead of the PCM.
std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& pcm, uint16_t channels, uint32_t rate,
                               int bitRate = 128000, int* encoderDelay = nullptr);
// The metadata frame encoders put ahead of MPEG-1 layer III frames: the
// frames' header (without padding), an "Info" tag with the frame and byte
// counts and, when encoder names one ("LAME3.100"), the LAME extension with the
// encoder delay and the padding.
std::vector<uint8_t> Mp3TagFrame(const uint8_t header[4], uint32_t frames, uint32_t bytes, const char* encoder,
                                 uint32_t delay, uint32_t padding);
bool HaveMp3Encoder();

}  // namespace soundfixtures

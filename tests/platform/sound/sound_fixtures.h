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
  uint32_t fmtSize = 16;         // 16 or 18
  bool listBeforeData = false;   // a "LIST" chunk between fmt and data
  bool factBeforeFmt = false;    // a "fact" chunk ahead of fmt
  uint16_t formatTag = snd::kFormatPcm;
};
// A RIFF/WAVE file holding the bytes as its data chunk.
std::vector<uint8_t> Wav(const snd::WaveFormat& format, const std::vector<uint8_t>& data,
                         const WavLayout& layout = {});

// The PCM as an Ogg Vorbis file (quality 0.6).
std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& pcm, uint16_t channels, uint32_t rate);
// The PCM as raw MP3 frames at the bit rate; empty when no MP3 encoder is there.
std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& pcm, uint16_t channels, uint32_t rate,
                               int bitRate = 128000);
bool HaveMp3Encoder();

}  // namespace soundfixtures

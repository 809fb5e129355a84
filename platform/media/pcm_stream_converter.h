#pragma once
// Converts a stream of interleaved PCM (8-bit unsigned, 16-, 24- or 32-bit
// signed, 32- or 64-bit float) of one rate and channel count to interleaved
// 16-bit PCM of another, piece by piece, the resampler keeping its state
// between pieces (libswresample): the first output frame stands at the time
// of the first input frame, and the look-ahead comes out at the finish, so a
// sound keeps its place to within one output frame whatever its rate. More
// channels than the output's are mixed down, mono is spread to both sides, as
// the decoders do. A stream already in the output's format is copied.
//
// Memory follows the output, never the input's rate: the input goes to the
// resampler in pieces that each give at most kPcmPieceOutFrames frames, so a
// sound at a low rate asks for no more than one at 48 kHz.
#include <cstddef>
#include <cstdint>
#include <vector>

struct SwrContext;

namespace media {

enum class PcmSampleType { kU8, kS16, kS24, kS32, kF32, kF64 };

struct PcmLayout {
  int channels = 0;
  int sampleRate = 0;
  PcmSampleType type = PcmSampleType::kS16;
  // The speakers the channels stand for, as a WAV's extensible header names
  // them (FFmpeg's channel bits are the same); 0, or a mask of another count
  // than the channels: the default order for the count.
  uint64_t channelMask = 0;
};

// Bytes of one interleaved frame; 0 for a layout that cannot be converted
// (1 to 8 channels, a rate from kMinAudioSampleRate to 768 kHz).
size_t PcmFrameBytes(const PcmLayout& layout);

// The most output frames one piece of input gives.
inline constexpr size_t kPcmPieceOutFrames = 16384;

// Input frames of a piece that gives about kPcmPieceOutFrames frames at
// outRate (at least one), for readers that feed the converter what it
// turns into a bounded output; 0 for a layout that cannot be converted.
size_t PcmPieceInputFrames(const PcmLayout& in, int outRate);

// Input frames that give outFrames frames at outRate, the resampler's
// look-ahead included; 0 for a layout that cannot be converted.
size_t PcmInputFramesFor(const PcmLayout& in, int outRate, size_t outFrames);

class PcmStreamConverter {
 public:
  PcmStreamConverter() = default;
  ~PcmStreamConverter();
  PcmStreamConverter(const PcmStreamConverter&) = delete;
  PcmStreamConverter& operator=(const PcmStreamConverter&) = delete;

  // Starts a stream from `in` to 16-bit PCM of outChannels at outRate (1 to
  // 8 channels, kMinAudioSampleRate to 768 kHz); anything held from an
  // earlier stream is dropped. False (and stopped) when the layouts cannot be
  // converted.
  bool Start(const PcmLayout& in, int outChannels, int outRate);
  // The same for 16-bit input.
  bool Start(int inChannels, int inRate, int outChannels, int outRate);
  bool IsStarted() const { return m_started; }
  // Converts frames input frames of the started stream, appending the bytes
  // made to out; false on a failure (the converter is stopped and out holds
  // only what earlier calls gave).
  bool Convert(const uint8_t* in, size_t frames, std::vector<uint8_t>* out);
  // Appends what the resampler still holds at the end of the stream, then
  // stops; false on a failure (out as for Convert).
  bool Finish(std::vector<uint8_t>* out);
  // Drops the stream without its tail.
  void Stop();

 private:
  // One piece into the resampler (none: the flush), every frame it gives
  // appended to out.
  bool Feed(const uint8_t* in, size_t frames, std::vector<uint8_t>* out);

  SwrContext* m_swr = nullptr;  // null while a started stream is copied
  bool m_started = false;
  PcmLayout m_in;
  int m_outChannels = 0;
  int m_outRate = 0;
  std::vector<int32_t> m_widened;  // a piece of 24-bit input widened to 32 bits
};

}  // namespace media

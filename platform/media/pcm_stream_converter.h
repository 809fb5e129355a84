#pragma once
// Converts a stream of interleaved 16-bit PCM from one rate and channel count
// to another piece by piece, the resampler keeping its state between pieces
// (libswresample). More channels than the output's are mixed down, mono is
// spread to both sides, as the decoders do.
#include <cstddef>
#include <cstdint>
#include <vector>

struct SwrContext;

namespace media {

class PcmStreamConverter {
 public:
  PcmStreamConverter() = default;
  ~PcmStreamConverter();
  PcmStreamConverter(const PcmStreamConverter&) = delete;
  PcmStreamConverter& operator=(const PcmStreamConverter&) = delete;

  // Starts a stream from inChannels at inRate to outChannels at outRate (1 to
  // 8 channels, 1 Hz to 768 kHz each); anything held from an earlier stream is
  // dropped. False (and stopped) when the layouts cannot be converted.
  bool Start(int inChannels, int inRate, int outChannels, int outRate);
  bool IsStarted() const { return m_swr != nullptr; }
  // Converts frames input frames of the started stream, appending the bytes
  // made to out; false on a failure (the converter is stopped).
  bool Convert(const uint8_t* in, size_t frames, std::vector<uint8_t>* out);
  // Appends what the resampler still holds at the end of the stream, then stops.
  bool Finish(std::vector<uint8_t>* out);
  // Drops the stream without its tail.
  void Stop();

 private:
  bool Drain(const uint8_t* in, size_t frames, std::vector<uint8_t>* out);

  SwrContext* m_swr = nullptr;
  int m_outChannels = 0;
};

}  // namespace media

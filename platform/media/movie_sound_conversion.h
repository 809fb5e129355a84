#pragma once
// Converts PCM to the movie's sound format (48 kHz stereo 16-bit,
// interleaved), for the movie sound track's mix. The first output
// frame stands at the time of the first input frame, and the resampler's
// look-ahead is flushed, so a sound keeps its place to within one output
// frame whatever its rate. More than two channels are mixed down, mono is
// spread to both sides, as the decoders do.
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
};

// Bytes of one interleaved frame; 0 for a layout that cannot be converted
// (1 to 8 channels, a rate from 1 Hz to 768 kHz).
size_t PcmFrameBytes(const PcmLayout& layout);

// Input frames that give maxOutFrames output frames, the resampler's
// look-ahead included.
size_t MovieSoundInputFrames(const PcmLayout& layout, size_t maxOutFrames);

// The most input frames one Convert call takes.
inline constexpr size_t kMovieSoundPieceFrames = 65536;

// One sound converted piece by piece, the resampler keeping its state between
// pieces, so that a sound of any length converts in a piece's memory and
// gives the frames a conversion of it in one go would give.
class MovieSoundStream {
 public:
  MovieSoundStream() = default;
  ~MovieSoundStream();
  MovieSoundStream(const MovieSoundStream&) = delete;
  MovieSoundStream& operator=(const MovieSoundStream&) = delete;

  // Starts a sound of the layout; false when it cannot be converted or the
  // resampler cannot be set up.
  bool Start(const PcmLayout& layout);
  // Converts frames input frames (at most kMovieSoundPieceFrames) and
  // replaces out with the frames made, interleaved stereo; false on a failure.
  bool Convert(const uint8_t* data, size_t frames, std::vector<int16_t>* out);
  // Replaces out with the next frames the resampler still holds after the
  // last piece, at most kMovieSoundPieceFrames of them; none once it is empty.
  bool Drain(std::vector<int16_t>* out);

 private:
  PcmLayout m_layout;
  SwrContext* m_swr = nullptr;  // null while the layout is the movie's own
  bool m_started = false;
  std::vector<int32_t> m_widened;
};

}  // namespace media

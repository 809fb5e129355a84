#pragma once
// A sound read from its source a piece at a time, converted to the movie's
// sound format and handed out frame by frame: the one read, convert and take
// loop behind the movie's sound (the music the assembly encodes, the clips
// the sound track mixes). Each piece read is sized by the frames it gives, so
// memory stays a piece's whatever the sound's rate or length.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/media/pcm_stream_converter.h"

namespace media {

// The movie's sound format: 48 kHz stereo (16-bit before encoding).
inline constexpr int kMovieAudioRate = 48000;
inline constexpr int kMovieAudioChannels = 2;

// A sound's length as a container or a project counts it (whole packets,
// whole ticks, a rate's rounding) may fall this short of the frames its
// sound gives, or go this far past them: a stretch that ends where its sound
// seems to end reads this much further to tell whether the sound goes on, and
// a sound that ends no sooner than this before its stretch's stop is whole.
inline constexpr int64_t kSoundEndSlackFrames = kMovieAudioRate / 10;

// Where a MovieSoundReader takes its PCM from.
class PcmSource {
 public:
  virtual ~PcmSource() = default;
  // Reads up to frames frames into out; the frames read, fewer only at the
  // sound's end (0 from then on), -1 when the read fails.
  virtual int64_t Read(uint8_t* out, size_t frames) = 0;
};

class MovieSoundReader {
 public:
  enum class Failure { kNone, kRead, kConvert };

  // Starts the sound of source (which the caller keeps while the reader
  // reads), PCM of layout, reading at most inputFrames frames of it; false
  // when the layout cannot be converted.
  bool Start(PcmSource* source, const PcmLayout& layout, uint64_t inputFrames = UINT64_MAX);
  // Up to n frames into out (null: passed over), from the next one on; the
  // frames given, fewer than n only once the sound has ended; -1 when the
  // source could not be read or the sound not converted (failure() says which).
  int64_t Take(int16_t* out, int64_t n);

  Failure failure() const { return m_failure; }
  // When the sound ended while frames were still asked of it, before the
  // declaredFrames its file declares (the source starting firstFrame into the
  // file; 0: none declared): the file's time in seconds where its sound
  // ended. Nothing otherwise.
  std::optional<double> CutShortAt(int64_t firstFrame, int64_t declaredFrames) const;
  // When the sound ended while frames were still asked of it (the source
  // starting firstFrame into its file): the file's time in seconds where its
  // sound ended, whatever the file declares. Nothing otherwise.
  std::optional<double> EndedAt(int64_t firstFrame) const;

 private:
  // Reads and converts the next piece into m_ready; false on a failure.
  bool Refill();

  PcmSource* m_source = nullptr;
  PcmLayout m_layout;
  PcmStreamConverter m_converter;
  uint64_t m_inputLeft = 0;   // frames the source may still be read for
  int64_t m_framesRead = 0;   // of the source, so far
  bool m_sourceEnded = false;  // every piece read: what the converter holds comes
  bool m_sourceShort = false;  // the source ended by itself, before the frames asked of it
  bool m_ended = false;
  bool m_wantedPastEnd = false;
  Failure m_failure = Failure::kNone;
  std::vector<uint8_t> m_input;
  std::vector<uint8_t> m_ready;  // converted frames not yet taken, from m_readyAt on
  size_t m_readyAt = 0;
};

}  // namespace media

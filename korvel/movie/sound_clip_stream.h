#pragma once
// One sound clip's file as the movie's sound track takes it: its sound from
// the file's time 0, converted to the track format (the movie's, 48 kHz
// stereo 16-bit) piece by piece, so that a clip of any length is mixed in a
// few pieces' memory. A WAV file of PCM or float samples, in the plain or the
// extensible header, is read directly, any other file decoded first (its own
// message shows when that fails), unless a WAVE image of it is at hand
// already (the preview's copy), and the decoded file is removed when the
// stream goes. User-interface thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/media/movie_sound_reader.h"

namespace korvel::movie {

class SoundClipStream {
 public:
  SoundClipStream();
  ~SoundClipStream();
  SoundClipStream(const SoundClipStream&) = delete;
  SoundClipStream& operator=(const SoundClipStream&) = delete;

  // Opens the clip's file (decoded holds it as a WAVE image, or is null) for
  // at most maxFrames frames of sound, beyond which it gives silence; false
  // when the file cannot be loaded. A file that must be decoded is decoded
  // into decodeFolder (empty: a private folder in the system's temporary one).
  bool Open(const std::filesystem::path& file, const std::vector<uint8_t>* decoded, int64_t maxFrames,
            const std::filesystem::path& decodeFolder = {});
  // Fills n frames (interleaved stereo) from the next one on, silence past the
  // sound's end; false when the sound cannot be read or converted.
  bool Next(int16_t* out, int64_t n);
  // Passes over n frames.
  bool Skip(int64_t n);
  // Where the file's sound ended, in seconds of the file, when it ended
  // before the length the file declares while more of it was asked for (a
  // file cut short on disk); nothing otherwise.
  std::optional<double> CutShortAt() const;
  // Frames asked of the sound (within maxFrames) that it did not give, having
  // ended; and where it ended, in seconds of the file, once it has.
  int64_t MissingFrames() const { return m_missing; }
  std::optional<double> EndedAt() const { return m_reader.EndedAt(0); }

 private:
  class Source;

  bool OpenPcm(const std::filesystem::path& wav, bool* convertible);
  bool OpenImage(const std::vector<uint8_t>& image);
  bool Begin(const media::PcmLayout& layout);
  // Up to n frames of sound into out (null: passed over); the frames given.
  int64_t Take(int16_t* out, int64_t n);

  std::unique_ptr<Source> m_source;
  media::MovieSoundReader m_reader;
  int64_t m_soundLeft = 0;  // frames still given as sound
  int64_t m_missing = 0;
  std::filesystem::path m_file;
  std::filesystem::path m_decodedFile;
};

}  // namespace korvel::movie

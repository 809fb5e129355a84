#pragma once
// One sound clip's file as the movie's sound track takes it: its sound from
// the file's time 0, converted to the track format (48 kHz stereo 16-bit)
// piece by piece, so that a clip of any length is mixed in a few pieces'
// memory. A WAV file of plain or float PCM is read directly, any other file
// decoded first (its own message shows when that fails), unless a WAVE image
// of it is at hand already (the preview's copy), and the decoded file is
// removed when the stream goes. User-interface thread only.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "korvel/movie/wave_file_access.h"
#include "platform/media/movie_sound_conversion.h"

namespace korvel::movie {

class SoundClipStream {
 public:
  SoundClipStream() = default;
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
  // sound's end; false when the sound cannot be converted.
  bool Next(int16_t* out, int64_t n);
  // Passes over n frames.
  bool Skip(int64_t n);

 private:
  bool OpenPcm(const std::filesystem::path& wav, bool* convertible);
  bool OpenImage(const std::vector<uint8_t>& image);
  bool Begin(const media::PcmLayout& layout);
  // Converts the next piece into m_ready; false on a failure.
  bool Refill();
  // Up to n frames of sound into out (null: passed over); the frames given.
  int64_t Take(int16_t* out, int64_t n);

  WaveDataReader m_file;
  const uint8_t* m_image = nullptr;  // the image's samples, when read from one
  size_t m_imageLeft = 0;
  media::PcmLayout m_layout;
  media::MovieSoundStream m_stream;
  uint64_t m_inputLeft = 0;  // bytes of samples still to be read
  int64_t m_soundLeft = 0;   // frames still given as sound
  bool m_draining = false;   // every piece read: what the resampler holds comes
  bool m_ended = false;
  std::vector<uint8_t> m_input;
  std::vector<int16_t> m_ready;
  size_t m_readyAt = 0;
  std::filesystem::path m_decodedFile;
};

}  // namespace korvel::movie

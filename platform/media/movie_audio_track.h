#pragma once
// One sound stream of a movie: a stretch of a sound file placed on the movie's
// time line, decoded, resampled to the movie's sound format and encoded frame
// by frame. Before the stretch's start and after its stop (or the file's end,
// should that come sooner) the stream holds silence; it runs as far as the
// caller encodes it, so that every sound stream is as long as the pictures.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/movie_sound_reader.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace media {

class AudioFileDecoder;
class AviOutput;

struct MovieAudioPlacement {
  std::filesystem::path file;
  // 100-ns units: where the sound starts and stops on the movie, and where in
  // the file it starts.
  int64_t timelineStart = 0;
  int64_t timelineStop = 0;
  int64_t mediaStart = 0;
};

class MovieAudioTrack {
 public:
  // Opens the file for the placement, encoding with encoder (taken over, freed
  // by the track); null with the reason when the file has no sound to decode
  // or its sound cannot be converted to the movie's.
  static std::unique_ptr<MovieAudioTrack> Open(const MovieAudioPlacement& placement, AVCodecContext* encoder,
                                               std::string* error);
  ~MovieAudioTrack();
  MovieAudioTrack(const MovieAudioTrack&) = delete;
  MovieAudioTrack& operator=(const MovieAudioTrack&) = delete;

  const AVCodecContext* Encoder() const { return m_encoder; }
  // Where the next frame starts on the movie, in 100-ns units.
  int64_t NextTime() const;
  // Encodes the stream up to `end` on the movie (100-ns units) and writes what
  // the encoder gives to stream of out: while the movie goes on, only whole
  // encoder frames that end by then; with last, exactly to `end`, the final
  // frame cut short (or filled with silence for encoders of fixed frames).
  // False when the file could not be read, its sound not converted (Error
  // says which) or the encoder or the output failed.
  bool EncodeUntil(int64_t end, bool last, AviOutput& out, int stream);
  // Drains the encoder at the end.
  bool Flush(AviOutput& out, int stream);
  // Why the file's sound failed, once EncodeUntil has failed on it; empty when
  // the encoder or the output failed instead.
  const std::string& Error() const { return m_error; }
  // Where the file's sound ended, in seconds of the file, when it ended before
  // the length the file declares while the movie still wanted it (a file cut
  // short on disk: the movie has silence from there on).
  std::optional<double> CutShortAt() const;
  // Where the file's sound ended, in seconds of the file, when it ended more
  // than kSoundEndSlackFrames before the stretch's stop, whatever the file
  // declares; nothing otherwise.
  std::optional<double> EndedBeforeStopAt() const;

 private:
  MovieAudioTrack() = default;
  // Fills n stereo frames of 16-bit sound at the movie's rate; false (Error
  // set) when the file could not be read or its sound not converted.
  bool Produce(int16_t* out, int64_t n);
  // Encodes n frames of the stream (a frame of `coded` frames, the rest
  // silence).
  bool EncodeFrame(int64_t n, int64_t coded, AviOutput& out, int stream);
  bool Drain(AviOutput& out, int stream);
  // Frames per encoder frame, and whether a short last frame is taken.
  int FrameSize() const;
  bool TakesShortLastFrame() const;

  std::unique_ptr<AudioFileDecoder> m_decoder;
  std::unique_ptr<PcmSource> m_source;  // the decoder, as the reader reads it
  MovieSoundReader m_sound;             // the file's sound at the movie's rate
  AVCodecContext* m_encoder = nullptr;
  SwrContext* m_convert = nullptr;   // 16-bit interleaved to the encoder's samples; null when equal
  AVFrame* m_frame = nullptr;
  AVPacket* m_packet = nullptr;
  int64_t m_silenceLeft = 0;    // frames of silence still to come first
  int64_t m_soundLeft = 0;      // frames of the file's sound still to come after it
  int64_t m_unheard = 0;        // frames of the stretch the sound ended before
  int64_t m_written = 0;        // frames of the stream handed to the encoder
  int64_t m_firstFrame = 0;     // where in the file its sound is read from
  std::string m_error;
};

}  // namespace media

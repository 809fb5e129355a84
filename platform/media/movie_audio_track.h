#pragma once
// One sound stream of a movie: a stretch of a sound file placed on the movie's
// time line, decoded, resampled to the movie's sound format and encoded frame
// by frame. Before the stretch's start and after its stop (or the file's end,
// should that come sooner) the stream holds silence; it runs as far as the
// caller encodes it, so that every sound stream is as long as the pictures.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/movie_sound_conversion.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace media {

class AudioFileDecoder;
class AviOutput;

// The movie's sound format: 48 kHz stereo (16-bit before encoding).
inline constexpr int kMovieAudioRate = 48000;
inline constexpr int kMovieAudioChannels = 2;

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
  // by the track); null with the reason when the file has no sound to decode.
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
  bool EncodeUntil(int64_t end, bool last, AviOutput& out, int stream);
  // Drains the encoder at the end.
  bool Flush(AviOutput& out, int stream);

 private:
  MovieAudioTrack() = default;
  // Fills n stereo frames of 16-bit sound at the movie's rate.
  void Produce(int16_t* out, int64_t n);
  // Encodes n frames of the stream (a frame of `coded` frames, the rest
  // silence).
  bool EncodeFrame(int64_t n, int64_t coded, AviOutput& out, int stream);
  bool Drain(AviOutput& out, int stream);
  // Frames per encoder frame, and whether a short last frame is taken.
  int FrameSize() const;
  bool TakesShortLastFrame() const;

  std::unique_ptr<AudioFileDecoder> m_decoder;
  AVCodecContext* m_encoder = nullptr;
  MovieSoundStream m_resample;       // the file's rate to the movie's
  SwrContext* m_convert = nullptr;   // 16-bit interleaved to the encoder's samples; null when equal
  AVFrame* m_frame = nullptr;
  AVPacket* m_packet = nullptr;
  int64_t m_silenceLeft = 0;    // frames of silence still to come first
  int64_t m_soundLeft = 0;      // frames of the file's sound still to come after it
  int64_t m_written = 0;        // frames of the stream handed to the encoder
  bool m_sourceEnded = false;
  std::vector<int16_t> m_ready;  // resampled sound not yet used
  size_t m_readyAt = 0;
  std::vector<int16_t> m_chunk;
};

}  // namespace media

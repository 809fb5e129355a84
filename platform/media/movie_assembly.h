#pragma once
// Joins finished segment files (in order, every frame they hold, at the
// movie's frame rate) and placed sound files into one AVI through the chosen
// encoders, or, for segments encoded already, with their pictures' packets as
// they are. Prepare opens everything and writes the header on the calling
// thread, so that its failures and encoder refusals can be reported there;
// Run does the encoding as the work of a MediaJob. Also used for one segment
// without sound: the in-place recompression of a finished segment.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/encoder_catalogue.h"
#include "platform/media/encoder_options.h"
#include "platform/media/media_job.h"
#include "platform/media/movie_audio_track.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace media {

class AviOutput;
class VideoFileDecoder;

struct MovieEncoderChoice {
  const EncoderEntry* entry = nullptr;  // null: uncompressed
  EncoderOptionValues values;
};

struct MovieAssemblyPlan {
  std::vector<std::filesystem::path> segments;
  int fpsNum = 30;  // the movie's frame rate as a fraction
  int fpsDen = 1;
  // The first goes through the audio encoder, any further ones in as PCM.
  std::vector<MovieAudioPlacement> audio;
  MovieEncoderChoice videoEncoder;
  MovieEncoderChoice audioEncoder;
  // false: an encoder that refuses fails Prepare; true: that stream goes
  // in uncompressed instead (and the start says so).
  bool uncompressedWhenRefused = true;
  // The segments hold the movie's pictures encoded already: their packets go
  // into the movie as they are, and videoEncoder is not used.
  bool copyVideo = false;
  std::filesystem::path output;
};

enum class MovieAssemblyError {
  kNone,
  kOutOfMemory,
  kCannotCreate,  // the output file cannot be created
  kNoVideo,       // the first segment cannot be read
  kNoAudio,       // a sound file cannot be read
  kEncoder,       // the video encoder or the muxer refused the set-up
  kSoundEncoder,  // the audio encoder refused the set-up
};

struct MovieAssemblyStart {
  MovieAssemblyError error = MovieAssemblyError::kNone;
  bool videoEncoderRefused = false;
  bool audioEncoderRefused = false;
  std::string detail;
  std::filesystem::path file;  // the segment or sound file that cannot be read, the output not created
  int osError = 0;             // the system's reason the output could not be created (errno)
};

// A sound file that ended before the length it declares, while the movie
// still wanted its sound, or, whole as far as it tells, well before the stop
// of its stretch: the movie has silence from where it ended (seconds into
// the file).
struct MovieSoundCut {
  std::filesystem::path file;
  double endSeconds = 0.0;
  bool beforeStop = false;  // whole as the file tells, but shorter than its stretch
};

// What a run that failed failed on.
struct MovieAssemblyFailure {
  enum class What {
    kNone,
    kSound,      // the sound could not be encoded
    kSoundFile,  // a sound file could not be read on, or its sound not converted (file)
    kPicture,  // a picture could not be encoded
    kSegment,  // a segment file could not be read (file)
    kOutput,   // the output could not be written (osError: the system's reason)
  };
  What what = What::kNone;
  std::filesystem::path file;
  int osError = 0;
};

class MovieAssembly {
 public:
  static std::unique_ptr<MovieAssembly> Prepare(const MovieAssemblyPlan& plan, MovieAssemblyStart* start);
  ~MovieAssembly();
  MovieAssembly(const MovieAssembly&) = delete;
  MovieAssembly& operator=(const MovieAssembly&) = delete;

  // Encodes everything and closes the file; false on a failure or when the job
  // was cancelled (the file stays as far as it was written). The job's
  // position follows the last video frame written.
  bool Run(MediaJob& job);

  // The time the joined frames span, known once Run has finished.
  int64_t VideoLength() const;
  // What Run failed on, once it has returned false (kNone after a cancel).
  const MovieAssemblyFailure& Failure() const { return m_failure; }
  // The sound files cut short or ending before their stretch, once Run has
  // finished.
  std::vector<MovieSoundCut> CutShortSounds() const;

 private:
  MovieAssembly() = default;
  bool EncodeFrame(const struct Rgb24Frame& frame);
  bool DrainVideo();
  // Each sound stream up to `until` (100-ns units); last: exactly there. A
  // failure ends the run (Fail).
  bool PumpAudio(MediaJob& job, int64_t until, bool last);
  // The segments' pictures encoded anew, or their packets copied.
  bool RunEncoding(MediaJob& job);
  bool RunCopying(MediaJob& job);
  // Before the next picture: the job not cancelled, the test hook, and the
  // sound up to that picture's end (its end in *end).
  bool BeforePicture(MediaJob& job, int64_t* end);
  // Ends the run on a failure of `what` (the output's, when its file is what
  // failed underneath) with the developer's reason on the job; false.
  bool Fail(MediaJob& job, MovieAssemblyFailure::What what, const std::string& reason,
            const std::filesystem::path& file = {});

  MovieAssemblyPlan m_plan;
  std::unique_ptr<VideoFileDecoder> m_first;
  AVFormatContext* m_firstFile = nullptr;  // the first segment, when copying
  int m_firstStream = -1;
  AVCodecContext* m_video = nullptr;
  std::vector<std::unique_ptr<MovieAudioTrack>> m_audio;
  std::unique_ptr<AviOutput> m_output;
  int m_videoStream = -1;
  std::vector<int> m_audioStreams;
  SwsContext* m_sws = nullptr;  // made for pictures of m_swsWidth x m_swsHeight
  int m_swsWidth = 0;
  int m_swsHeight = 0;
  AVFrame* m_frame = nullptr;
  AVPacket* m_packet = nullptr;
  int64_t m_frames = 0;
  MovieAssemblyFailure m_failure;
};

// Test hook: the encoding fails once that many frames are written (-1: never).
void SetMovieAssemblyFailureForTesting(int afterFrames);

}  // namespace media

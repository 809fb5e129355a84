#pragma once
// The movie's sound stage: after the frames, the project's music and sound
// effects over the output range become the movie's sound. A single project
// BGM with no sound effects is handed to the assembly as it is; otherwise
// every clip in range is read (WAV), taken from the copy the preview's track
// build decoded of it, or decoded, then converted to one track format
// (48 kHz stereo 16-bit, whatever the files' formats) and mixed into a track
// from the project's time 0 to the range end (music clips replace, sound
// effects add, clamped), a temporary WAV in the run's folder beside the output
// that the assembly takes from the range start on. The track is mixed in its file a
// piece at a time, never held whole, so a range of any length fits. The stage ends by starting the
// assembly, or by the error exit that returns the dialog to idle.
// User-interface thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/package/hresult.h"
#include "korvel/movie/movie_result.h"
#include "platform/media/movie_sound_reader.h"

namespace korvel::movie {

// One sound clip of the project: its file, where it starts and ends in seconds
// from the project's time 0, and where in the file it begins (seconds).
struct SoundClip {
  std::filesystem::path path;
  double start = 0.0;
  double end = 0.0;
  double sourceOffset = 0.0;
  // The clip of the project's BGM file (not a sound event marked as BGM):
  // only that one is handed to the assembly on its own.
  bool projectBgm = false;
  // The file decoded already into a WAVE image (the preview's copy of a sound
  // event), or null: a file that must be decoded takes its samples from there.
  std::shared_ptr<const std::vector<uint8_t>> decoded;
};

// The track is in the movie's sound format, 16-bit: 192,000 bytes a second.
inline constexpr int64_t kTrackBytesPerSecond = int64_t(media::kMovieAudioRate) * media::kMovieAudioChannels * 2;

// What the stage reads of the movie output dialog.
struct MovieSoundSettings {
  bool bgmOutput = false;  // "BGM出力": the music is used
  bool seOutput = false;   // "SE出力": the sound effects are used
  double rangeStartSeconds = 0.0;  // S
  double rangeEndSeconds = 0.0;    // E
  // The range as entered: frames, or seconds when rangeUnit is 1.
  double rangeStart = 0.0;
  double rangeEnd = 0.0;
  int32_t rangeUnit = 0;
  int32_t frameRate = 30;
  double bgmStartSeconds = 0.0;  // B, the project BGM's start when the dialog opened
  std::filesystem::path outputPath;
};

// The stage's view of the dialog and of the timeline's clip lists.
class MovieSoundHost {
 public:
  virtual ~MovieSoundHost() = default;
  // The music clips laid out for the frames fs to fe, in timeline order.
  virtual std::vector<SoundClip> CollectMusicClips(int32_t fs, int32_t fe) = 0;
  // Every sound-effect clip of the project, in or out of the range.
  virtual std::vector<SoundClip> CollectSoundEffectClips() = 0;
  virtual std::filesystem::path GetBgmPath() = 0;
  // The hold on the project's BGM file the start checks took.
  virtual bool IsBgmHoldOpen() = 0;
  virtual void CloseBgmHold() = 0;
  virtual void EnableMovieControls(int32_t enable) = 0;
  virtual void SetRunState(int32_t state) = 0;
};

// [SECTION] The arithmetic, for the stage and its tests.

// A range bound as a whole frame: truncated, and in the seconds unit then
// multiplied by the frame rate and truncated again.
int32_t RangeFrame(double entered, int32_t rangeUnit, int32_t frameRate);

// Bytes of the track for a range ending at the frame fe: 192,000 × fe / F,
// truncated, down to whole stereo frames.
int64_t SoundTrackBytes(int32_t fe, int32_t frameRate);

// The track frame at a time: floor(48,000 × t). A product a hair below a whole
// frame (times made of ticks divided in floating point) counts as that frame.
int64_t TrackFrameAt(double seconds);

// Removes every music clip with the path (exactly) and the start of an
// earlier one.
void RemoveDuplicateMusicClips(std::vector<SoundClip>& clips);

// Where a clip goes: `frames` track frames from `trackFrame` on take the clip's
// data from `sourceFrame` on. The clip is cut at E, a negative source offset
// counts as 0, and the part before the track's start (a clip starting before
// time 0) and after its end is left out. Nothing when the clip does not reach
// into the range (start < E and end > S).
struct ClipPlacement {
  int64_t trackFrame = 0;
  int64_t sourceFrame = 0;
  int64_t frames = 0;
};
std::optional<ClipPlacement> PlaceSoundClip(const SoundClip& clip, double rangeStart, double rangeEnd,
                                            int64_t trackFrames);

// The single-BGM hand-off: the BGM plays from T = max(B − S, 0) seconds into
// the movie, from second S − B + T of the file.
struct BgmHandOff {
  double timelineStart = 0.0;
  double mediaStart = 0.0;
};
BgmHandOff SingleBgmHandOff(double bgmStart, double rangeStart);

// [SECTION] The mix.

// What mixing a clip ends in.
enum class TrackMixResult {
  kDone,
  kClipFailed,   // the clip's file cannot be loaded
  kTrackFailed,  // the track's file cannot be written (FileError says why)
  kOutOfMemory,
};

// The track, as a WAV file of the track format that the clips are mixed into
// one after another, each streamed through its placed stretch a piece at a
// time: memory stays a few pieces' whatever the track's length.
class SoundTrackMix {
 public:
  SoundTrackMix() = default;
  // Closes the file as far as it was written (it is not removed).
  ~SoundTrackMix();
  SoundTrackMix(const SoundTrackMix&) = delete;
  SoundTrackMix& operator=(const SoundTrackMix&) = delete;

  // Makes path the track's file: the WAV header and trackFrames frames of
  // silence, replacing what the file held. Clips that must be decoded are
  // decoded into the same folder.
  TrackMixResult Create(const std::filesystem::path& path, int64_t trackFrames);
  bool IsOpen() const { return m_fd >= 0; }
  int64_t Frames() const { return m_frames; }

  // Mixes a clip into the placed stretch of the track: music (add false)
  // replaces it, sound effects add, clamped to [-32767, 32766]. The clip's
  // sound is its file's from time 0 in the track format (SoundClipStream; a
  // decoded WAVE image of it is taken when given), read from the placement's
  // source frame for its frames, however far into the file that is; source
  // frames beyond the sound's end are silence. A file cut short on disk is
  // noted for the run's closing message (NoteCutShortSound), as is music whose
  // sound ends well before its stretch (NoteMusicEndsBeforeItem).
  TrackMixResult MixClip(const std::filesystem::path& file, const std::vector<uint8_t>* decoded,
                         const ClipPlacement& p, bool add);

  // Flushes the file to the disk and closes it; false when that or an
  // earlier write failed.
  bool Close();
  // The errno of the track's failed write; 0 when none failed.
  int FileError() const { return m_error; }

 private:
  // Reads (write false) or writes the values of `frames` track frames from
  // frame `frame` on; false, with FileError set, on a failure.
  bool Transfer(int64_t frame, int64_t frames, int16_t* values, bool write);

  int m_fd = -1;
  int m_error = 0;
  int64_t m_frames = 0;
  std::filesystem::path m_folder;
  std::vector<int16_t> m_piece;  // the clip's frames of one piece
  std::vector<int16_t> m_mixed;  // the track's frames of one piece
};

// [SECTION] The stage.

// Runs the stage once the movie's timeline is built (BuildMovieTimeline);
// result is the run step's result so far. Ends with SetRunState(kRunStateAssembling) when the
// assembly started, or with the error exit: the sound buffer deleted, one
// message ("ムービー出力エラー") chosen by the result, with what failed below
// it (a clip's file, the track's file and why), the assembly released, what
// the render wrote under its temporary name deleted, the controls enabled and
// SetRunState(kRunStateIdle).
void BuildMovieSoundTrack(MovieSoundHost& host, const MovieSoundSettings& settings, HRESULT result);

// The mixed track's file while it exists (empty otherwise); the assembly's end
// deletes it with DeleteMovieSoundBuffer.
const std::filesystem::path& MovieSoundBufferPath();
void DeleteMovieSoundBuffer();

// Test hook: while on, the track's piece buffers cannot be allocated.
void SetSoundTrackAllocationFailureForTesting(bool on);

}  // namespace korvel::movie

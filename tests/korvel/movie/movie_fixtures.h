#pragma once
// Files and checks for the movie back end's tests: segment AVIs as the frame
// writer makes them (uncompressed 24-bit bottom-up pictures) whose frames
// carry their index, 48 kHz sound files, and what ffprobe and ffmpeg read
// back from an output movie.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace movietest {

inline constexpr int kWidth = 96;
inline constexpr int kHeight = 64;

// Writes frames pictures at fps; frame k shows the index first + k as eight
// dark or light bands, the highest bit at the top. Textured bands carry a
// moving pattern (for the benchmarks: flat pictures encode unusually fast).
// Frames go to stream positions from firstPosition on, after empty chunks
// (as a writer that left position 0 without a picture made them).
bool WriteSegment(const std::filesystem::path& path, int first, int frames, int fps, int width = kWidth,
                  int height = kHeight, bool textured = false, int firstPosition = 0);

// A 48 kHz stereo 16-bit WAV of frames frames of quiet noise (left and right
// different, every value distinct enough to compare), with one loud click
// (30000 on both sides) at clickFrame; a clickFrame outside the frames gives
// the noise alone.
std::vector<int16_t> ClickTrack(int64_t frames, int64_t clickFrame);
bool WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& stereo, int rate);

// While one lives, no file the process writes may grow past `bytes` (0: no
// limit is set): a write beyond fails (EFBIG) as on a disk that has no room
// left, and the signal the system sends for it is ignored. Child programs
// started meanwhile inherit the limit.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  bool m_set = false;
  uint64_t m_oldSoft = 0;
  uint64_t m_oldHard = 0;
  void (*m_oldHandler)(int) = nullptr;
};

// While one lives, an existing empty folder refuses new entries to the
// calling thread, as a folder the user may not write does: its mode is made
// read and search only. A user is held to that mode by the kernel. Root
// passes any mode only through CAP_DAC_OVERRIDE, which the calling thread
// gives up from its effective capabilities meanwhile (it stays permitted and
// comes back at the end); the kernel then weighs the folder's mode for root
// as for its owner and refuses the entry with EACCES. It needs no right to
// mount a read-only disk or to set a file's immutable flag, which a container
// seldom grants, and giving up a capability is allowed to every thread.
// Error() is the errno that making an entry there gives, 0 when the folder
// could not be made to refuse.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::filesystem::path& folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  int Error() const { return m_error; }

 private:
  std::filesystem::path m_folder;
  bool m_overrideDropped = false;
  int m_error = 0;
};

// ffprobe's answer for one entry of a stream ("codec_name", "nb_read_frames",
// "r_frame_rate", "duration", "pix_fmt", ...); "" when there is none.
std::string ProbeStream(const std::filesystem::path& movie, const char* stream, const char* entry);

// The frame indexes of the movie's pictures, decoded by ffmpeg.
std::vector<int> DecodedFrameIndexes(const std::filesystem::path& movie, int width = kWidth, int height = kHeight);

// The movie's pictures decoded by ffmpeg, each width x height RGB bytes,
// top row first.
std::vector<std::vector<uint8_t>> DecodedRgbFrames(const std::filesystem::path& movie, int width, int height);

// The movie's audio stream number (0 based) decoded by ffmpeg as 48 kHz
// stereo 16-bit samples.
std::vector<int16_t> DecodedAudio(const std::filesystem::path& movie, int stream);

// Stereo pcm at rate as an MP3 at 128 kbit/s behind the tag an encoder puts
// first, which gives its length in frames.
std::vector<uint8_t> TaggedMp3(const std::vector<int16_t>& pcm, uint32_t rate);

// The seconds a completion message gives as where a sound file's sound ends
// ("m:ss.s から後は無音", "m:ss.s から項目の終わりまで無音"), -1 when it names
// no such place.
double SoundEndSecondsIn(const std::string& message);

// Whether another open of the file could take an exclusive flock() now.
bool OthersCanLock(const std::filesystem::path& path);

}  // namespace movietest

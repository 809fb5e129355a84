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

// While one lives, an existing empty folder refuses new entries, as a folder
// the user may not write or a read-only disk does: by its mode for a user,
// and for root (whom modes do not stop) by a read-only file system mounted
// over it, or where root may not mount, by the folder's immutable flag.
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
  bool m_mounted = false;
  bool m_immutable = false;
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

// Whether another open of the file could take an exclusive flock() now.
bool OthersCanLock(const std::filesystem::path& path);

}  // namespace movietest

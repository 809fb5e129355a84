/*
 * Makes the media files that movie tests feed in, reads finished movies back for comparison, and
 * sets up folders and size limits that make writing fail. Pictures carry their own index as eight
 * light or dark bands, which DecodedFrameIndexes turns back into the number, so lost, doubled or
 * swapped frames show. Writing goes through libavformat or the sound fixtures, while reading goes
 * through the ffmpeg and ffprobe commands. The two guard classes change limits or rights in their
 * constructor and undo them in the destructor.
 */
#include "tests/korvel/movie/movie_fixtures.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include <csignal>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "tests/platform/sound/sound_fixtures.h"
#include "tests/support/temp_home.h"

namespace movietest {
namespace {

// Puts CAP_DAC_OVERRIDE in or out of the calling thread's effective
// capabilities (it stays permitted, so it can be taken back); whether the
// thread's capabilities were changed.
bool SetThreadDacOverride(bool on) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};  // 0: the calling thread
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  __user_cap_data_struct& word = data[CAP_TO_INDEX(CAP_DAC_OVERRIDE)];
  const uint32_t bit = CAP_TO_MASK(CAP_DAC_OVERRIDE);
  // False also when there is nothing to change or the capability is not permitted, so the caller
  // can undo exactly what a true result reported.
  if (on == ((word.effective & bit) != 0) || (on && !(word.permitted & bit))) return false;
  word.effective = on ? word.effective | bit : word.effective & ~bit;
  return ::syscall(SYS_capset, &header, data) == 0;
}

std::string Run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// The test's own paths only; quoted for the shell.
std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

}  // namespace

// Writes an uncompressed AVI whose picture k shows the number first + k in eight horizontal bands,
// highest bit on top; 5 is 00000101, so the sixth and eighth bands are white. The pictures start
// at firstPosition, after that many empty chunks. After a failed write the later ones are skipped,
// but the context is still freed.
bool WriteSegment(const std::filesystem::path& path, int first, int frames, int fps, int width, int height,
                  bool textured, int firstPosition) {
  AVFormatContext* out = nullptr;
  if (avformat_alloc_output_context2(&out, nullptr, "avi", path.c_str()) < 0) return false;
  AVStream* st = avformat_new_stream(out, nullptr);
  st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
  st->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
  st->codecpar->format = AV_PIX_FMT_BGR24;
  st->codecpar->bits_per_coded_sample = 24;
  st->codecpar->width = width;
  st->codecpar->height = height;
  st->time_base = AVRational{1, fps};
  st->avg_frame_rate = AVRational{fps, 1};
  AVDictionary* options = nullptr;
  // Tells the muxer that the rows arrive bottom-up, as the loop below stores them.
  av_dict_set(&options, "flipped_raw_rgb", "1", 0);
  bool ok = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, &options) >= 0;
  av_dict_free(&options);
  // Rows are padded to a multiple of 4 bytes: a width of 10 takes 30 bytes and is stored in 32.
  const int pitch = (width * 3 + 3) & ~3;
  for (int p = 0; ok && p < firstPosition; ++p) {
    // An empty chunk: a position without a picture.
    AVPacket* packet = av_packet_alloc();
    packet->pts = packet->dts = p;
    packet->duration = 1;
    packet->stream_index = 0;
    ok = av_interleaved_write_frame(out, packet) >= 0;
    av_packet_free(&packet);
  }
  for (int k = 0; ok && k < frames; ++k) {
    AVPacket* packet = av_packet_alloc();
    av_new_packet(packet, pitch * height);
    std::memset(packet->data, 0, size_t(packet->size));
    const int index = first + k;
    for (int y = 0; y < height; ++y) {
      const int bit = 7 - (y * 8 / height);
      const uint8_t v = (index >> bit) & 1 ? 255 : 0;
      // Bottom-up: the top row is the last one stored.
      uint8_t* row = packet->data + size_t(height - 1 - y) * size_t(pitch);
      std::memset(row, v, size_t(width) * 3);
      for (int x = 0; textured && x < width * 3; ++x) {
        // Stays within 0 to 63, so light bands keep at least 192 and dark ones at most 63, on
        // either side of the reader's threshold of 128.
        const int pattern = ((x * 7 + y * 3 + k * 5) ^ (x * y)) & 63;
        row[x] = uint8_t(v ? v - pattern : pattern);
      }
    }
    packet->pts = packet->dts = firstPosition + k;
    packet->duration = 1;
    packet->flags |= AV_PKT_FLAG_KEY;
    packet->stream_index = 0;
    ok = av_interleaved_write_frame(out, packet) >= 0;
    av_packet_free(&packet);
  }
  ok = ok && av_write_trailer(out) >= 0;
  avio_closep(&out->pb);
  avformat_free_context(out);
  return ok;
}

// Interleaved stereo noise from a fixed seed, the same each time, between -1000 and 999. The click
// at 30000 stands far above it on both channels: frame 10 is samples 20 and 21. A click frame
// outside the track leaves noise alone.
std::vector<int16_t> ClickTrack(int64_t frames, int64_t clickFrame) {
  std::vector<int16_t> pcm(size_t(frames) * 2);
  uint32_t x = 12345;
  for (size_t i = 0; i < pcm.size(); ++i) {
    x = x * 1664525u + 1013904223u;
    pcm[i] = int16_t(int32_t(x >> 16) % 2000 - 1000);
  }
  if (clickFrame < 0 || clickFrame >= frames) return pcm;
  pcm[size_t(clickFrame) * 2] = 30000;
  pcm[size_t(clickFrame) * 2 + 1] = 30000;
  return pcm;
}

bool WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& stereo, int rate) {
  const auto bytes = soundfixtures::Wav(snd::MakePcmFormat(2, uint32_t(rate), 16), soundfixtures::Bytes(stereo));
  testsupport::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
  return std::filesystem::exists(path);
}

std::vector<uint8_t> TaggedMp3(const std::vector<int16_t>& pcm, uint32_t rate) {
  int delay = 0;
  const std::vector<uint8_t> frames = soundfixtures::EncodeMp3(pcm, 2, rate, 128000, &delay);
  // The count comes from the mean frame size, 144 x 128000 / 48000 = 384 bytes at 48 kHz. At rates
  // where that size is not whole the division is not exact, so it is rounded.
  const auto count = uint32_t(std::lround(double(frames.size()) / (144.0 * 128000 / rate)));
  const auto samples = uint32_t(pcm.size() / 2);
  // The last value is the padding at the end: 10 frames hold 11520 samples, less a delay of 1105
  // and 9600 real ones leaves 815. It is unsigned, so the frames must cover both.
  std::vector<uint8_t> mp3 = soundfixtures::Mp3TagFrame(frames.data(), count, uint32_t(frames.size()), "LAME3.100",
                                                        uint32_t(delay), count * 1152 - uint32_t(delay) - samples);
  mp3.insert(mp3.end(), frames.begin(), frames.end());
  return mp3;
}

// Reads the minutes:seconds in front of either phrase, so 1:23.5 gives 83.5; the result is -1 when
// no phrase or no colon before it is found.
double SoundEndSecondsIn(const std::string& message) {
  size_t tail = message.find(" から後は無音");
  if (tail == std::string::npos) tail = message.find(" から項目の終わりまで無音");
  const size_t colon = message.rfind(':', tail);
  if (tail == std::string::npos || colon == std::string::npos || colon == 0) return -1;
  const size_t start = message.find_last_not_of("0123456789", colon - 1) + 1;
  return std::stod(message.substr(start, colon - start)) * 60 + std::stod(message.substr(colon + 1, tail - colon - 1));
}

std::string ProbeStream(const std::filesystem::path& movie, const char* stream, const char* entry) {
  // Counting makes ffprobe decode the stream, so the number of frames read can be asked for; the
  // format options leave the bare value.
  std::string out = Run(std::string("ffprobe -v error -count_frames -select_streams ") + stream +
                        " -show_entries stream=" + entry + " -of default=nw=1:nk=1 " + Quoted(movie) +
                        " 2>/dev/null");
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::vector<int> DecodedFrameIndexes(const std::filesystem::path& movie, int width, int height) {
  // Passthrough keeps ffmpeg from repeating or dropping pictures to hold a steady rate, which
  // would change the indexes.
  const std::string gray =
      Run("ffmpeg -v error -i " + Quoted(movie) + " -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt gray - 2>/dev/null");
  std::vector<int> indexes;
  const size_t frameBytes = size_t(width) * size_t(height);
  for (size_t at = 0; at + frameBytes <= gray.size(); at += frameBytes) {
    int index = 0;
    for (int band = 0; band < 8; ++band) {
      // The middle row of the band, away from its edges: at height 240 the first two bands are
      // read at rows 15 and 45.
      const int y = band * height / 8 + height / 16;
      const auto v = uint8_t(gray[at + size_t(y) * size_t(width) + size_t(width / 2)]);
      index = index * 2 + (v > 128 ? 1 : 0);
    }
    indexes.push_back(index);
  }
  return indexes;
}

std::vector<std::vector<uint8_t>> DecodedRgbFrames(const std::filesystem::path& movie, int width, int height) {
  const std::string rgb = Run("ffmpeg -v error -i " + Quoted(movie) +
                              " -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt rgb24 - 2>/dev/null");
  std::vector<std::vector<uint8_t>> frames;
  const size_t frameBytes = size_t(width) * size_t(height) * 3;
  for (size_t at = 0; at + frameBytes <= rgb.size(); at += frameBytes)
    frames.emplace_back(rgb.begin() + std::ptrdiff_t(at), rgb.begin() + std::ptrdiff_t(at + frameBytes));
  return frames;
}

std::vector<int16_t> DecodedAudio(const std::filesystem::path& movie, int stream) {
  const std::string raw = Run("ffmpeg -v error -i " + Quoted(movie) + " -map 0:a:" + std::to_string(stream) +
                              " -f s16le -ac 2 -ar 48000 - 2>/dev/null");
  std::vector<int16_t> pcm(raw.size() / 2);
  std::memcpy(pcm.data(), raw.data(), pcm.size() * 2);
  return pcm;
}

// A flock belongs to the open file and not to the process, so this new descriptor is refused while
// another one holds the lock, even in this process. Closing it gives up a lock gained here.
bool OthersCanLock(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return ok;
}

// Makes writes past the given size fail; 0 sets no limit. Only the soft limit is lowered, so it
// can be raised again afterwards.
FileSizeLimit::FileSizeLimit(uint64_t bytes) {
  struct rlimit old {};
  if (bytes == 0 || getrlimit(RLIMIT_FSIZE, &old) != 0) return;
  struct rlimit limit = old;
  limit.rlim_cur = rlim_t(bytes);
  // Ignored before the limit applies, since the signal's default action ends the process; with it
  // ignored the write returns an error.
  m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  m_oldSoft = old.rlim_cur;
  m_oldHard = old.rlim_max;
  m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  if (!m_set) std::signal(SIGXFSZ, m_oldHandler);
}

FileSizeLimit::~FileSizeLimit() {
  if (!m_set) return;
  struct rlimit old {};
  old.rlim_cur = rlim_t(m_oldSoft);
  old.rlim_max = rlim_t(m_oldHard);
  // The limit goes back first, while the signal is still ignored.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, m_oldHandler);
}

ReadOnlyFolder::ReadOnlyFolder(const std::filesystem::path& folder) : m_folder(folder) {
  ::chmod(folder.c_str(), 0555);
  // Root passes over the folder's mode bits through this capability, so without dropping it the
  // folder would stay writable.
  if (::geteuid() == 0) m_overrideDropped = SetThreadDacOverride(false);
  // A trial tells whether the folder really refuses: m_error keeps the reason, and a trial that
  // succeeds is removed again.
  const std::filesystem::path probe = folder / "probe";
  if (::mkdir(probe.c_str(), 0700) == 0)
    ::rmdir(probe.c_str());
  else
    m_error = errno;
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (m_overrideDropped) SetThreadDacOverride(true);
  ::chmod(m_folder.c_str(), 0755);
}

}  // namespace movietest

#include "tests/fuzz/player/fuzz_entries.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/media/audio_file_decoder.h"
#include "platform/media/video_file_decoder.h"
#include "platform/os/file_io.h"

namespace {

// At most this many sample frames are decoded per pass, and this many
// pictures, so that an input costs milliseconds however long it plays.
constexpr size_t kFramesPerPass = 8192;
constexpr int kPicturesPerPass = 3;

volatile uint32_t g_sink;

// The input as a file of its own (the decoders open local files only), in a
// scratch folder made once and removed at exit; FFmpeg kept quiet.
class ScratchFile {
 public:
  ScratchFile() {
    av_log_set_level(AV_LOG_QUIET);
    os::SetFileSyncForTesting(false);
    m_folder = std::filesystem::temp_directory_path() / ("tevora-player-fuzz-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
  }
  ~ScratchFile() {
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
  }
  // The path of the bytes written under name; empty when they cannot be.
  std::filesystem::path Put(const char* name, const uint8_t* data, size_t size) const {
    std::filesystem::path path = m_folder / name;
    return os::WriteFileAtomic(path, data, size) ? path : std::filesystem::path();
  }

 private:
  std::filesystem::path m_folder;
};

const ScratchFile& Scratch() {
  static const ScratchFile scratch;
  return scratch;
}

uint32_t Decode(media::AudioFileDecoder& d) {
  static std::vector<uint8_t> pcm;
  pcm.resize(kFramesPerPass * d.OutputFrameBytes());
  size_t got = d.Read(pcm.data(), kFramesPerPass);
  uint32_t sum = uint32_t(got) + (d.AtEnd() ? 1 : 0);
  for (size_t i = 0; i < got * d.OutputFrameBytes(); i += 97) sum += pcm[i];
  return sum;
}

uint32_t NextPicture(media::VideoFileDecoder& d) {
  media::Rgb24Frame frame;
  if (!d.NextFrame(&frame)) return 0;
  // The picture holds the bytes its size says.
  if (frame.pitch < frame.width * 3 || frame.pixels.size() < size_t(frame.height) * size_t(frame.pitch)) abort();
  return uint32_t(frame.width + frame.height) + (frame.pixels.empty() ? 0 : frame.pixels.back());
}

}  // namespace

void FuzzPlayerAudio(const uint8_t* data, size_t size) {
  const std::filesystem::path path = Scratch().Put("sound", data, size);
  if (path.empty()) return;
  std::unique_ptr<media::AudioFileDecoder> d = media::AudioFileDecoder::Open(path);
  if (!d) return;
  const media::AudioFileInfo& info = d->Info();
  uint32_t sum = Decode(*d);
  const int64_t rate = info.sampleRate;
  for (int64_t frame : {rate / 2, rate * 3600 * 24, int64_t(0)}) {
    d->SeekToFrame(frame);
    sum += Decode(*d) + uint32_t(d->Position());
  }
  if (d->SetOutput(media::PcmFormat::kU8, 1)) sum += Decode(*d);
  g_sink = sum;
}

void FuzzPlayerMovie(const uint8_t* data, size_t size) {
  const std::filesystem::path path = Scratch().Put("movie", data, size);
  if (path.empty()) return;
  std::string error;
  std::unique_ptr<media::VideoFileDecoder> d = media::VideoFileDecoder::Open(path, &error);
  if (!d) return;
  uint32_t sum = 0;
  for (int i = 0; i < kPicturesPerPass; ++i) sum += NextPicture(*d);
  for (double seconds : {0.05, -1.0, 1e300, d->Info().durationSeconds, 0.0}) {
    d->Seek(seconds);
    sum += NextPicture(*d);
  }
  g_sink = sum;
}

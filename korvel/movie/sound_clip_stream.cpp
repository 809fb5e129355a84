#include "korvel/movie/sound_clip_stream.h"

#include <algorithm>
#include <string>

#include "korvel/media/sound_to_wav.h"
#include "korvel/movie/wave_file_access.h"
#include "platform/media/audio_file_decoder.h"
#include "platform/media/media_limits.h"

namespace korvel::movie {
namespace {

std::string ExtensionLower(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
  return ext;
}

// The sample layout of a WAV format (plain or extensible PCM or float, with
// the speakers an extensible one names) the converter takes directly;
// nothing for other codings, which are decoded instead.
std::optional<media::PcmLayout> ConvertibleLayout(const snd::WaveFormat& f, uint32_t channelMask) {
  media::PcmLayout l;
  l.channels = f.channels;
  l.channelMask = channelMask;
  l.sampleRate = int(std::min<uint32_t>(f.samplesPerSec, INT32_MAX));
  if (f.formatTag == snd::kFormatPcm && f.bitsPerSample == 8) l.type = media::PcmSampleType::kU8;
  else if (f.formatTag == snd::kFormatPcm && f.bitsPerSample == 16) l.type = media::PcmSampleType::kS16;
  else if (f.formatTag == snd::kFormatPcm && f.bitsPerSample == 24) l.type = media::PcmSampleType::kS24;
  else if (f.formatTag == snd::kFormatPcm && f.bitsPerSample == 32) l.type = media::PcmSampleType::kS32;
  else if (f.formatTag == snd::kFormatIeeeFloat && f.bitsPerSample == 32) l.type = media::PcmSampleType::kF32;
  else if (f.formatTag == snd::kFormatIeeeFloat && f.bitsPerSample == 64) l.type = media::PcmSampleType::kF64;
  else return std::nullopt;
  if (media::PcmFrameBytes(l) == 0) return std::nullopt;
  return l;
}

}  // namespace

// The clip's samples as the sound reader reads them: from its WAV file (or
// the decoded one), or from a WAVE image held in memory.
class SoundClipStream::Source : public media::PcmSource {
 public:
  bool OpenFile(const std::filesystem::path& wav, snd::WaveFormat* format) { return m_file.Open(wav, format); }
  void SetImage(const uint8_t* samples, size_t bytes) {
    m_image = samples;
    m_imageLeft = bytes;
  }
  void SetFrameBytes(size_t frameBytes) { m_frameBytes = frameBytes; }

  int64_t Read(uint8_t* out, size_t frames) override {
    const size_t want = frames * m_frameBytes;
    size_t got = 0;
    if (m_image) {
      got = std::min(want, m_imageLeft);
      std::copy(m_image, m_image + got, out);
      m_image += got;
      m_imageLeft -= got;
    } else {
      got = m_file.Read(out, want);
      if (m_file.ReadFailed()) return -1;
    }
    return int64_t(got / m_frameBytes);
  }

 private:
  WaveDataReader m_file;
  const uint8_t* m_image = nullptr;  // the image's samples, when read from one
  size_t m_imageLeft = 0;
  size_t m_frameBytes = 1;
};

SoundClipStream::SoundClipStream() = default;

SoundClipStream::~SoundClipStream() {
  if (!m_decodedFile.empty()) RemoveDecodedSound(m_decodedFile);
}

bool SoundClipStream::Open(const std::filesystem::path& file, const std::vector<uint8_t>* decoded,
                           int64_t maxFrames, const std::filesystem::path& decodeFolder) {
  m_file = file;
  m_soundLeft = std::max<int64_t>(maxFrames, 0);
  m_missing = 0;
  bool convertible = false;
  if (ExtensionLower(file) == "wav") {
    if (OpenPcm(file, &convertible)) return true;
    // A WAV file that cannot be read is a failure, as is one at a rate below
    // any sound's, which the decoder refuses too; one of another coding is
    // decoded like any other sound file.
    snd::WaveFormat f;
    if (convertible || !ReadWaveFileFormat(file, &f) || f.samplesPerSec < uint32_t(media::kMinAudioSampleRate))
      return false;
  }
  // The file decoded already is not decoded again.
  if (decoded && OpenImage(*decoded)) return true;
  std::filesystem::path decodedFile;
  const std::filesystem::path target = decodeFolder / DecodedSoundName(file).filename();
  if (DecodeSoundToWav(file, &decodedFile, decodeFolder.empty() ? nullptr : &target) != 0) return false;
  m_decodedFile = decodedFile;
  return OpenPcm(decodedFile, &convertible);
}

bool SoundClipStream::OpenPcm(const std::filesystem::path& wav, bool* convertible) {
  snd::WaveFormat f;
  uint32_t channelMask = 0;
  *convertible = false;
  if (!ReadWaveFileFormat(wav, &f, &channelMask)) return false;
  const std::optional<media::PcmLayout> layout = ConvertibleLayout(f, channelMask);
  if (!layout) return false;
  *convertible = true;
  m_source = std::make_unique<Source>();
  return m_source->OpenFile(wav, &f) && Begin(*layout);
}

bool SoundClipStream::OpenImage(const std::vector<uint8_t>& image) {
  snd::WaveFormat f;
  uint32_t channelMask = 0;
  const uint8_t* samples = nullptr;
  size_t bytes = 0;
  if (!ReadWaveImage(image.data(), image.size(), &f, &samples, &bytes, &channelMask)) return false;
  const std::optional<media::PcmLayout> layout = ConvertibleLayout(f, channelMask);
  if (!layout) return false;
  m_source = std::make_unique<Source>();
  m_source->SetImage(samples, bytes);
  return Begin(*layout);
}

bool SoundClipStream::Begin(const media::PcmLayout& layout) {
  m_source->SetFrameBytes(media::PcmFrameBytes(layout));
  // Only what the frames given as sound need is read, the resampler's
  // look-ahead included.
  const size_t need = media::PcmInputFramesFor(layout, media::kMovieAudioRate, size_t(m_soundLeft));
  return m_reader.Start(m_source.get(), layout, need);
}

int64_t SoundClipStream::Take(int16_t* out, int64_t n) {
  const int64_t asked = std::min(n, m_soundLeft);
  const int64_t given = m_reader.Take(out, asked);
  if (given > 0) m_soundLeft -= given;
  if (given >= 0) m_missing += asked - given;
  return given;
}

bool SoundClipStream::Next(int16_t* out, int64_t n) {
  const int64_t given = Take(out, n);
  if (given < 0) return false;
  std::fill(out + given * media::kMovieAudioChannels, out + n * media::kMovieAudioChannels, int16_t(0));
  return true;
}

bool SoundClipStream::Skip(int64_t n) { return Take(nullptr, n) >= 0; }

std::optional<double> SoundClipStream::CutShortAt() const {
  // The length the file declares is asked of it only once its sound has
  // ended early.
  if (!m_reader.CutShortAt(0, INT64_MAX)) return std::nullopt;
  const std::unique_ptr<media::AudioFileDecoder> file = media::AudioFileDecoder::Open(m_file);
  return file ? m_reader.CutShortAt(0, media::ClaimedFrames(file->Info())) : std::nullopt;
}

}  // namespace korvel::movie

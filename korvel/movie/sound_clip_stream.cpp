#include "korvel/movie/sound_clip_stream.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "korvel/media/sound_to_wav.h"

namespace korvel::movie {
namespace {

constexpr int kTrackChannels = 2;

std::string ExtensionLower(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
  return ext;
}

// The sample layout of a WAV format the converter takes directly; nothing for
// other codings (compressed, extensible), which are decoded instead.
std::optional<media::PcmLayout> ConvertibleLayout(const snd::WaveFormat& f) {
  media::PcmLayout l;
  l.channels = f.channels;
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

SoundClipStream::~SoundClipStream() {
  if (!m_decodedFile.empty()) RemoveDecodedSound(m_decodedFile);
}

bool SoundClipStream::Open(const std::filesystem::path& file, const std::vector<uint8_t>* decoded,
                           int64_t maxFrames, const std::filesystem::path& decodeFolder) {
  m_soundLeft = std::max<int64_t>(maxFrames, 0);
  bool convertible = false;
  if (ExtensionLower(file) == "wav") {
    if (OpenPcm(file, &convertible)) return true;
    // A WAV file that cannot be read is a failure; one of another coding is
    // decoded like any other sound file.
    snd::WaveFormat f;
    if (convertible || !ReadWaveFileFormat(file, &f)) return false;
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
  *convertible = false;
  if (!ReadWaveFileFormat(wav, &f)) return false;
  const std::optional<media::PcmLayout> layout = ConvertibleLayout(f);
  if (!layout) return false;
  *convertible = true;
  return m_file.Open(wav, &f) && Begin(*layout);
}

bool SoundClipStream::OpenImage(const std::vector<uint8_t>& image) {
  snd::WaveFormat f;
  if (!ReadWaveImage(image.data(), image.size(), &f, &m_image, &m_imageLeft)) return false;
  const std::optional<media::PcmLayout> layout = ConvertibleLayout(f);
  if (layout && Begin(*layout)) return true;
  m_image = nullptr;
  return false;
}

bool SoundClipStream::Begin(const media::PcmLayout& layout) {
  m_layout = layout;
  // Only what the frames given as sound need is read, the resampler's
  // look-ahead included.
  const size_t frameBytes = media::PcmFrameBytes(layout);
  const size_t need = media::MovieSoundInputFrames(layout, size_t(m_soundLeft));
  m_inputLeft = need > UINT64_MAX / frameBytes ? UINT64_MAX : uint64_t(need) * frameBytes;
  return m_stream.Start(layout);
}

bool SoundClipStream::Refill() {
  m_ready.clear();
  m_readyAt = 0;
  if (!m_draining) {
    const size_t frameBytes = media::PcmFrameBytes(m_layout);
    const size_t want = size_t(std::min<uint64_t>(m_inputLeft, media::kMovieSoundPieceFrames * frameBytes));
    size_t got = 0;
    if (m_image) {
      got = std::min(want, m_imageLeft);
      m_input.assign(m_image, m_image + got);
      m_image += got;
      m_imageLeft -= got;
    } else {
      m_input.resize(want);
      got = want ? m_file.Read(m_input.data(), want) : 0;
    }
    m_inputLeft -= got;
    const size_t frames = got / frameBytes;
    // A short piece is the sound's end.
    if (got < want || m_inputLeft == 0 || frames == 0) m_draining = true;
    if (frames > 0) return m_stream.Convert(m_input.data(), frames, &m_ready);
  }
  if (!m_stream.Drain(&m_ready)) return false;
  if (m_ready.empty()) m_ended = true;
  return true;
}

int64_t SoundClipStream::Take(int16_t* out, int64_t n) {
  int64_t given = 0;
  while (given < n && m_soundLeft > 0 && !m_ended) {
    if (m_readyAt >= m_ready.size()) {
      if (!Refill()) return -1;
      continue;
    }
    const int64_t have = int64_t(m_ready.size() - m_readyAt) / kTrackChannels;
    const int64_t take = std::min({have, n - given, m_soundLeft});
    if (out) std::memcpy(out + given * kTrackChannels, m_ready.data() + m_readyAt, size_t(take) * kTrackChannels * 2);
    m_readyAt += size_t(take) * kTrackChannels;
    given += take;
    m_soundLeft -= take;
  }
  return given;
}

bool SoundClipStream::Next(int16_t* out, int64_t n) {
  const int64_t given = Take(out, n);
  if (given < 0) return false;
  std::fill(out + given * kTrackChannels, out + n * kTrackChannels, int16_t(0));
  return true;
}

bool SoundClipStream::Skip(int64_t n) { return Take(nullptr, n) >= 0; }

}  // namespace korvel::movie

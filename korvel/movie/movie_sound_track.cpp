#include "korvel/movie/movie_sound_track.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>
#include <string>
#include <system_error>

#include "korvel/media/sound_to_wav.h"
#include "korvel/movie/movie_render.h"
#include "korvel/movie/movie_result.h"
#include "korvel/movie/wave_file_access.h"
#include "platform/media/movie_sound_conversion.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/sound/riff.h"

namespace korvel::movie {
namespace {

// [SECTION] Constants and state

constexpr int kTrackChannels = 2;
constexpr int16_t kEffectMax = 32766;
constexpr int16_t kEffectMin = -32767;
// Frame numbers are kept well inside int64 so that sums cannot overflow.
constexpr double kFrameLimit = double(int64_t(1) << 60);
// How far below a whole frame a time's product may fall and still count as it.
constexpr double kFrameTolerance = 1e-4;
// Names tried for the track's file in the output's folder: "soundbuf.wav",
// then "soundbuf-1.wav" and on, the first that no file has.
constexpr int kSoundBufferNames = 100;

constexpr const char* kRunErrorCaption = "ムービー出力エラー";
constexpr const char* kOutOfMemoryText = "メモリが足りません。";
constexpr const char* kAccessDeniedTail = "は現在アクセスできません。";
constexpr const char* kErrorText = "エラーが発生しました。";

std::filesystem::path g_soundBufferPath;
bool g_allocationFails = false;

// [SECTION] Helpers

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

// Takes a name for the track's file in the output's folder that no file has
// yet, so that nothing of the user's is overwritten (and later deleted).
std::filesystem::path ReserveSoundBufferPath(const std::filesystem::path& output) {
  const std::filesystem::path folder = output.parent_path();
  for (int i = 0; i < kSoundBufferNames; ++i) {
    const std::string name = i == 0 ? std::string("soundbuf.wav") : "soundbuf-" + std::to_string(i) + ".wav";
    const std::filesystem::path p = folder / name;
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return p;
    }
    if (errno != EEXIST) break;
  }
  return {};
}

void ShowRunError(const std::string& textUtf8) {
  os::ShowMessageBoxUtf8(textUtf8, kRunErrorCaption, os::MB_OK | os::MB_ICONERROR);
}

void ErrorExit(MovieSoundHost& host, const MovieSoundSettings& s, HRESULT result) {
  DeleteMovieSoundBuffer();
  if (result == E_OUTOFMEMORY)
    ShowRunError(kOutOfMemoryText);
  else if (result == E_ACCESSDENIED)
    ShowRunError(s.outputPath.string() + kAccessDeniedTail);
  else
    ShowRunError(kErrorText);
  ReleaseMovieGraph();
  // The previous movie stays until a new one is complete; what an attempt
  // left under the render's temporary name goes.
  if (result == E_OUTOFMEMORY) {
    std::error_code ec;
    std::filesystem::remove(MovieRenderTemporaryPath(s.outputPath), ec);
  }
  host.EnableMovieControls(1);
  host.SetRunState(kRunStateIdle);
}

enum class MixOutcome { kDone, kClipFailed, kOutOfMemory };

// The mixing path's passes; present tells whether a clip was loaded.
MixOutcome MixTrack(const MovieSoundSettings& s, const std::vector<SoundClip>& music,
                 const std::vector<SoundClip>& effects, int64_t trackBytes, SoundTrackMix& mix, bool* present) {
  const int64_t frames = trackBytes / (kTrackChannels * 2);
  const double S = s.rangeStartSeconds, E = s.rangeEndSeconds;
  auto pass = [&](const std::vector<SoundClip>& clips, bool add) {
    if (!mix.Allocated() && !mix.Allocate(frames)) return MixOutcome::kOutOfMemory;
    for (const SoundClip& clip : clips) {
      // A project without music of its own still lists its music clip, with
      // no file: it plays nothing.
      if (clip.path.empty()) continue;
      const std::optional<ClipPlacement> p = PlaceSoundClip(clip, S, E, frames);
      if (!p) continue;
      if (!mix.LoadClip(clip.path, clip.decoded.get())) return MixOutcome::kClipFailed;
      *present = true;
      if (add)
        mix.AddRead(*p);
      else
        mix.ReplaceWithRead(*p);
    }
    return MixOutcome::kDone;
  };
  MixOutcome outcome = MixOutcome::kDone;
  if (s.bgmOutput) outcome = pass(music, false);
  if (outcome == MixOutcome::kDone && s.seOutput) outcome = pass(effects, true);
  return outcome;
}

}  // namespace

// [SECTION] Arithmetic

int32_t RangeFrame(double entered, int32_t rangeUnit, int32_t frameRate) {
  const double whole = std::trunc(std::clamp(entered, -2.0e9, 2.0e9));
  return rangeUnit == 1 ? int32_t(std::trunc(std::clamp(whole * frameRate, -2.0e9, 2.0e9))) : int32_t(whole);
}

int64_t SoundTrackBytes(int32_t fe, int32_t frameRate) {
  if (fe <= 0 || frameRate <= 0) return 0;
  const int64_t bytes = kTrackBytesPerSecond * int64_t(fe) / frameRate;
  return bytes - bytes % (kTrackChannels * 2);
}

int64_t TrackFrameAt(double seconds) {
  const double f = std::floor(seconds * kTrackRate + kFrameTolerance);
  if (f != f) return 0;
  return int64_t(std::clamp(f, -kFrameLimit, kFrameLimit));
}

void RemoveDuplicateMusicClips(std::vector<SoundClip>& clips) {
  for (size_t i = 1; i < clips.size();) {
    const bool seen = std::any_of(clips.begin(), clips.begin() + long(i), [&](const SoundClip& c) {
      return c.path == clips[i].path && c.start == clips[i].start;
    });
    if (seen)
      clips.erase(clips.begin() + long(i));  // the clip that moves up is looked at next
    else
      ++i;
  }
}

std::optional<ClipPlacement> PlaceSoundClip(const SoundClip& clip, double rangeStart, double rangeEnd,
                                            int64_t trackFrames) {
  if (!(clip.start < rangeEnd && clip.end > rangeStart)) return std::nullopt;
  const double offset = clip.sourceOffset > 0.0 ? clip.sourceOffset : 0.0;
  const double end = std::min(clip.end, rangeEnd);
  ClipPlacement p;
  p.trackFrame = TrackFrameAt(clip.start);
  p.sourceFrame = TrackFrameAt(offset);
  int64_t last = std::min(TrackFrameAt(end), trackFrames);
  if (p.trackFrame < 0) {
    // The part before the project's time 0 is not on the track.
    p.sourceFrame += -p.trackFrame;
    p.trackFrame = 0;
  }
  p.frames = std::max<int64_t>(last - p.trackFrame, 0);
  return p;
}

BgmHandOff SingleBgmHandOff(double bgmStart, double rangeStart) {
  BgmHandOff h;
  h.timelineStart = std::max(bgmStart - rangeStart, 0.0);
  h.mediaStart = rangeStart - bgmStart + h.timelineStart;
  return h;
}

// [SECTION] The mix

bool SoundTrackMix::Allocate(int64_t trackFrames) {
  m_mix.clear();
  m_read.clear();
  m_loaded.clear();
  m_readFilled = 0;
  m_frames = 0;
  m_allocated = false;
  if (trackFrames < 0 || g_allocationFails || uint64_t(trackFrames) > m_mix.max_size() / kTrackChannels) return false;
  try {
    m_mix.assign(size_t(trackFrames) * kTrackChannels, 0);
    m_read.assign(size_t(trackFrames) * kTrackChannels, 0);
  } catch (const std::bad_alloc&) {
    m_mix = {};
    m_read = {};
    return false;
  }
  m_frames = trackFrames;
  m_allocated = true;
  return true;
}

bool SoundTrackMix::LoadClip(const std::filesystem::path& file, const std::vector<uint8_t>* decoded) {
  // A file used by the clip before is in the buffer already.
  if (!m_loaded.empty() && file == m_loaded) return true;
  m_loaded.clear();
  std::fill(m_read.begin(), m_read.begin() + long(m_readFilled), int16_t(0));
  m_readFilled = 0;

  // The most sample bytes of a layout that the track takes.
  auto neededBytes = [this](const media::PcmLayout& layout) {
    const size_t frameBytes = media::PcmFrameBytes(layout);
    const size_t need = media::MovieSoundInputFrames(layout, size_t(m_frames));
    return need > SIZE_MAX / frameBytes ? SIZE_MAX : need * frameBytes;
  };
  // Converts sample bytes of the layout into the read buffer.
  auto convert = [this](const media::PcmLayout& layout, const uint8_t* bytes, size_t size) {
    const int64_t made = media::ConvertToMovieSound(bytes, size / media::PcmFrameBytes(layout), layout, m_read.data(),
                                                    size_t(m_frames));
    if (made < 0) return false;
    m_readFilled = size_t(made) * kTrackChannels;
    return true;
  };
  // Reads a WAV file of a layout the converter takes into the read buffer.
  auto loadPcm = [&](const std::filesystem::path& wav, bool* convertible) {
    snd::WaveFormat f;
    *convertible = false;
    if (!ReadWaveFileFormat(wav, &f)) return false;
    const std::optional<media::PcmLayout> layout = ConvertibleLayout(f);
    if (!layout) return false;
    *convertible = true;
    std::vector<uint8_t> bytes;
    if (!ReadWaveFile(wav, &f, &bytes, neededBytes(*layout))) return false;
    return convert(*layout, bytes.data(), bytes.size());
  };
  // Reads a decoded WAVE image as its file would be read.
  auto loadImage = [&](const std::vector<uint8_t>& image) {
    snd::WaveFormat f;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    if (!ReadWaveImage(image.data(), image.size(), &f, &bytes, &size)) return false;
    const std::optional<media::PcmLayout> layout = ConvertibleLayout(f);
    return layout && convert(*layout, bytes, std::min(size, neededBytes(*layout)));
  };

  bool convertible = false;
  if (ExtensionLower(file) == "wav") {
    if (loadPcm(file, &convertible)) {
      m_loaded = file;
      return true;
    }
    // A WAV file that cannot be read is a failure; one of another coding is
    // decoded like any other sound file.
    snd::WaveFormat f;
    if (convertible || !ReadWaveFileFormat(file, &f)) return false;
  }
  // The file decoded already is not decoded again.
  if (decoded) {
    if (loadImage(*decoded)) {
      m_loaded = file;
      return true;
    }
    std::fill(m_read.begin(), m_read.end(), int16_t(0));
    m_readFilled = 0;
  }
  std::filesystem::path decodedFile;
  if (DecodeSoundToWav(file, &decodedFile) != 0) return false;
  const bool ok = loadPcm(decodedFile, &convertible);
  RemoveDecodedSound(decodedFile);
  if (ok) m_loaded = file;
  return ok;
}

int16_t SoundTrackMix::ReadAt(int64_t frame, int channel) const {
  return frame < m_frames ? m_read[size_t(frame) * kTrackChannels + size_t(channel)] : int16_t(0);
}

void SoundTrackMix::ReplaceWithRead(const ClipPlacement& p) {
  for (int64_t n = 0; n < p.frames; ++n) {
    for (int c = 0; c < kTrackChannels; ++c)
      m_mix[size_t(p.trackFrame + n) * kTrackChannels + size_t(c)] = ReadAt(p.sourceFrame + n, c);
  }
}

void SoundTrackMix::AddRead(const ClipPlacement& p) {
  for (int64_t n = 0; n < p.frames; ++n) {
    for (int c = 0; c < kTrackChannels; ++c) {
      int16_t& v = m_mix[size_t(p.trackFrame + n) * kTrackChannels + size_t(c)];
      v = int16_t(std::clamp(int(v) + int(ReadAt(p.sourceFrame + n, c)), int(kEffectMin), int(kEffectMax)));
    }
  }
}

// [SECTION] The stage

void BuildMovieSoundTrack(MovieSoundHost& host, const MovieSoundSettings& s, HRESULT result) {
  const int32_t fs = RangeFrame(s.rangeStart, s.rangeUnit, s.frameRate);
  // The run writes the range's end frame too, so the movie lasts one frame
  // beyond the range end: the track covers that frame as well, and sound and
  // pictures end together.
  const int32_t fe = RangeFrame(s.rangeEnd, s.rangeUnit, s.frameRate) + 1;
  MovieSoundSettings movie = s;
  if (s.frameRate > 0) movie.rangeEndSeconds = s.rangeEndSeconds + 1.0 / s.frameRate;
  std::vector<SoundClip> music = host.CollectMusicClips(fs, fe);
  RemoveDuplicateMusicClips(music);
  const std::vector<SoundClip> effects = host.CollectSoundEffectClips();

  if (music.size() == 1 && effects.empty() && music[0].projectBgm) {
    // The project's BGM alone goes in as its own file; without "BGM出力" (or
    // without the hold on it) the movie has no sound.
    if (s.bgmOutput && host.IsBgmHoldOpen()) {
      const BgmHandOff h = SingleBgmHandOff(s.bgmStartSeconds, s.rangeStartSeconds);
      AddMovieAudio(host.GetBgmPath(), h.timelineStart, h.mediaStart, 0);  // a failure shows at the start
    }
  } else {
    g_soundBufferPath.clear();
    if (host.IsBgmHoldOpen()) host.CloseBgmHold();
    const int64_t trackBytes = SoundTrackBytes(fe, s.frameRate);
    bool present = false;
    MixOutcome outcome = MixOutcome::kDone;
    try {
      SoundTrackMix mix;
      outcome = MixTrack(movie, music, effects, trackBytes, mix, &present);
      if (outcome == MixOutcome::kDone && present) {
        g_soundBufferPath = ReserveSoundBufferPath(s.outputPath);
        const snd::WaveFormat format = snd::MakePcmFormat(kTrackChannels, kTrackRate, 16);
        if (g_soundBufferPath.empty() ||
            !snd::WriteWaveFile(g_soundBufferPath, format, reinterpret_cast<const uint8_t*>(mix.Mix().data()),
                                mix.Mix().size() * sizeof(int16_t))) {
          outcome = MixOutcome::kClipFailed;
        }
      }
    } catch (const std::bad_alloc&) {
      outcome = MixOutcome::kOutOfMemory;
    }
    // A clip or the track that fails leaves the step's result as it was (a
    // success), which shows the general message.
    if (outcome != MixOutcome::kDone) {
      ErrorExit(host, s, outcome == MixOutcome::kOutOfMemory ? E_OUTOFMEMORY : result);
      return;
    }
    // The track starts at the project's time 0: the movie takes it from S on.
    if (present) AddMovieAudio(g_soundBufferPath, 0.0, s.rangeStartSeconds, 0);
  }

  const HRESULT start = StartMovieRender();
  if (start < 0) {
    ErrorExit(host, s, start);
    return;
  }
  host.SetRunState(kRunStateAssembling);
}

const std::filesystem::path& MovieSoundBufferPath() { return g_soundBufferPath; }

void DeleteMovieSoundBuffer() {
  if (!g_soundBufferPath.empty()) {
    std::error_code ec;
    std::filesystem::remove(g_soundBufferPath, ec);
  }
  g_soundBufferPath.clear();
}

void SetSoundTrackAllocationFailureForTesting(bool on) { g_allocationFails = on; }

}  // namespace korvel::movie

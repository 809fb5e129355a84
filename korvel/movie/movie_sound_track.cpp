#include "korvel/movie/movie_sound_track.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>
#include <string>
#include <system_error>

#include "korvel/media/sound_file_trouble.h"
#include "korvel/movie/movie_failure.h"
#include "korvel/movie/movie_render.h"
#include "korvel/movie/movie_result.h"
#include "korvel/movie/movie_writer_state.h"
#include "korvel/movie/sound_clip_stream.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/sound/riff.h"

namespace korvel::movie {
namespace {

// [SECTION] Constants and state

constexpr int kTrackChannels = media::kMovieAudioChannels;
constexpr int64_t kTrackFrameBytes = 2 * kTrackChannels;
// Track frames mixed at a time: a clip's piece and the track's take 256 KB
// each.
constexpr int64_t kMixPieceFrames = 65536;
constexpr int16_t kEffectMax = 32766;
constexpr int16_t kEffectMin = -32767;
// Frame numbers are kept well inside int64 so that sums cannot overflow.
constexpr double kFrameLimit = double(int64_t(1) << 60);
// How far below a whole frame a time's product may fall and still count as it.
constexpr double kFrameTolerance = 1e-4;

constexpr const char* kRunErrorCaption = "ムービー出力エラー";
constexpr const char* kOutOfMemoryText = "メモリが足りません。";
constexpr const char* kAccessDeniedTail = "は現在アクセスできません。";
constexpr const char* kErrorText = "エラーが発生しました。";

std::filesystem::path g_soundBufferPath;
bool g_allocationFails = false;

// [SECTION] Helpers

void ShowRunError(const std::string& textUtf8) {
  os::ShowMessageBoxUtf8(textUtf8, kRunErrorCaption, os::MB_OK | os::MB_ICONERROR);
}

void ErrorExit(MovieSoundHost& host, const MovieSoundSettings& s, HRESULT result) {
  DeleteMovieSoundBuffer();
  if (result == E_OUTOFMEMORY)
    ShowRunError(MovieFailureMessage(kOutOfMemoryText));
  else if (result == E_ACCESSDENIED)
    ShowRunError(MovieFailureMessage(s.outputPath.string() + kAccessDeniedTail));
  else
    ShowRunError(MovieFailureMessage(kErrorText));
  // The previous movie stays until a new one is complete; what the render
  // began goes with the run's folder.
  std::error_code ec;
  std::filesystem::remove(MovieRenderTemporaryPath(), ec);
  ReleaseMovieGraph();
  host.EnableMovieControls(1);
  host.SetRunState(kRunStateIdle);
}

// The mixing path's passes into the track's file, made in the run's folder
// with the first clip that reaches into the range; present tells whether
// one did.
TrackMixResult MixTrack(const MovieSoundSettings& s, const std::vector<SoundClip>& music,
                        const std::vector<SoundClip>& effects, int64_t frames, SoundTrackMix& mix, bool* present) {
  const double S = s.rangeStartSeconds, E = s.rangeEndSeconds;
  auto pass = [&](const std::vector<SoundClip>& clips, bool add) {
    for (const SoundClip& clip : clips) {
      // A project without music of its own still lists its music clip, with
      // no file: it plays nothing.
      if (clip.path.empty()) continue;
      const std::optional<ClipPlacement> p = PlaceSoundClip(clip, S, E, frames);
      if (!p) continue;
      if (!mix.IsOpen()) {
        g_soundBufferPath = RunFolderPath() / kSoundBufferName;
        const TrackMixResult made = mix.Create(g_soundBufferPath, frames);
        if (made != TrackMixResult::kDone) {
          if (made == TrackMixResult::kTrackFailed)
            NoteMovieFailure(MovieFailure::kSoundTrackFile, g_soundBufferPath, mix.FileError());
          return made;
        }
      }
      const TrackMixResult mixed = mix.MixClip(clip.path, clip.decoded.get(), *p, add);
      if (mixed == TrackMixResult::kClipFailed) NoteClipFailure(clip.path, SoundFileTroubleText(clip.path));
      if (mixed == TrackMixResult::kTrackFailed)
        NoteMovieFailure(MovieFailure::kSoundTrackFile, g_soundBufferPath, mix.FileError());
      if (mixed != TrackMixResult::kDone) return mixed;
      *present = true;
    }
    return TrackMixResult::kDone;
  };
  TrackMixResult outcome = TrackMixResult::kDone;
  if (s.bgmOutput) outcome = pass(music, false);
  if (outcome == TrackMixResult::kDone && s.seOutput) outcome = pass(effects, true);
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
  const double f = std::floor(seconds * media::kMovieAudioRate + kFrameTolerance);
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

SoundTrackMix::~SoundTrackMix() {
  if (m_fd >= 0) ::close(m_fd);
}

TrackMixResult SoundTrackMix::Create(const std::filesystem::path& path, int64_t trackFrames) {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_error = 0;
  m_frames = 0;
  if (trackFrames < 0 || g_allocationFails) return TrackMixResult::kOutOfMemory;
  // A track that a WAV file cannot describe (above six hours) is refused as
  // too large a file.
  const uint64_t dataBytes = uint64_t(trackFrames) * kTrackFrameBytes;
  if (dataBytes > snd::kMaxWaveDataBytes) {
    m_error = EFBIG;
    return TrackMixResult::kTrackFailed;
  }
  try {
    m_piece.assign(kMixPieceFrames * kTrackChannels, 0);
    m_mixed.assign(kMixPieceFrames * kTrackChannels, 0);
  } catch (const std::bad_alloc&) {
    return TrackMixResult::kOutOfMemory;
  }
  m_folder = path.parent_path();
  m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (m_fd < 0) {
    m_error = errno;
    return TrackMixResult::kTrackFailed;
  }
  // The samples start as silence: the file is only lengthened, and the disk
  // holds what the clips write.
  const snd::WaveFormat format = snd::MakePcmFormat(kTrackChannels, media::kMovieAudioRate, 16);
  const std::vector<uint8_t> header = snd::BuildWaveHeader(format, dataBytes);
  uint64_t fileBytes = header.size() + dataBytes;
  fileBytes += fileBytes % 2;  // the pad byte of an odd data chunk
  if (::pwrite(m_fd, header.data(), header.size(), 0) != ssize_t(header.size()) ||
      ::ftruncate(m_fd, off_t(fileBytes)) != 0) {
    m_error = errno ? errno : EIO;
    return TrackMixResult::kTrackFailed;
  }
  m_frames = trackFrames;
  return TrackMixResult::kDone;
}

bool SoundTrackMix::Transfer(int64_t frame, int64_t frames, int16_t* values, bool write) {
  auto* bytes = reinterpret_cast<uint8_t*>(values);
  const size_t size = size_t(frames) * kTrackFrameBytes;
  const off_t at = off_t(snd::kWaveHeaderBytes + uint64_t(frame) * kTrackFrameBytes);
  for (size_t done = 0; done < size;) {
    const ssize_t n = write ? ::pwrite(m_fd, bytes + done, size - done, at + off_t(done))
                            : ::pread(m_fd, bytes + done, size - done, at + off_t(done));
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      m_error = n < 0 ? errno : EIO;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

TrackMixResult SoundTrackMix::MixClip(const std::filesystem::path& file, const std::vector<uint8_t>* decoded,
                                      const ClipPlacement& p, bool add) {
  if (m_fd < 0 || m_error != 0) return TrackMixResult::kTrackFailed;
  if (p.trackFrame < 0 || p.frames < 0 || p.trackFrame > m_frames || p.frames > m_frames - p.trackFrame)
    return TrackMixResult::kClipFailed;
  SoundClipStream clip;
  // The clip's sound is read for its stretch, from where the stretch takes
  // it, and a little further: a sound that seems to end where its stretch
  // does still shows whether its file declares more.
  constexpr int64_t kProbe = media::kSoundEndSlackFrames;
  if (!clip.Open(file, decoded, p.sourceFrame + p.frames + kProbe, m_folder) || !clip.Skip(p.sourceFrame))
    return TrackMixResult::kClipFailed;
  for (int64_t done = 0; done < p.frames;) {
    const int64_t n = std::min<int64_t>(kMixPieceFrames, p.frames - done);
    const int64_t at = p.trackFrame + done;
    if (!clip.Next(m_piece.data(), n)) return TrackMixResult::kClipFailed;
    if (add) {
      if (!Transfer(at, n, m_mixed.data(), false)) return TrackMixResult::kTrackFailed;
      for (size_t i = 0; i < size_t(n) * kTrackChannels; ++i)
        m_mixed[i] = int16_t(std::clamp(int(m_mixed[i]) + int(m_piece[i]), int(kEffectMin), int(kEffectMax)));
    }
    if (!Transfer(at, n, add ? m_mixed.data() : m_piece.data(), true)) return TrackMixResult::kTrackFailed;
    done += n;
  }
  // Music whose sound ended well inside its stretch ends before its item.
  const bool endedInside = !add && clip.MissingFrames() > kProbe;
  if (!clip.Skip(kProbe)) return TrackMixResult::kClipFailed;
  // Only a sound that ends inside the track leaves silence in it.
  const std::optional<double> end = clip.EndedAt();
  if (!end || p.trackFrame + (TrackFrameAt(*end) - p.sourceFrame) >= m_frames) return TrackMixResult::kDone;
  if (const std::optional<double> at = clip.CutShortAt())
    NoteCutShortSound(file, *at);
  else if (endedInside)
    NoteMusicEndsBeforeItem(file, *end);
  return TrackMixResult::kDone;
}

bool SoundTrackMix::Close() {
  if (m_fd < 0) return false;
  if (m_error == 0 && ::fsync(m_fd) != 0) m_error = errno;
  if (::close(m_fd) != 0 && m_error == 0) m_error = errno;
  m_fd = -1;
  return m_error == 0;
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
      // It plays to the end of its item, the music's length as the project
      // lays it out (0: the file's own length), so that a sound ending
      // before it is told.
      const SoundClip& item = music[0];
      const double stop = std::max(item.end - item.start, 0.0) + std::max(item.sourceOffset, 0.0);
      AddMovieAudio(host.GetBgmPath(), h.timelineStart, h.mediaStart, stop);  // a failure shows at the start
    }
  } else {
    g_soundBufferPath.clear();
    if (host.IsBgmHoldOpen()) host.CloseBgmHold();
    const int64_t trackFrames = SoundTrackBytes(fe, s.frameRate) / kTrackFrameBytes;
    bool present = false;
    TrackMixResult outcome = TrackMixResult::kDone;
    try {
      SoundTrackMix mix;
      outcome = MixTrack(movie, music, effects, trackFrames, mix, &present);
      if (outcome == TrackMixResult::kDone && present && !mix.Close()) {
        NoteMovieFailure(MovieFailure::kSoundTrackFile, g_soundBufferPath, mix.FileError());
        outcome = TrackMixResult::kTrackFailed;
      }
    } catch (const std::bad_alloc&) {
      outcome = TrackMixResult::kOutOfMemory;
    }
    // A clip or the track that fails leaves the step's result as it was (a
    // success), which shows the general message.
    if (outcome != TrackMixResult::kDone) {
      ErrorExit(host, s, outcome == TrackMixResult::kOutOfMemory ? E_OUTOFMEMORY : result);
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

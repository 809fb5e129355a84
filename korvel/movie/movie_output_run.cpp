#include "korvel/movie/movie_output_run.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "engine/util/trace.h"
#include "korvel/media/media_graph_slots.h"
#include "korvel/movie/movie_dialog_values.h"
#include "korvel/movie/movie_failure.h"
#include "korvel/movie/movie_frame_writer.h"
#include "korvel/movie/movie_graph_setup.h"
#include "korvel/movie/movie_recompression.h"
#include "korvel/movie/movie_render.h"
#include "korvel/movie/movie_writer_state.h"
#include "korvel/timeline/items/time_base.h"
#include "platform/os/cp932.h"
#include "platform/os/file_io.h"
#include "platform/os/message_box.h"
#include "platform/os/message_text.h"
#include "platform/os/owned_folder.h"

namespace korvel::movie {
namespace {

constexpr const char* kNoticeCaption = "ムービー出力";
constexpr const char* kRunErrorCaption = "ムービー出力エラー";
constexpr const char* kWriteFailedText = "ムービー作成に失敗しました。";
constexpr const char* kFileCreateFailedText = "ファイル作成に失敗しました。";
// Frames rendered before the first movie frame so that the device settles.
constexpr int kWarmUpFrames = 25;
// A frame with a playing movie takes at least this long (ms), so that the
// movie's own decoder keeps up with the frames.
constexpr int64_t kMovieFrameFloorMs = 100;

int Message(const std::string& textUtf8, const char* captionUtf8, unsigned flags) {
  return os::ShowMessageBoxUtf8(textUtf8, captionUtf8, flags);
}

void Trace(const std::string& utf8) { EngineTrace("%s", os::Utf8ToCp932Shown(utf8).c_str()); }

std::string LowerAscii(std::string s) {
  for (char& c : s) c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
  return s;
}

// Why the music file cannot be read, in the words of the message; empty when
// the system says nothing more particular.
std::string MusicReadErrorText(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return "このファイルを読む権限がありません。";
    case EISDIR: return "ファイルではありません。";
    default: return {};
  }
}

// The timeline's time base at a frame rate, as the run sets the project's
// (30 frames a second for a rate it refuses): its frames and ticks convert
// with the whole-tick frame length.
timeline::TimeBase TimeBaseAt(int32_t fps) {
  timeline::TimeBase time;
  time.SetFps(fps);
  return time;
}

}  // namespace

std::string FormatRunTime(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

int32_t MovieFramesToWrite(double rangeSeconds, double fps) {
  const double frames = std::round(rangeSeconds * fps);
  if (!(frames >= 0)) return 1;
  return frames >= double(INT32_MAX - 1) ? INT32_MAX : int32_t(frames) + 1;
}

MovieOutputRun::MovieOutputRun(MovieDialogModel& model, MovieRunHost& host) : m_model(model), m_host(host) {}

// [SECTION] The start

void MovieOutputRun::RefuseStart() { m_model.Hold().Close(); }

void MovieOutputRun::StartMovieOutput() {
  if (m_model.RunState() != kRunStateIdle) return;
  // What an earlier run failed on says nothing about this one.
  ForgetMovieFailure();
  m_host.SetMovieOutputActive(1);
  m_host.ReleaseStageScreenTextures();
  // No finer system timer is asked for: the clock's waits are exact enough.
  m_moviesActive = m_host.HasActiveMovie();
  m_model.UpdateMovieEstimate();
  if (CheckMovieOutputSettings() == 0) {
    RefuseStart();
    return;
  }
  Trace("------------------------------------------------------------------------ \n");
  const int32_t device = PrepareMovieDevice();
  if (device != kDeviceReady) {
    Message(device == kDeviceNoTargets
                ? "デバイスの初期化に失敗しました。"
                : "お使いのPCでは現在の設定での書き出しが出来ません。\n解像度を小さくするか動画用画面表示設定を見直してください。",
            kRunErrorCaption, os::MB_OK | os::MB_ICONERROR);
    RefuseStart();
    return;
  }
  m_host.CloseMedia();
  // The user's rate was saved when the dialog opened, and only then.
  m_host.SetPlaybackRate(1.0);

  MovieRenderSettings& s = m_model.MutableSettings();
  const double fps = s.FrameRate;
  const std::filesystem::path output = s.OutputPath;
  m_framesDone = 0;
  m_preRolled = 0;
  m_host.SetWeatherFrameRate(fps);
  m_host.SetFixedTimeStep(1.0 / fps);
  m_host.SetPlaybackFrameRate(fps);
  m_host.BuildPlayTracks();
  if (BeginMovieOutput(output, s.Width, s.Height, fps, s.Aspect, m_model.Controls().tempCompression ? 1 : 0,
                       m_model.VideoState(), m_model.AudioState()) < 0) {
    RefuseStart();
    return;
  }
  m_model.EnableMovieControls(0);
  m_host.PrepareStageScreenTexture();
  m_host.ClickPreviewStop();
  for (int i = 0; i < kWarmUpFrames; ++i) m_host.RenderPreviewFrame();

  // A range that starts inside the project is reached by stepping from the
  // project's start, its frames before the range moved on but not drawn: what
  // the scene carries from frame to frame (a dance's clock, the stage, the
  // camera, swinging bones, blends) is then at the range's first frame what a
  // movie of the whole project has there, frame for frame.
  const timeline::TimeBase time = TimeBaseAt(int32_t(fps));
  const int32_t startTicks = m_model.Controls().rangeUnit == 0
                                 ? int32_t(std::trunc(time.FramesToTicks(s.RangeStart)))
                                 : int32_t(std::trunc(s.RangeStart * timeline::kTicksPerSecond));
  const int32_t projectStart = m_host.ProjectStartTicks();
  m_preRollLeft = std::max(0, (startTicks - projectStart) / time.TicksPerFrame());
  m_host.SetCurrentPosition(m_preRollLeft > 0 ? projectStart : startTicks);
  m_host.PlaceCharactersAtStart();
  m_host.ClickPreviewPlay();
  m_startTime = m_lastEstimateTime = m_host.NowSeconds();
  m_endEstimate = int64_t(std::trunc(6.0 * m_model.RangeEndSeconds()));
  m_outputSeconds = 0;
  m_frameSeconds = 1.0 / fps;
  m_frameCount = m_model.RangeSeconds() / m_frameSeconds;
  m_framesToWrite = MovieFramesToWrite(m_model.RangeSeconds(), fps);
  char line[64];
  std::snprintf(line, sizeof line, "レンダリング開始\n %f", m_frameCount);
  Trace(line);
  m_host.StepPlayback();
  m_model.SetRunState(kRunStateFrames);
}

int32_t MovieOutputRun::CheckMovieOutputSettings() {
  MovieRenderSettings& s = m_model.MutableSettings();
  m_model.UpdateDiskFree();  // the path edit into the settings, at most 259 bytes
  if (s.OutputPath.empty()) {
    Message("出力先を指定してください。", kRunErrorCaption, os::MB_OK | os::MB_ICONERROR);
    return 0;
  }
  std::filesystem::path path = s.OutputPath;
  std::error_code ec;
  const std::filesystem::path folder = path.parent_path();
  // The name and the extension as a file name splits them: ".avi" alone is
  // an extension without a name.
  const std::string file = path.filename().string();
  const size_t dot = file.rfind('.');
  const std::string name = dot == std::string::npos ? file : file.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : file.substr(dot);
  const bool noFolder = folder.empty() || !std::filesystem::is_directory(folder, ec);
  if (noFolder || name.empty() || name == "..") {
    Message(os::InvalidNameText(name, noFolder ? os::SaveErrorText(ENOENT) : std::string()), kRunErrorCaption,
            os::MB_OK | os::MB_ICONERROR);
    return 0;
  }
  if (LowerAscii(extension) != ".avi") {
    const std::string longer = s.OutputPath + ".avi";
    // The settings field holds 259 bytes: a longer name is refused, not cut.
    if (os::Utf8ToCp932Path(longer).size() >= kMovieSettingsStringBytes) {
      Message(os::InvalidNameText(longer, os::kPathTooLongText), kRunErrorCaption, os::MB_OK | os::MB_ICONERROR);
      return 0;
    }
    s.OutputPath = longer;
    m_model.Controls().outputPath = longer;
    path = longer;
  }
  // A size from nowhere (a never-left edit) is brought into the clamps, so
  // no empty or huge picture reaches the device.
  const MovieSize size = ClampMovieSize(s.Aspect, {s.Width, s.Height});
  s.Width = size.width;
  s.Height = size.height;
  m_model.Controls().width = std::to_string(size.width);
  m_model.Controls().height = std::to_string(size.height);

  const std::string bgm = m_host.BgmPath();
  // Music the player refused as the project was opened left the project
  // without a path: the movie is not made without it while it is asked for.
  const MovieDialogHost::RefusedMusic refused = bgm.empty() ? m_host.RefusedBgm() : MovieDialogHost::RefusedMusic{};
  if (s.Bgm != 0 && !refused.pathUtf8.empty()) {
    const bool gone = !std::filesystem::exists(refused.pathUtf8, ec);
    Message(gone ? os::FailureMessageText("BGMが存在しません", "", refused.pathUtf8)
                 : os::FailureMessageText("BGMファイルの読み込みに失敗しました。", refused.reasonUtf8, refused.pathUtf8),
            kRunErrorCaption, os::MB_OK | os::MB_ICONERROR);
    return 0;
  }
  if (s.Bgm != 0 && !bgm.empty()) {
    if (!std::filesystem::exists(bgm, ec)) {
      Message(os::FailureMessageText("BGMが存在しません", "", bgm), kRunErrorCaption, os::MB_OK | os::MB_ICONERROR);
      return 0;
    }
    int error = 0;
    if (!m_model.Hold().Open(bgm, &error)) {
      Message(os::FailureMessageText("BGMファイルの読み込みに失敗しました。", MusicReadErrorText(error), bgm),
              kRunErrorCaption, os::MB_OK | os::MB_ICONERROR);
      return 0;
    }
  }
  // A folder that cannot take the run's files says so and why, before its
  // free space is weighed: a read-only disk has no room to give either, and
  // a box about room would send the user to free some for nothing.
  {
    os::OwnedFolder probe;
    int error = 0;
    if (!probe.Create(folder, kRunFolderPrefix, &error)) {
      NoteMovieFailure(MovieFailure::kRunFolder, folder, error);
      ShowMovieError(MovieFailureMessage(kFileCreateFailedText).c_str());
      return 0;
    }
  }
  // An unknown free space (-1) is not refused; the display shows "-".
  const int32_t free = m_model.UpdateDiskFree();
  const int32_t need = EstimateMovieMegabytes(s.Width, s.Height, int32_t(std::trunc(m_model.RangeSeconds() * s.FrameRate)));
  if (free >= 0 && free < need) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "一時ファイルを作成するディスクの空き容量が不足しています。\n必要空き容量\t%ld(MB)\nディスク容量\t%ld(MB)",
                  long(need), long(free));
    Message(text, kNoticeCaption, os::MB_OK | os::MB_ICONERROR);
    return 0;
  }
  if (std::filesystem::exists(path, ec)) {
    const int answer = Message("ファイル " + s.OutputPath + " は既に存在します。上書きしますか？", kNoticeCaption,
                               os::MB_YESNO | os::MB_ICONWARNING);
    if (answer != os::IDYES) return 0;
  }
  return 1;
}

int32_t MovieOutputRun::PrepareMovieDevice() {
  m_model.ApplyMovieRenderOptions();
  const MovieRenderSettings& s = m_model.Settings();
  // The engine always renders 16:9; a 4:3 movie is the centre of it.
  const int32_t backWidth = s.Aspect == 0 ? s.Height / 9 * 16 : s.Width;
  return m_host.PrepareMovieDevice(s, backWidth, s.Height);
}

// [SECTION] The steps

int MovieOutputRun::StepMovieOutput() {
  switch (m_model.RunState()) {
    case kRunStateFrames: StepFrame(); break;
    case kRunStateFinishing: StepFinishing(); break;
    case kRunStateAssembling: StepAssembly(); break;
    default: break;
  }
  return 1;
}

int32_t MovieOutputRun::StartFrame() const {
  const MovieRenderSettings& s = m_model.Settings();
  return int32_t(m_model.Controls().rangeUnit == 0 ? s.RangeStart : s.RangeStart * s.FrameRate);
}

void MovieOutputRun::StepFrame() {
  if (PollSegmentRecompression() < 0) {
    UpdateElapsedTime();
    m_model.Controls().predicted = "圧縮処理中...";
    return;
  }
  const MovieRenderSettings& s = m_model.Settings();
  if (m_preRollLeft > 0) {
    m_host.StepPlayback();
    m_host.RenderUnseenFrame();
    ++m_preRolled;
    --m_preRollLeft;
    UpdateElapsedTime();
    return;
  }
  m_outputSeconds += m_frameSeconds;
  int64_t t0 = 0;
  if (m_moviesActive) {
    t0 = m_host.NowMilliseconds();
    // The movies' time runs from the project's start, as the scene's does.
    m_host.SeekMoviesToTime((m_preRolled + m_framesDone) / s.FrameRate);
    PauseMediaGraph();
  }
  m_host.StepPlayback();
  ++m_framesDone;
  char line[32];
  std::snprintf(line, sizeof line, "%d\t\n", m_framesDone);
  Trace(line);

  const timeline::TimeBase time = TimeBaseAt(m_host.ProjectFps());
  const double step = m_frameCount > 0 ? std::trunc(s.FrameRate) * m_model.RangeSeconds() / m_frameCount : 1.0;
  m_host.ShowRunPosition(int32_t(std::trunc(time.FramesToTicks(step * m_framesDone + StartFrame()))));
  if (m_framesDone % 10 == 0) UpdateEndEstimate();

  if (m_moviesActive) {
    const int64_t elapsed = m_host.NowMilliseconds() - t0;
    if (elapsed < kMovieFrameFloorMs) m_host.SleepMilliseconds(kMovieFrameFloorMs - elapsed);
    ResumeMediaGraph();
  }
  m_host.RenderPreviewFrame();
  m_host.ReleaseDebugFontIfShown();
  if (WriteMovieFrame() < 0) {
    FailFrames();
    return;
  }
  // The count is whole: both ends of the range are written.
  if (m_framesDone >= m_framesToWrite) {
    // The last frames are in their segments before the frames end.
    if (DrainMovieFrames() < 0) {
      FailFrames();
      return;
    }
    Trace("レンダリング終了\n");
    FinishMovieFrames(0);
    m_assemblyEstimate = m_endEstimate;
    m_lastAssemblyPosition = 0;
    m_model.SetRunState(kRunStateFinishing);
    return;
  }
  UpdateElapsedTime();
  UpdateMovieProgress();
}

void MovieOutputRun::FailFrames() {
  FinishMovieFrames(1);
  Message(MovieFailureMessage(kWriteFailedText), kRunErrorCaption, os::MB_OK | os::MB_ICONERROR);
  m_model.EnableMovieControls(1);
  m_model.SetRunState(kRunStateIdle);
  // The run is over, as after an abort: the play it started stops.
  m_host.SetMovieOutputActive(0);
}

void MovieOutputRun::StepFinishing() {
  m_host.BuildPlayTracks();
  m_host.ClickPreviewStop();
  m_model.ApplyVideoCompressorChoice(1);
  m_model.ApplyAudioCompressorChoice(1);
  const HRESULT result = BuildMovieTimeline();
  const MovieRenderSettings& s = m_model.Settings();
  MovieSoundSettings sound;
  sound.bgmOutput = s.Bgm != 0;
  sound.seOutput = s.Se != 0;
  sound.rangeStartSeconds = m_model.RangeStartSeconds();
  sound.rangeEndSeconds = m_model.RangeEndSeconds();
  sound.rangeStart = s.RangeStart;
  sound.rangeEnd = s.RangeEnd;
  sound.rangeUnit = m_model.Controls().rangeUnit;
  sound.frameRate = int32_t(s.FrameRate);
  sound.bgmStartSeconds = m_model.BgmStartSeconds();
  sound.outputPath = s.OutputPath;
  BuildMovieSoundTrack(*this, sound, result);
}

void MovieOutputRun::StepAssembly() {
  switch (PollMovieRender()) {
    case kStageAssembling:
    case kStageFramesDone:
      UpdateElapsedTime();
      UpdateAssemblyEstimate();
      UpdateMovieProgress();
      break;
    case kStageCompleted:
      m_model.Controls().progress = 100;
      DeleteMovieSoundBuffer();
      if (m_showRunDisplays) m_showRunDisplays();
      Message(MovieCompletionMessage("ムービー出力が完了しました。"), kNoticeCaption, os::MB_OK | os::MB_ICONINFORMATION);
      m_model.EnableMovieControls(1);
      m_model.SetRunState(kRunStateIdle);
      break;
    case kStageFailed:
      DeleteMovieSoundBuffer();
      // A build that failed leaves the run's folder to this end.
      ReleaseMovieGraph();
      Message(MovieFailureMessage(kWriteFailedText), kRunErrorCaption, os::MB_OK | os::MB_ICONERROR);
      m_model.EnableMovieControls(1);
      m_model.SetRunState(kRunStateIdle);
      break;
    default:
      break;
  }
}

// [SECTION] The close and the abort questions

bool MovieOutputRun::OnCancelCommand() {
  const int32_t state = m_model.RunState();
  if (state == kRunStateIdle) return m_model.OnCancelCommand();
  PauseMediaGraph();
  const int answer = Message("ムービー出力を中断しますか？", kNoticeCaption, os::MB_YESNO | os::MB_ICONQUESTION);
  if (answer != os::IDYES) {
    ResumeMediaGraph();
    return false;
  }
  AbortRun(state);
  // Nothing of the run is left to look for: its files went with it, and a
  // movie that was at the name before stays as it was.
  if (m_showRunDisplays) m_showRunDisplays();
  Message("ムービー出力を中断しました。\n作成中のファイルはすべて削除しました。", kNoticeCaption,
          os::MB_OK | os::MB_ICONINFORMATION);
  return false;
}

bool MovieOutputRun::CloseWithoutQuestion() {
  const int32_t state = m_model.RunState();
  if (state != kRunStateIdle) {
    PauseMediaGraph();
    AbortRun(state);
  }
  return m_model.OnCancelCommand();
}

void MovieOutputRun::AbortRun(int32_t state) {
  if (state == kRunStateAssembling) {
    // The partly written movie goes with the run's folder, as the sound
    // buffer and the segments do: the previous movie at the output's name is
    // what stays.
    DeleteMovieSoundBuffer();
    ReleaseMovieGraph();
  } else {
    // Frames, or their end before the sound track: the segments go.
    FinishMovieFrames(1);
  }
  m_model.EnableMovieControls(1);
  m_model.SetRunState(kRunStateIdle);
  m_host.SetMovieOutputActive(0);
  // The times were the stopped run's.
  m_model.Controls().elapsed = m_model.Controls().predicted = FormatRunTime(0);
}

// [SECTION] Displays

void MovieOutputRun::UpdateElapsedTime() {
  m_model.Controls().elapsed = FormatRunTime(m_host.NowSeconds() - m_startTime);
}

void MovieOutputRun::UpdateEndEstimate() {
  const int64_t now = m_host.NowSeconds();
  const double span = double(now - m_lastEstimateTime);
  const double predicted =
      double(now - m_startTime) + span * (m_frameCount - m_framesDone) / 10.0 + span * m_frameCount / 10.0;
  m_endEstimate = (m_endEstimate + int64_t(std::trunc(predicted))) / 2;
  const std::string text = FormatRunTime(m_endEstimate);
  if (text != "00:00:00") m_model.Controls().predicted = text;
  m_lastEstimateTime = now;
}

void MovieOutputRun::UpdateAssemblyEstimate() {
  const int64_t position = GetMovieRenderSeconds();
  if (position <= m_lastAssemblyPosition) return;
  const int64_t now = m_host.NowSeconds();
  const int64_t span = now - m_lastEstimateTime;
  const int64_t predicted = span * (GetMovieDurationSeconds() - position) + (now - m_startTime);
  m_assemblyEstimate = (m_assemblyEstimate + predicted) / 2;
  const std::string text = FormatRunTime(m_assemblyEstimate);
  if (text != "00:00:00") m_model.Controls().predicted = text;
  m_lastEstimateTime = now;
  m_lastAssemblyPosition = position;
}

void MovieOutputRun::UpdateMovieProgress() {
  int32_t target = 0;
  if (m_model.RunState() == kRunStateFrames) {
    const double range = m_model.RangeSeconds();
    target = range > 0 ? int32_t(std::trunc(50.0 * m_outputSeconds / range)) : 50;
  } else if (m_model.RunState() == kRunStateAssembling) {
    const int32_t duration = GetMovieDurationSeconds();
    target = 50 + (duration > 0 ? int32_t(std::trunc(GetMovieRenderSeconds() * 50.0 / duration)) : 0);
  }
  // One point a step at most: the bar never jumps and never goes back.
  int32_t& bar = m_model.Controls().progress;
  if (target > bar) bar += 1;
}

// [SECTION] The sound track's questions

std::vector<SoundClip> MovieOutputRun::CollectMusicClips(int32_t fs, int32_t fe) { return m_host.CollectMusicClips(fs, fe); }
std::vector<SoundClip> MovieOutputRun::CollectSoundEffectClips() { return m_host.CollectSoundEffectClips(); }
std::filesystem::path MovieOutputRun::GetBgmPath() { return m_host.BgmPath(); }
bool MovieOutputRun::IsBgmHoldOpen() { return m_model.Hold().IsOpen(); }
void MovieOutputRun::CloseBgmHold() { m_model.Hold().Close(); }
void MovieOutputRun::EnableMovieControls(int32_t enable) { m_model.EnableMovieControls(enable); }
void MovieOutputRun::SetRunState(int32_t state) { m_model.SetRunState(state); }

}  // namespace korvel::movie

// The movie output run against a recording host: the frames a range writes
// and the positions they show, the start checks, the abort questions, the
// 100 ms floor with movies, the progress bar and what a second run keeps.
// The writer, the sound stage and the assembly are the real ones, writing
// small movies into a scratch folder.
#include "korvel/movie/movie_output_run.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "korvel/movie/movie_frame_writer.h"
#include "korvel/movie/movie_render.h"
#include "korvel/movie/movie_writer_state.h"
#include "platform/media/dib_frame.h"
#include "platform/os/file_io.h"
#include "platform/os/message_text.h"
#include "tests/korvel/movie/black_frame_capture.h"
#include "tests/korvel/movie/movie_fixtures.h"
#include "tests/korvel/movie/recording_dialog_host.h"
#include "tests/support/message_box_script.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace korvel::movie {
namespace {

namespace fs = std::filesystem;

class MovieRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SharedMovieWriterState() = MovieWriterState{};
    movietest::CaptureBlackFrames();
    m_host.fps = 30;
    m_host.lengthTicks = 1200;  // 10 s
    m_host.rate = 0.5;          // the user's play speed
    m_model.OnInitDialog(m_dir.Path() / "mr.dat");
    SetPath(Output());
    SetRate(1);  // 30 fps
  }
  void TearDown() override {
    FinishMovieFrames(1);
    ReleaseMovieGraph();
    DeleteMovieSoundBuffer();
    SetFrameCaptureForTesting(nullptr);
    SharedMovieWriterState() = MovieWriterState{};
  }

  fs::path Output() const { return m_dir.Path() / "dance.avi"; }
  void SetPath(const fs::path& p) {
    m_model.Controls().outputPath = p.string();
    m_model.CommitOutputPath();
  }
  void SetRate(int32_t index) {
    m_model.Controls().frameRate = index;
    m_model.OnFrameRateChange();
  }
  void SetRange(const char* start, const char* end) {
    m_model.Controls().rangeStart = start;
    m_model.Controls().rangeEnd = end;
    m_model.UpdateMovieEstimate();
  }
  // Steps until the run is idle again; the number of steps.
  int RunToIdle(int limit = 20000) {
    int steps = 0;
    while (m_model.RunState() != kRunStateIdle && steps < limit) {
      m_run.StepMovieOutput();
      ++steps;
    }
    return steps;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const testsupport::MessageBoxRequest& r : m_boxes.Requests()) t.push_back(r.TextUtf8());
    return t;
  }
  // Whether a segment lies anywhere in the output's folder (the run's own
  // folder included).
  bool AnySegment() const {
    for (const auto& e : fs::recursive_directory_iterator(m_dir.Path()))
      if (e.path().filename().string().find("_buf") != std::string::npos) return true;
    return false;
  }
  // The names in the output's folder, sorted.
  std::vector<std::string> Left() const {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(m_dir.Path())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    return left;
  }

  testsupport::TempDir m_dir;
  testsupport::MessageBoxScript m_boxes;
  movietest::RecordingDialogHost m_host;
  MovieDialogModel m_model{m_host};
  MovieOutputRun m_run{m_model, m_host};
};

// The run of movie_run_child, started with its arguments and its standard
// output on a pipe; killed (SIGKILL) when the object goes if still running.
class RunChild {
 public:
  explicit RunChild(const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> all{MOVIE_RUN_CHILD};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, MOVIE_RUN_CHILD, &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    m_out = out[0];
  }
  ~RunChild() {
    Kill();
    if (m_out >= 0) ::close(m_out);
  }
  // The next line the child writes, waiting at most the bound; empty when it
  // ends or says nothing by then.
  std::string ReadLine(std::chrono::seconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    std::string line;
    while (std::chrono::steady_clock::now() < until) {
      pollfd p{m_out, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) continue;
      char c;
      if (::read(m_out, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return {};
  }
  // Kills the child as kill -9 does and waits for its end; whether it was
  // killed (and not ended by itself).
  bool Kill() {
    if (m_pid <= 0) return false;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
};

// The run folders in folder (the files of runs not ended).
std::vector<fs::path> RunFolders(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(kRunFolderPrefix, 0) == 0) found.push_back(e.path());
  return found;
}

TEST(MovieFramesToWrite, IsTheRoundedFrameCountPlusTheEndFrame) {
  struct Case {
    double seconds, fps;
    int32_t frames;
  } cases[] = {{10.0, 30, 301}, {3.0, 24, 73}, {(8 / 24.0 - 1 / 24.0), 24, 8}, {0.0, 30, 1}, {-1.0, 30, 1}};
  for (const Case& c : cases) EXPECT_EQ(MovieFramesToWrite(c.seconds, c.fps), c.frames) << c.seconds;
  EXPECT_EQ(FormatRunTime(3725), "01:02:05");
  EXPECT_EQ(FormatRunTime(-4), "00:00:00");
}

// Frames unit 0..30 at 30 fps: 31 frames, the k-th showing 4k ticks; seconds
// 2..5 at 24 fps: the timeline starts at tick 240 and 73 frames are written;
// frames 1..8 at 24 fps, whose quotient falls just below 7, keeps its last.
// A range inside the project is reached from the project's start: the frames
// before it are stepped and rendered unseen, then the range's are written.
TEST_F(MovieRunTest, ARangeWritesBothEndsAndEachFrameShowsItsPosition) {
  struct Case {
    int32_t rate, unit;
    const char *start, *end;
    int32_t frames, before, firstPosition, positionStep;
  } cases[] = {{1, 0, "0", "30", 31, 0, 4, 4}, {0, 1, "2", "5", 73, 48, 245, 5}, {0, 0, "1", "8", 8, 1, 10, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + ".." + c.end);
    m_host.positions.clear();
    m_host.calls.clear();
    m_host.steps = 0;
    m_host.unseen = 0;
    fs::remove(Output());
    SetRate(c.rate);
    if (c.unit == 1) {
      m_model.OnUnitSeconds();
    } else {
      m_model.OnUnitFrames();
    }
    SetRange(c.start, c.end);
    m_run.StartMovieOutput();
    ASSERT_EQ(m_model.RunState(), kRunStateFrames) << (Texts().empty() ? "" : Texts().back());
    EXPECT_EQ(m_host.Count("SetCurrentPosition 0"), 1) << "the project's start";
    RunToIdle();
    ASSERT_EQ(m_host.positions.size(), size_t(c.frames));
    for (size_t k = 0; k < m_host.positions.size(); ++k)
      EXPECT_EQ(m_host.positions[k], c.firstPosition + int32_t(k) * c.positionStep) << k;
    // The start's own step, one for each frame before the range, then one per frame.
    EXPECT_EQ(m_host.unseen, c.before);
    EXPECT_EQ(m_host.steps, c.before + c.frames + 1);
    EXPECT_EQ(movietest::ProbeStream(Output(), "v:0", "nb_read_frames"), std::to_string(c.frames));
    EXPECT_EQ(Texts().back(), "ムービー出力が完了しました。");
    EXPECT_FALSE(AnySegment());
    EXPECT_EQ(m_model.Controls().closeCaption, "閉じる");
    EXPECT_EQ(m_model.Controls().progress, 0);
  }
}

TEST_F(MovieRunTest, TheStartChecksRefuseWithTheirMessageAndCreateNothing) {
  const fs::path bgm = m_dir.Path() / "song.wav";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string message;
  } cases[] = {
      {"empty path", [&] { SetPath(""); }, "出力先を指定してください。"},
      {"no such folder", [&] { SetPath(m_dir.Path() / "gone" / "dance.avi"); },
       "dance\n上記のファイル名は無効です。\n保存先のフォルダが見つかりません。"},
      {"no name", [&] { SetPath(m_dir.Path() / ".avi"); }, "\n上記のファイル名は無効です。"},
      {"too long with .avi",
       [&] { SetPath(m_dir.Path() / (std::string(253 - m_dir.EnginePath().size(), 'a') + ".mpg")); },
       os::WrapPathForMessage(
           (m_dir.Path() / (std::string(253 - m_dir.EnginePath().size(), 'a') + ".mpg.avi")).string(), 48) +
           "\n上記のファイル名は無効です。\nファイルのパスが長すぎます。"},
      {"missing music", [&] { m_host.bgm = bgm.string(); }, os::FailureMessageText("BGMが存在しません", "", bgm.string())},
      {"music that is a folder",
       [&] {
         fs::create_directories(bgm);
         m_host.bgm = bgm.string();
       },
       os::FailureMessageText("BGMファイルの読み込みに失敗しました。", "ファイルではありません。", bgm.string())},
      {"no room (720 x 406, 90 frames)",
       [&] { m_host.freeBytes = 5 * 1024 * 1024; },
       "一時ファイルを作成するディスクの空き容量が不足しています。\n必要空き容量\t75(MB)\nディスク容量\t5(MB)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPath(Output());
    m_host.bgm.clear();
    m_host.freeBytes = int64_t(100) << 30;
    SetRange("0", "90");
    c.arrange();
    const size_t before = m_boxes.Count();
    m_run.StartMovieOutput();
    ASSERT_EQ(m_boxes.Count(), before + 1);
    EXPECT_EQ(m_boxes.Last().TextUtf8(), c.message);
    EXPECT_EQ(m_model.RunState(), kRunStateIdle);
    EXPECT_FALSE(m_model.Hold().IsOpen());
    EXPECT_FALSE(AnySegment());
    EXPECT_EQ(m_host.Count("PrepareMovieDevice 426x240"), 0);
    fs::remove(bgm);
  }
  // A folder that refuses the run's files says so, why and where, though its
  // disk has no room either (as a read-only disk tells): room is not what
  // the user needs to find there.
  {
    const fs::path locked = m_dir.Path() / "locked";
    fs::create_directory(locked);
    const movietest::ReadOnlyFolder readOnly(locked);
    ASSERT_NE(readOnly.Error(), 0) << "the folder could not be made read-only";
    SetPath(locked / "dance.avi");
    m_host.freeBytes = 0;
    const size_t before = m_boxes.Count();
    m_run.StartMovieOutput();
    ASSERT_EQ(m_boxes.Count(), before + 1);
    EXPECT_EQ(m_boxes.Last().TextUtf8(), "ファイル作成に失敗しました。\n出力先のフォルダに一時ファイルを作れませんでした。" +
                                             os::SaveErrorText(readOnly.Error()) + "\n" + locked.string());
    EXPECT_EQ(m_boxes.Last().TitleUtf8(), "ムービーエラー");
    EXPECT_EQ(m_model.RunState(), kRunStateIdle);
    EXPECT_FALSE(m_model.Hold().IsOpen());
    EXPECT_EQ(m_host.Count("PrepareMovieDevice 426x240"), 0);
    EXPECT_TRUE(fs::is_empty(locked));
  }
  // "BGM出力" off: a missing music file is no reason to refuse.
  SetPath(Output());
  m_host.freeBytes = int64_t(100) << 30;
  m_host.bgm = bgm.string();
  m_model.Controls().bgm = false;
  m_model.OnBgmClicked();
  EXPECT_EQ(m_run.CheckMovieOutputSettings(), 1);
}

TEST_F(MovieRunTest, TheExtensionBecomesAviAndAnExistingMovieIsKeptUnlessOverwriteIsAnswered) {
  struct Case {
    const char* typed;
    const char* becomes;
  } cases[] = {{"dance.MPG", "dance.MPG.avi"}, {"dance.AVI", "dance.AVI"}, {"dance", "dance.avi"}};
  for (const Case& c : cases) {
    SetPath(m_dir.Path() / c.typed);
    EXPECT_EQ(m_run.CheckMovieOutputSettings(), 1) << c.typed;
    EXPECT_EQ(m_model.Settings().OutputPath, (m_dir.Path() / c.becomes).string());
    EXPECT_EQ(m_model.Controls().outputPath, (m_dir.Path() / c.becomes).string());
  }
  SetPath(Output());
  { std::ofstream(Output()) << "the old movie"; }
  m_boxes.Answer(os::IDNO);
  m_run.StartMovieOutput();
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "ファイル " + Output().string() + " は既に存在します。上書きしますか？");
  EXPECT_EQ(m_model.RunState(), kRunStateIdle);
  EXPECT_EQ(testsupport::ReadFileBytes(Output()), "the old movie");
  EXPECT_FALSE(AnySegment());
}

TEST_F(MovieRunTest, TheDeviceSetUpRendersA4By3MovieWideAndAMissingOptionRefusesTheStart) {
  m_model.Controls().aspect = 0;
  m_model.OnAspectChange();
  m_model.Controls().resolution = 2;  // 640 x 480
  m_model.OnResolutionChange();
  SetRange("0", "3");
  m_host.deviceResult = kDeviceNoSoftShadow;
  m_run.StartMovieOutput();
  EXPECT_EQ(m_host.Count("PrepareMovieDevice 848x480"), 1);
  EXPECT_EQ(m_boxes.Last().TextUtf8(),
            "お使いのPCでは現在の設定での書き出しが出来ません。\n解像度を小さくするか動画用画面表示設定を見直してください。");
  EXPECT_EQ(m_model.RunState(), kRunStateIdle);
  EXPECT_TRUE(m_model.Controls().startEnabled);
  m_host.deviceResult = kDeviceNoTargets;
  m_run.StartMovieOutput();
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "デバイスの初期化に失敗しました。");
  m_host.deviceResult = kDeviceReady;
  m_run.StartMovieOutput();
  EXPECT_EQ(m_model.RunState(), kRunStateFrames);
  RunToIdle();
  EXPECT_EQ(movietest::ProbeStream(Output(), "v:0", "width"), "640");
  EXPECT_EQ(movietest::ProbeStream(Output(), "v:0", "height"), "480");
}

// No to the abort question lets the run go on; Yes stops it, leaves nothing,
// tells that the movie was stopped with nothing kept, and clears the stopped
// run's times from the dialog.
TEST_F(MovieRunTest, AbortingTheFramesLeavesNothingAndNoKeepsTheRunGoing) {
  m_host.stepMs = 1000;  // a second a frame: the run's times show
  SetRange("0", "60");
  m_run.StartMovieOutput();
  for (int i = 0; i < 10; ++i) m_run.StepMovieOutput();
  m_boxes.Answer(os::IDNO);
  EXPECT_FALSE(m_run.OnCancelCommand());
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "ムービー出力を中断しますか？");
  EXPECT_EQ(m_boxes.Last().flags, os::MB_YESNO | os::MB_ICONQUESTION);
  EXPECT_EQ(m_model.RunState(), kRunStateFrames);
  EXPECT_TRUE(AnySegment());
  ASSERT_NE(m_model.Controls().elapsed, "00:00:00");
  ASSERT_NE(m_model.Controls().predicted, "00:00:00");
  // What the dialog shows as the box that tells of the stop comes up.
  MovieDialogControls shownUnderTheBox;
  m_run.SetShowRunDisplays([&] { shownUnderTheBox = m_model.Controls(); });
  const size_t before = m_boxes.Count();
  m_boxes.Answer(os::IDYES);
  EXPECT_FALSE(m_run.OnCancelCommand());
  m_run.SetShowRunDisplays(nullptr);
  EXPECT_EQ(m_model.RunState(), kRunStateIdle);
  EXPECT_FALSE(AnySegment());
  EXPECT_FALSE(fs::exists(Output()));
  EXPECT_EQ(m_host.calls.back(), "SetMovieOutputActive 0");
  EXPECT_EQ(m_model.Controls().closeCaption, "閉じる");
  ASSERT_EQ(m_boxes.Count(), before + 2);
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "ムービー出力を中断しました。\n作成中のファイルはすべて削除しました。");
  EXPECT_EQ(m_boxes.Last().TitleUtf8(), "ムービー出力");
  EXPECT_EQ(m_boxes.Last().flags, os::MB_OK | os::MB_ICONINFORMATION);
  for (const MovieDialogControls* c : {&shownUnderTheBox, &m_model.Controls()}) {
    EXPECT_EQ(c->elapsed, "00:00:00");
    EXPECT_EQ(c->predicted, "00:00:00");
    EXPECT_EQ(c->progress, 0);
  }
}

TEST_F(MovieRunTest, ClosingWithoutAQuestionStopsTheFramesAsAConfirmedAbortAndClosesTheDialog) {
  SetRange("0", "60");
  m_run.StartMovieOutput();
  for (int i = 0; i < 10; ++i) m_run.StepMovieOutput();
  ASSERT_TRUE(AnySegment());
  const size_t boxes = m_boxes.Count();
  EXPECT_TRUE(m_run.CloseWithoutQuestion());
  EXPECT_EQ(m_boxes.Count(), boxes) << "a question was asked";
  EXPECT_EQ(m_model.RunState(), kRunStateIdle);
  EXPECT_FALSE(AnySegment());
  EXPECT_FALSE(fs::exists(Output()));
  // The close put back what the dialog had changed: the user's play speed.
  EXPECT_EQ(m_host.rate, 0.5);
}

// A cancel during the assembly ends with no half-written movie: the partial
// one goes with the run's folder, the sound buffer and the segments, and the
// previous movie at the name stays as it was.
TEST_F(MovieRunTest, AbortingTheAssemblyLeavesThePreviousMovieAndNothingHalfWritten) {
  // Sound effects make a mixed track file in the run's folder.
  const fs::path click = m_dir.Path() / "click.wav";
  ASSERT_TRUE(movietest::WriteWav(click, movietest::ClickTrack(48000, 100), 48000));
  testsupport::WriteFileBytes(Output(), "the previous movie");
  m_host.effects = {SoundClip{click, 0.0, 1.0, 0.0, false, nullptr}};
  // A project without music lists its music clip with no file.
  m_host.music = {SoundClip{"", 0.0, 10.0, 0.0, true, nullptr}};
  SetRange("0", "90");
  m_boxes.Answer(os::IDYES);  // the existing movie may be overwritten
  m_run.StartMovieOutput();
  while (m_model.RunState() != kRunStateAssembling && m_model.RunState() != kRunStateIdle) m_run.StepMovieOutput();
  ASSERT_EQ(m_model.RunState(), kRunStateAssembling);
  const fs::path sound = MovieSoundBufferPath();
  ASSERT_TRUE(fs::exists(sound));
  ASSERT_TRUE(fs::exists(MovieRenderTemporaryPath()));
  const size_t boxes = m_boxes.Count();
  m_boxes.Answer(os::IDYES);
  m_run.OnCancelCommand();
  EXPECT_EQ(m_boxes.Count(), boxes + 2) << "the question and the stop";
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "ムービー出力を中断しました。\n作成中のファイルはすべて削除しました。");
  EXPECT_EQ(m_model.RunState(), kRunStateIdle);
  EXPECT_FALSE(fs::exists(sound));
  EXPECT_FALSE(AnySegment());
  EXPECT_EQ(testsupport::ReadFileBytes(Output()), "the previous movie");
  EXPECT_EQ(Left(), (std::vector<std::string>{"click.wav", "dance.avi"}));
}

// Runs movie_run_child to the named stage, exporting to the fixture's output
// with the clips given, and kills it there (kill -9) once the run's folder
// holds mustHold (when given; a stage's own file may come a moment after the
// stage is reached); the run folders in the output's folder after the kill.
std::vector<fs::path> KillRunAt(const fs::path& output, const fs::path& settings, const std::string& stage,
                                const std::vector<std::string>& clips, const char* mustHold) {
  std::vector<std::string> args{output.string(), settings.string(), stage};
  args.insert(args.end(), clips.begin(), clips.end());
  RunChild child(args);
  EXPECT_EQ(child.ReadLine(std::chrono::seconds(120)), stage);
  const std::vector<fs::path> before = RunFolders(output.parent_path());
  if (mustHold && before.size() == 1) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(before[0] / mustHold) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::exists(before[0] / mustHold)) << stage;
  }
  EXPECT_TRUE(child.Kill()) << stage;
  return RunFolders(output.parent_path());
}

// The names in a folder, sorted.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A run killed while it writes frames, mixes the sound (a clip decoded into
// the run's folder, then one that holds the mixing) or assembles the movie
// leaves its files in its own folder beside the movie and the previous movie
// whole. The next export to the same name removes them: the folder then holds
// the movie and the user's own files (even under names the run's files take),
// and the temporary folder nothing.
TEST_F(MovieRunTest, AnExportAfterOneKilledAtAnyStageEndsWithOnlyTheMovie) {
  testsupport::TempDir clips;
  const fs::path click = clips.Path() / "click.wav";
  ASSERT_TRUE(movietest::WriteWav(click, movietest::ClickTrack(48000, 100), 48000));
  const fs::path stall = clips.Path() / "stall.wav";
  ASSERT_EQ(::mkfifo(stall.c_str(), 0600), 0);
  const fs::path mp3 = testsupport::SampleDataPath() / "sound" / "loop_120bpm.mp3";
  const testsupport::TempSystemFolder tmp;
  testsupport::WriteFileBytes(m_dir.Path() / "soundbuf.wav", "the user's");
  testsupport::WriteFileBytes(m_dir.Path() / "dance.avi_buf1.avi", "the user's");
  testsupport::WriteFileBytes(Output(), "the previous movie");
  struct Case {
    const char* stage;
    std::vector<std::string> clips;
    const char* leftInRunFolder;  // what shows that the kill came at that stage
  } cases[] = {
      {"frames", {click.string()}, "dance.avi_buf0.avi"},
      {"mixing", {mp3.string(), click.string(), stall.string()}, "soundbuf.wav"},
      {"assembly", {click.string()}, "dance.avi.part"},
  };
  for (const Case& c : cases) {
    const std::vector<fs::path> left = KillRunAt(Output(), clips.Path() / "mr.dat", c.stage, c.clips, c.leftInRunFolder);
    ASSERT_EQ(left.size(), 1u) << c.stage << ": what the killed run left";
    EXPECT_TRUE(fs::exists(left[0] / c.leftInRunFolder)) << c.stage;
    EXPECT_EQ(testsupport::ReadFileBytes(Output()), "the previous movie") << c.stage;

    m_host.effects = {SoundClip{click, 0.0, 1.0, 0.0, false, nullptr}};
    SetRange("0", "30");
    m_boxes.Answer(os::IDYES);
    m_run.StartMovieOutput();
    RunToIdle();
    EXPECT_EQ(Texts().back(), "ムービー出力が完了しました。") << c.stage;
    EXPECT_EQ(movietest::ProbeStream(Output(), "v:0", "nb_read_frames"), "31") << c.stage;
    EXPECT_EQ(Left(), (std::vector<std::string>{"dance.avi", "dance.avi_buf1.avi", "soundbuf.wav"})) << c.stage;
    EXPECT_EQ(testsupport::ReadFileBytes(m_dir.Path() / "soundbuf.wav"), "the user's");
    EXPECT_EQ(testsupport::ReadFileBytes(m_dir.Path() / "dance.avi_buf1.avi"), "the user's");
    EXPECT_TRUE(fs::is_empty(tmp.Path())) << c.stage;
    testsupport::WriteFileBytes(Output(), "the previous movie");
  }
}

// A run killed between the system calls that make a run's folder (the start
// checks' trial folder or the run's own), that remove it at the run's end, or
// that sweep away the folder a run killed before it left: the child stops at
// the exact step through the folders' step hook and is killed there. Each
// state left is one the next export to the same name removes; after two
// exports the folder holds the movie and the user's own files only.
TEST_F(MovieRunTest, AnExportAfterOneKilledInTheMakingRemovalOrSweepOfARunFolderEndsWithOnlyTheMovie) {
  testsupport::TempDir clips;
  const fs::path click = clips.Path() / "click.wav";
  ASSERT_TRUE(movietest::WriteWav(click, movietest::ClickTrack(48000, 100), 48000));
  const fs::path settings = clips.Path() / "mr.dat";
  const testsupport::TempSystemFolder tmp;
  testsupport::WriteFileBytes(m_dir.Path() / "soundbuf.wav", "the user's");
  testsupport::WriteFileBytes(m_dir.Path() / "dance.avi_buf1.avi", "the user's");
  struct Case {
    const char* stage;
    const char* killedBefore;        // a run killed at that stage first, whose folder the case's sweep takes
    std::vector<std::string> locks;  // the lock files the folder holds after the kill
    size_t files;                    // and how many of the run's files
  } cases[] = {
      {"folder:made:1", nullptr, {}, 0},
      {"folder:lock file made:2", nullptr, {".owner.new"}, 0},
      {"folder:locked:2", nullptr, {".owner.new"}, 0},
      // The run's end, its movie in place: the sound track gone, the lock not.
      {"folder:emptying:1", nullptr, {".owner"}, 0},
      {"folder:lock removed:2", nullptr, {}, 0},
      // The folder of a run killed in its assembly: a segment, the sound
      // track and the partial movie, one of them swept.
      {"folder:sweeping:1", "assembly", {".owner"}, 2},
      {"folder:swept lock removed:1", "assembly", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    testsupport::WriteFileBytes(Output(), "the previous movie");
    if (c.killedBefore) {
      ASSERT_EQ(KillRunAt(Output(), settings, c.killedBefore, {click.string()}, "dance.avi.part").size(), 1u);
    }
    const std::vector<fs::path> left = KillRunAt(Output(), settings, c.stage, {click.string()}, nullptr);
    ASSERT_EQ(left.size(), 1u) << "what the killed run left";
    std::vector<std::string> locks;
    size_t files = 0;
    for (const std::string& name : NamesIn(left[0])) {
      if (name.rfind(".owner", 0) == 0)
        locks.push_back(name);
      else
        ++files;
    }
    EXPECT_EQ(locks, c.locks);
    EXPECT_EQ(files, c.files);

    m_host.effects = {SoundClip{click, 0.0, 1.0, 0.0, false, nullptr}};
    SetRange("0", "30");
    for (int run = 0; run < 2; ++run) {
      m_boxes.Answer(os::IDYES);
      m_run.StartMovieOutput();
      RunToIdle();
      EXPECT_EQ(Texts().back(), "ムービー出力が完了しました。") << run;
      EXPECT_EQ(movietest::ProbeStream(Output(), "v:0", "nb_read_frames"), "31") << run;
      EXPECT_EQ(Left(), (std::vector<std::string>{"dance.avi", "dance.avi_buf1.avi", "soundbuf.wav"})) << run;
    }
    EXPECT_EQ(testsupport::ReadFileBytes(m_dir.Path() / "soundbuf.wav"), "the user's");
    EXPECT_EQ(testsupport::ReadFileBytes(m_dir.Path() / "dance.avi_buf1.avi"), "the user's");
    EXPECT_TRUE(fs::is_empty(tmp.Path()));
  }
}

// A run that fails names what failed below its message: a clip's file, the
// movie's file or a segment the disk refused (no file may grow past a size,
// as on a disk with no room left), and leaves the previous movie as it was,
// with nothing half written beside it. A segment is named by the movie the
// user chose, its own folder being gone with the run.
TEST_F(MovieRunTest, AFailedRunSaysWhatFailedBelowItsMessageAndLeavesNothingHalfWritten) {
  const fs::path click = m_dir.Path() / "click.wav";
  ASSERT_TRUE(movietest::WriteWav(click, movietest::ClickTrack(48000, 100), 48000));
  const fs::path gone = m_dir.Path() / "gone.wav";
  testsupport::WriteFileBytes(Output(), "the previous movie");
  SetRange("0", "30");
  // One uncompressed segment of the 31 frames, with its headers and index.
  const MovieRenderSettings& s = m_model.Settings();
  const uint64_t segmentBytes = 31 * (uint64_t(media::DibStride(s.Width)) * uint64_t(s.Height) + 8 + 16) + 232;
  struct Case {
    const char* name;
    fs::path effect;
    uint64_t fileSizeLimit;
    std::string message;
  } cases[] = {
      {"a clip's file that is gone", gone, 0,
       "エラーが発生しました。\n音声ファイルを読み込めませんでした。ファイルが見つかりません。\n" + gone.string()},
      {"a disk that refuses the movie's file", click, segmentBytes + 65536,
       "ムービー作成に失敗しました。\nムービーファイルを書き込めませんでした。\n" + Output().string()},
      {"a disk that refuses a segment", click, segmentBytes / 2,
       "ムービー作成に失敗しました。\n映像の一時ファイルを書き込めませんでした。\n" + Output().string()},
  };
  for (const Case& c : cases) {
    m_host.effects = {SoundClip{c.effect, 0.0, 1.0, 0.0, false, nullptr}};
    m_boxes.Answer(os::IDYES);  // the existing movie may be overwritten
    {
      const movietest::FileSizeLimit limit(c.fileSizeLimit);
      m_run.StartMovieOutput();
      ASSERT_EQ(m_model.RunState(), kRunStateFrames) << c.name;
      RunToIdle();
    }
    EXPECT_EQ(Texts().back(), c.message) << c.name;
    EXPECT_EQ(m_boxes.Last().TitleUtf8(), "ムービー出力エラー") << c.name;
    EXPECT_EQ(testsupport::ReadFileBytes(Output()), "the previous movie") << c.name;
    EXPECT_EQ(Left(), (std::vector<std::string>{"click.wav", "dance.avi"})) << c.name;
  }
  // The run after them is whole, and says nothing of what they failed on.
  m_boxes.Answer(os::IDYES);
  m_run.StartMovieOutput();
  RunToIdle();
  EXPECT_EQ(Texts().back(), "ムービー出力が完了しました。");
  EXPECT_EQ(movietest::ProbeStream(Output(), "v:0", "nb_read_frames"), "31");
}

TEST_F(MovieRunTest, FramesWithAPlayingMovieTakeAtLeastATenthOfASecond) {
  m_host.moviesActive = true;
  m_host.stepMs = 30;
  SetRange("0", "4");
  m_run.StartMovieOutput();
  m_host.calls.clear();
  while (m_model.RunState() == kRunStateFrames) m_run.StepMovieOutput();
  std::vector<std::string> frameCalls;
  for (const std::string& c : m_host.calls)
    if (c.rfind("Sleep", 0) == 0 || c.rfind("SeekMoviesToTime", 0) == 0) frameCalls.push_back(c);
  const std::vector<std::string> expected = {"SeekMoviesToTime 0",      "Sleep 70", "SeekMoviesToTime 0.0333333",
                                             "Sleep 70", "SeekMoviesToTime 0.0666667", "Sleep 70",
                                             "SeekMoviesToTime 0.1",    "Sleep 70", "SeekMoviesToTime 0.133333",
                                             "Sleep 70"};
  EXPECT_EQ(frameCalls, expected);
}

TEST_F(MovieRunTest, TheProgressClimbsOnePointAStepAndTwentyFramesStayBelowHalf) {
  SetRange("0", "19");
  m_run.StartMovieOutput();
  int last = 0;
  while (m_model.RunState() != kRunStateIdle) {
    m_run.StepMovieOutput();
    const int now = m_model.Controls().progress;
    if (m_model.RunState() == kRunStateIdle) break;
    EXPECT_TRUE(now == last || now == last + 1) << last << " -> " << now;
    if (m_model.RunState() == kRunStateFinishing) {
      EXPECT_LT(now, 50);
    }
    last = now;
  }
}

TEST_F(MovieRunTest, TheUsersPlaySpeedComesBackOnCloseEvenAfterTwoRuns) {
  SetRange("0", "3");
  for (int run = 0; run < 2; ++run) {
    m_run.StartMovieOutput();
    ASSERT_EQ(m_model.RunState(), kRunStateFrames) << run;
    RunToIdle();
    EXPECT_EQ(Texts().back(), "ムービー出力が完了しました。") << run;
    m_boxes.Answer(os::IDYES);  // overwrite the first run's movie
  }
  EXPECT_EQ(m_host.rate, 1.0);
  EXPECT_TRUE(m_run.OnCancelCommand());
  EXPECT_EQ(m_host.rate, 0.5);
}

}  // namespace
}  // namespace korvel::movie

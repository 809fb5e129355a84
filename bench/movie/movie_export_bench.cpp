// Whole movie exports of the sample content as the program runs them through
// the movie dialog's run: three dancers on the stage, filmed by the stage's
// swinging camera, with the sample music and a sound-effect click every ten
// seconds, written at 720 x 406 and 30 fps, once uncompressed ("＜無圧縮＞")
// and once as Motion JPEG, both with PCM sound and the run stepped directly;
// the Motion JPEG export once more through the program's own dialog, shown,
// stepped by its idle timer in its event loop and showing its frames in its
// picture, with the program's timeline window following the run's position,
// as the user runs it (offscreen unless QT_QPA_PLATFORM names a screen); beside them, in the same run, the ffmpeg program
// encoding the same frames (the uncompressed movie's) to Motion JPEG and PCM
// in an AVI. For each length it prints the wall time and its ratio to the
// running time, the cost per frame, the stages (playback
// steps, rendering, handing the frames over, the frame writer's own work,
// the sound track, the assembly), the frames and sound ffprobe reports, the
// run's peak resident memory (which stays that of the frames in flight,
// whatever the length), and the load. An export that fails, or whose movie
// lacks a frame or a stretch of sound, fails the bench. Arguments: the sample
// data folder, the lengths in seconds ("30,60,180,300" by default), and,
// instead of those three exports and their anchor, the video encoders to
// export with, stepped directly, each checked whole with its peak memory
// ("Motion JPEG,MPEG-4 Visual", say, for lengths whose uncompressed movie the
// disk cannot hold), and how many exports of each to run one after another
// in this process (1 by default; "5" shows whether memory stays flat: the
// resident memory and the heap in use after each export, and their growth
// from the first export's end to the last one's). Interrupted, it removes its
// temporary movies.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "bench/frame/no_window.h"
#include "bench/frame/sample_engine.h"
#include "bench/frame/thread_times.h"
#include "bench/own_home.h"
#include "bench/peak_memory.h"
#include "bench/remove_on_interrupt.h"
#include "bench/sample_data_folder.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/render_hooks.h"
#include "engine/graphics/view_slots.h"
#include "engine/runtime/engine_startup.h"
#include "engine/scene/content_tables.h"
#include "engine/view/camera.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/movie/movie_frame_writer.h"
#include "korvel/movie/movie_output_run.h"
#include "korvel/movie/timeline_movie_run_host.h"
#include "korvel/movie_ui/movie_render_dialog.h"
#include "korvel/movie_ui/run_position_pacing.h"
#include "korvel/preview/camera_set.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/preview/stage_scene.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"
#include "platform/media/encoder_catalogue.h"
#include "platform/media/media_job.h"
#include "platform/media/movie_assembly.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"
#include "tests/korvel/movie/movie_fixtures.h"
#include "tests/korvel/preview/fake_preview_host.h"
#include "tests/korvel/timeline/scene/engine_dancer.h"
#include "tests/korvel/timeline/scene/motion_records.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace korvel;

constexpr int kWidth = 720, kHeight = 406, kFps = 30;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The processors' time counters of /proc/stat: all of it, and what the host
// of a virtual machine took ("steal").
struct CpuTimes {
  double total = 0, stolen = 0;
};
CpuTimes ReadCpuTimes() {
  CpuTimes t;
  if (FILE* f = std::fopen("/proc/stat", "r")) {
    double v[10] = {};
    if (std::fscanf(f, "cpu %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                    &v[7], &v[8], &v[9]) >= 8) {
      for (int i = 0; i < 8; ++i) t.total += v[i];
      t.stolen = v[7];
    }
    std::fclose(f);
  }
  return t;
}

// The run's host with the playback steps and the rendering timed.
class TimedHost final : public movie::TimelineMovieRunHost {
 public:
  using TimelineMovieRunHost::TimelineMovieRunHost;
  void StepPlayback() override {
    const auto t = Clock::now();
    TimelineMovieRunHost::StepPlayback();
    stepping += Clock::now() - t;
    playing = true;
  }
  void RenderPreviewFrame() override {
    const auto t = Clock::now();
    TimelineMovieRunHost::RenderPreviewFrame();
    const Clock::duration d = Clock::now() - t;
    rendering += d;
    if (playing) frameTimes.push_back(Seconds(d));
  }
  Clock::duration stepping{}, rendering{};
  // The movie's own frames' rendering times, without the still frames the
  // run renders before its first step so that the device settles.
  std::vector<double> frameTimes;
  bool playing = false;
};

struct ExportFigures {
  bool started = false;
  // The movie is whole: every frame of the range and sound as long as them.
  bool ok = false;
  std::string failure;  // why not, when it is not
  // The process's resident memory before the run, its peak during it and
  // what it holds after it, and the heap in use after it, MB.
  double memoryBefore = 0, memoryPeak = 0, memoryAfter = 0, heapAfter = 0;
  // The rendering's ms a frame in each sixth of the piece, in order.
  std::vector<double> renderingBySixth;
  // The threads' work while the frames were made: this thread's, the
  // rasteriser's and the others' (the frame writer's).
  ThreadTimes threads;
  double wall = 0, stepping = 0, rendering = 0, handing = 0, writerWork = 0, sound = 0, assembly = 0;
  std::string frames;
  double soundSeconds = 0;
};

// A run's wall time and the time of its stages.
struct RunTimes {
  bool started = false;
  double wall = 0;
  Clock::duration frames{}, sound{}, assembly{};
  ThreadTimes threads;  // the threads' work while the frames were made
};

// Adds the time since `t` to the stage of `state`.
void CountStage(RunTimes& r, int32_t state, Clock::time_point t) {
  (state == movie::kRunStateFrames ? r.frames : state == movie::kRunStateFinishing ? r.sound : r.assembly) += Clock::now() - t;
}

// The movie dialog's model and run set up and stepped directly, one step
// after another.
RunTimes RunDirectly(TimedHost& host, gfx::PresentTarget& picture, const fs::path& out, int seconds,
                     const char* compressor, const fs::path& movie) {
  RunTimes r;
  host.SetMoviePicture(&picture);
  movie::MovieDialogModel dialog(host);
  movie::MovieOutputRun run(dialog, host);
  dialog.OnInitDialog(out / "mr.dat");
  movie::MovieDialogControls& c = dialog.Controls();
  c.outputPath = movie.string();
  dialog.CommitOutputPath();
  c.frameRate = 1;
  dialog.OnFrameRateChange();
  c.rangeStart = "0";
  c.rangeEnd = std::to_string(seconds * kFps);
  dialog.UpdateMovieEstimate();
  c.videoCompressor = 0;
  for (size_t i = 0; *compressor && i < c.videoCompressors.size(); ++i)
    if (c.videoCompressors[i].rfind(compressor, 0) == 0) c.videoCompressor = int32_t(i);
  dialog.OnVideoCompressorChange();

  const auto start = Clock::now();
  run.StartMovieOutput();
  if (dialog.RunState() != movie::kRunStateFrames) return r;
  r.started = true;
  const ThreadTimes threadsBefore = ReadThreadTimes();
  bool framesDone = false;
  while (dialog.RunState() != movie::kRunStateIdle) {
    const int32_t state = dialog.RunState();
    if (state != movie::kRunStateFrames && !framesDone) {
      r.threads = ReadThreadTimes() - threadsBefore;
      framesDone = true;
    }
    const auto t = Clock::now();
    run.StepMovieOutput();
    CountStage(r, state, t);
  }
  r.wall = Seconds(Clock::now() - start);
  return r;
}

// The dialog's control of template item `id`.
template <typename W>
W* Item(QWidget& dialog, int id) {
  return dialog.findChild<W*>(QStringLiteral("item%1").arg(id));
}

// The program's own dialog, its controls set as a user sets them and its
// start button pressed, stepped by its own idle timer inside its event loop,
// with its own picture showing the frames.
RunTimes RunThroughDialog(TimedHost& host, gfx::PresentTarget& picture, const fs::path& out, int seconds,
                          const char* compressor, const fs::path& movie) {
  RunTimes r;
  korvel::movie_ui::CMovieRenderDlg dialog(host, out / "mr_dialog.dat", nullptr);
  // The dialog is not closed, which would put the preview's window back on
  // view slot 0: the bench's own picture takes the slot before the dialog and
  // its picture go.
  struct GiveBackSlot {
    TimedHost& host;
    gfx::PresentTarget& picture;
    ~GiveBackSlot() {
      host.SetMoviePicture(&picture);
      RegisterPreviewWindowCallbacks(&picture);
    }
  } giveBack{host, picture};
  auto* path = Item<QLineEdit>(dialog, 1053);
  auto* end = Item<QLineEdit>(dialog, 1065);
  auto* rate = Item<QComboBox>(dialog, 1017);
  auto* video = Item<QComboBox>(dialog, 1046);
  auto* startButton = Item<QPushButton>(dialog, 1044);
  if (!path || !end || !rate || !video || !startButton) return r;
  dialog.show();
  QCoreApplication::processEvents();
  path->setText(QString::fromStdString(movie.string()));
  emit path->editingFinished();
  rate->setCurrentIndex(1);
  emit rate->activated(1);
  end->setText(QString::number(seconds * kFps));
  emit end->editingFinished();
  int chosen = 0;
  for (int i = 0; *compressor && i < video->count(); ++i)
    if (video->itemText(i).startsWith(QString::fromUtf8(compressor))) chosen = i;
  video->setCurrentIndex(chosen);
  emit video->activated(chosen);

  const auto start = Clock::now();
  startButton->click();
  if (dialog.Model().RunState() != movie::kRunStateFrames) return r;
  r.started = true;
  const ThreadTimes threadsBefore = ReadThreadTimes();
  bool framesDone = false;
  while (dialog.Model().RunState() != movie::kRunStateIdle) {
    const int32_t state = dialog.Model().RunState();
    if (state != movie::kRunStateFrames && !framesDone) {
      r.threads = ReadThreadTimes() - threadsBefore;
      framesDone = true;
    }
    const auto t = Clock::now();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    CountStage(r, state, t);
  }
  r.wall = Seconds(Clock::now() - start);
  return r;
}

// One export of a piece of `seconds` into `movie` with the video compressor
// whose name begins with `compressor` ("" for the uncompressed one), through
// the program's dialog or with its run stepped directly.
ExportFigures Export(const fs::path& data, const fs::path& out, const ContentCatalog& catalog,
                     korvel::testing::FakePreviewHost& preview, gfx::PresentTarget& picture, int seconds,
                     const char* compressor, const fs::path& movie, bool throughDialog) {
  ExportFigures f;
  timeline::CEditData project;
  timeline::RowHost rows;
  timeline::TimelineModel ownModel{project.GetTimeBase(), rows, {}};
  // Through the dialog the piece lies in the program's own timeline window,
  // shown, which follows the run's position as in the program.
  std::unique_ptr<timeline_ui::CTimelineViewDialog> window;
  if (throughDialog) {
    window = std::make_unique<timeline_ui::CTimelineViewDialog>(project, &catalog, shell::kEditorKeyPath);
    window->resize(1257, 400);
    window->show();
    QCoreApplication::processEvents();
  }
  timeline::TimelineModel& model = window ? window->Model() : ownModel;
  int position = 0;
  timeline::TimelineWindowLinks windowLinks;
  windowLinks.currentPosition = [&] { return position; };
  windowLinks.setCurrentPosition = [&](int ticks) { position = ticks; };
  windowLinks.storeCurrentPosition = [&](int ticks) { position = ticks; };
  timeline::TimelineSceneRuntime runtime(project, model, &catalog, windowLinks);
  project.SetPreviewOption(1);
  // Three dancers, each dancing its sample dances one after another.
  for (int c = 0; c < 3; ++c) {
    project.SetHeaderValue(c, 1);
    for (int t = 0, k = 0; t < seconds * 120; t += 4 * 120, ++k)
      timeline::testing_records::PlaceDance(model, c, 1 + (c + k) % 3, t, 4 * 120);
  }
  const fs::path music = data / "sound" / "loop_120bpm.wav";
  project.SetBgmPath(os::Utf8ToCp932Path(music.string()));
  project.SetLastBgmPath(project.GetBgmPath());
  project.SetBgmLength(seconds + 1);
  // A piece longer than a new project's five minutes lengthens it.
  project.SetLength(std::max(project.GetLength(), (seconds + 1) * 120));
  const fs::path clickFile = out / "click.wav";
  for (int s = 1; s < seconds; s += 10) {
    timeline::DragItem* e = timeline::testing_records::PlaceItem(
        *model.GetTimelineLine(timeline::PlayTrackListToPanel(timeline::kEventList), 0), 0, s * 120, 60);
    e->m_Event = std::make_unique<timeline::DragItemEventData>();
    e->m_Event->m_Type = 4;
    e->m_Event->m_Sound = timeline::EventSoundRecord{os::Utf8ToCp932Path(clickFile.string()), {}, 0};
  }
  // The stage's swinging camera, item after item.
  model.Camera().AddLine();
  for (int t = 0; t < seconds * 120; t += 4 * 120)
    timeline::testing_records::PlaceItem(*model.GetTimelineLine(4, 0), 0, t, 4 * 120);
  if (window) window->OnProjectReplaced(0);
  runtime.BuildPlayTracks();
  preview.cameraTracks = runtime.CameraTrackList();

  movie::MovieTimelineLinks links;
  links.setCurrentPosition = [&](int32_t ticks) {
    position = ticks;
    runtime.PoseSceneAtCurrentPosition(ticks);
  };
  if (window) {
    links.showRunPosition = movie_ui::PacedRunPosition(
        [&window](int32_t ticks) { window->Controller().SetCurrentPositionValue(ticks); },
        [&window] { window->Controller().UpdateTimelineGui(); });
  }
  TimedHost host(project, model, runtime, links);
  const double workBefore = movie::MovieFrameWorkSeconds();
  bench::ResetPeakMemory();
  f.memoryBefore = bench::ResidentMegabytes("VmRSS:");
  const RunTimes times = throughDialog ? RunThroughDialog(host, picture, out, seconds, compressor, movie)
                                       : RunDirectly(host, picture, out, seconds, compressor, movie);
  f.memoryPeak = bench::ResidentMegabytes();
  f.memoryAfter = bench::ResidentMegabytes("VmRSS:");
  const struct mallinfo2 heap = mallinfo2();
  f.heapAfter = double(heap.uordblks + heap.hblkhd) / (1024 * 1024);
  if (!times.started) return f;
  f.started = true;
  const Clock::duration frames = times.frames, sound = times.sound, assembly = times.assembly;
  f.threads = times.threads;
  f.wall = times.wall;
  f.stepping = Seconds(host.stepping);
  f.rendering = Seconds(host.rendering);
  f.handing = Seconds(frames - host.rendering - host.stepping);
  f.writerWork = movie::MovieFrameWorkSeconds() - workBefore;
  const size_t n = host.frameTimes.size();
  for (size_t k = 0; k < 6 && n >= 6; ++k) {
    double sum = 0;
    for (size_t i = n * k / 6; i < n * (k + 1) / 6; ++i) sum += host.frameTimes[i];
    f.renderingBySixth.push_back(sum / double(n * (k + 1) / 6 - n * k / 6) * 1000);
  }
  f.sound = Seconds(sound);
  f.assembly = Seconds(assembly);
  f.frames = movietest::ProbeStream(movie, "v:0", "nb_read_frames");
  // PCM in AVI has no duration of its own: the sound is measured decoded.
  f.soundSeconds = double(movietest::DecodedAudio(movie, 0).size()) / 2 / 48000;
  const int expected = seconds * kFps + 1;
  if (f.frames != std::to_string(expected))
    f.failure = "the movie has " + (f.frames.empty() ? std::string("no") : f.frames) + " frames of " +
                std::to_string(expected);
  else if (std::abs(f.soundSeconds - double(expected) / kFps) > 1.0 / kFps)
    f.failure = "the movie's sound lasts " + std::to_string(f.soundSeconds) + " s";
  f.ok = f.failure.empty();
  return f;
}

// Seconds our assembly takes to encode the uncompressed movie's frames and
// sound into Motion JPEG and PCM, as ffmpeg is asked to; -1 when it fails.
double EncodeAlone(const fs::path& raw, const fs::path& output, int64_t frames) {
  media::MovieAssemblyPlan plan;
  plan.segments = {raw};
  plan.fpsNum = kFps;
  plan.audio = {{raw, 0, frames * 10000000 / kFps, 0}};
  plan.videoEncoder = {media::FindEncoder(media::EncoderKind::kVideo, "Motion JPEG"), {}};
  plan.output = output;
  const auto start = Clock::now();
  media::MovieAssemblyStart result;
  std::shared_ptr<media::MovieAssembly> a = media::MovieAssembly::Prepare(plan, &result);
  if (!a) return -1;
  auto job = media::MediaJob::Start([a](media::MediaJob& j) { return a->Run(j); });
  return job->Wait() == media::JobState::kComplete ? Seconds(Clock::now() - start) : -1;
}

void Print(const char* what, const ExportFigures& f, int seconds) {
  const double frames = double(seconds * kFps + 1);
  std::printf("  %s: wall %.1f s = %.2f x the running time, %.2f ms a frame\n", what, f.wall, f.wall / seconds,
              f.wall / frames * 1000);
  std::printf("    playback steps %.1f s, rendering %.1f s, handing frames over %.1f s, sound track %.1f s, "
              "assembly %.1f s\n",
              f.stepping, f.rendering, f.handing, f.sound, f.assembly);
  std::printf("    rendering ms a frame by sixths of the piece:");
  for (const double ms : f.renderingBySixth) std::printf(" %.2f", ms);
  std::printf("\n");
  const ThreadTimes& t = f.threads;
  std::printf("    processor ms a frame while the frames were made: this thread %.2f (%.2f ready without a "
              "processor), the rasteriser's %.2f (%.2f ready without one), the others' %.2f (%.2f)\n",
              t.callerMs / frames, t.callerWaitMs / frames, t.rasteriserMs / frames, t.rasteriserWaitMs / frames,
              t.otherMs / frames, t.otherWaitMs / frames);
  std::printf("    the frame writer's own work beside the rendering: %.1f s = %.2f ms a frame\n", f.writerWork,
              f.writerWork / frames * 1000);
  std::printf("    ffprobe: %s frames (%.3f s), sound %.3f s\n", f.frames.c_str(), std::atof(f.frames.c_str()) / kFps,
              f.soundSeconds);
  std::printf("    resident memory: %.0f MB before the run, its peak %.0f MB, %.0f MB after it (heap in use %.0f MB)\n",
              f.memoryBefore, f.memoryPeak, f.memoryAfter, f.heapAfter);
  if (!f.ok) std::printf("    FAILED: %s\n", f.failure.c_str());
}

// The names of a comma-separated list.
std::vector<std::string> SplitList(const char* list) {
  std::vector<std::string> names;
  for (const char* at = list; *at;) {
    const char* end = std::strchr(at, ',');
    names.emplace_back(at, end ? size_t(end - at) : std::strlen(at));
    at = end ? end + 1 : at + std::strlen(at);
  }
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv,
                         "[data folder] [lengths in seconds, e.g. 30,60,180,300] [video encoders, e.g. Motion JPEG,MPEG-4 "
                         "Visual] [exports of each in a row, e.g. 5]"))
    return 0;
  const bench::OwnHome home;
  // The dialog runs without a screen unless one is asked for.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const fs::path data = bench::SampleDataFolder(argc, argv);
  std::vector<int> lengths;
  for (const char* at = argc > 2 ? argv[2] : bench::Smoke() ? "6" : "30,60,180,300"; *at;) {
    lengths.push_back(std::max(1, std::atoi(at)));
    while (*at && *at != ',') ++at;
    if (*at == ',') ++at;
  }
  os::SetAppFolderForTesting(data.parent_path());
  os::SetMessageBoxHandler([](std::string_view text, std::string_view, unsigned flags) {
    const std::string utf8 = os::Cp932ToUtf8(std::string(text));
    if (utf8 != "ムービー出力が完了しました。") std::printf("box: %s\n", utf8.c_str());
    return os::FirstButtonOf(flags);
  });
  std::printf("load average before: %s\n", bench::LoadAverage().c_str());

  NoWindow window(kWidth, kHeight), picture(256, 144);
  if (!bench::StartSampleEngine(window, kWidth, kHeight, data)) return 1;
  AllocEffectBuffers(1);
  SetViewRenderCallback(0, &window, nullptr);
  InitPreviewWindow(0);
  ContentCatalog catalog;
  LoadContentCatalog(catalog);
  // The preview's answers as the program gives them: the sample stage and the
  // catalogue, whose cameras film the piece.
  korvel::testing::FakePreviewHost preview;
  preview.catalog = &catalog;
  for (const struct CameraRecord& r : catalog.cameras) SetCameraTableEntry(r.block.number, r.block);
  ResetCharacterScene();
  MarkStageReady();
  LoadStage(0);
  LoadStageCameraSet();
  for (int n = 1; n <= 3; ++n) {
    DanceTableEntry entry{};
    entry.number = n;
    entry.movementScale = 1.0f;
    SetDanceTableEntry(n, entry, "data/mot/dance_00" + std::to_string(n) + ".anm");
  }
  for (int c = 0; c < 3; ++c) {
    if (const char* failure = timeline::testing_records::PrepareEngineDancer(c, float(c - 1) * 12)) {
      std::printf("dancer %d: %s\n", c, failure);
      return 1;
    }
  }

  const fs::path out = fs::temp_directory_path() / ("movie_export_bench_" + std::to_string(::getpid()));
  fs::create_directories(out);
  bench::RemoveOnInterrupt(out);
  std::vector<int16_t> click(48000, 0);
  click[0] = click[1] = 20000;
  movietest::WriteWav(out / "click.wav", click, 48000);

  struct Row {
    int seconds;
    ExportFigures mjpeg, raw, dialog;
    double ffmpeg, ours;
    std::string load;
    double stolen;
  };
  if (argc > 3) {
    // Each encoder named, at each length, as many times in a row as asked:
    // whole, its peak memory and what the process holds after each.
    const int repeats = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
    bool whole = true;
    std::vector<std::string> series;
    for (const int seconds : lengths) {
      for (const std::string& kind : SplitList(argv[3])) {
        std::vector<ExportFigures> runs;
        for (int i = 0; i < repeats; ++i) {
          const fs::path movie = out / "kind.avi";
          runs.push_back(Export(data, out, catalog, preview, picture, seconds, kind.c_str(), movie, false));
          Print(kind.c_str(), runs.back(), seconds);
          whole = whole && runs.back().ok;
          std::error_code ec;
          fs::remove(movie, ec);
        }
        char line[512];
        int n = std::snprintf(line, sizeof line, "%6d s  %-28s %8.1f s %8.2f %9s %9.0f", seconds, kind.c_str(),
                              runs[0].wall, runs[0].wall / seconds, runs[0].frames.c_str(), runs[0].memoryPeak);
        if (repeats > 1) {
          n += std::snprintf(line + n, sizeof line - size_t(n), "   resident after each:");
          for (const ExportFigures& f : runs) n += std::snprintf(line + n, sizeof line - size_t(n), " %.0f", f.memoryAfter);
          n += std::snprintf(line + n, sizeof line - size_t(n), " MB (%+.0f), heap in use after each:",
                             runs.back().memoryAfter - runs[0].memoryAfter);
          for (const ExportFigures& f : runs) n += std::snprintf(line + n, sizeof line - size_t(n), " %.0f", f.heapAfter);
          n += std::snprintf(line + n, sizeof line - size_t(n), " MB (%+.0f)", runs.back().heapAfter - runs[0].heapAfter);
        }
        bool ok = true;
        for (const ExportFigures& f : runs) ok = ok && f.ok;
        series.push_back(std::string(line) + (ok ? "" : "  FAILED"));
      }
    }
    std::printf("\n%8s  %-28s %10s %8s %9s %9s%s\n", "length", "video encoder", "wall", "x run", "frames", "peak MB",
                repeats > 1 ? "   (the first export's figures)" : "");
    for (const std::string& line : series) std::printf("%s\n", line.c_str());
    std::printf("load average after: %s\n", bench::LoadAverage().c_str());
    std::error_code ec;
    fs::remove_all(out, ec);
    ShutdownEngine();
    return whole ? 0 : 1;
  }

  std::vector<Row> rows;
  for (const int seconds : lengths) {
    Row row{seconds, {}, {}, {}, 0, 0, {}, 0};
    const CpuTimes before = ReadCpuTimes();
    std::printf("\npiece: %d s at %d fps, %d x %d, three dancers, the stage's camera, music and %d clicks\n",
                seconds, kFps, kWidth, kHeight, (seconds - 1 + 9) / 10);
    const fs::path raw = out / "raw.avi", mjpeg = out / "mjpeg.avi", anchor = out / "ffmpeg.avi",
                   dialogMovie = out / "dialog.avi";
    row.raw = Export(data, out, catalog, preview, picture, seconds, "", raw, false);
    row.mjpeg = Export(data, out, catalog, preview, picture, seconds, "Motion JPEG", mjpeg, false);
    row.dialog = Export(data, out, catalog, preview, picture, seconds, "Motion JPEG", dialogMovie, true);
    if (!row.raw.started || !row.mjpeg.started || !row.dialog.started) {
      std::printf("an export did not start\n");
      std::error_code ec;
      fs::remove_all(out, ec);
      return 1;
    }
    Print("uncompressed", row.raw, seconds);
    Print("Motion JPEG", row.mjpeg, seconds);
    Print("Motion JPEG through the program's dialog and its event loop", row.dialog, seconds);
    if (!row.raw.ok || !row.mjpeg.ok || !row.dialog.ok) {
      std::printf("an export failed\n");
      std::error_code ec;
      fs::remove_all(out, ec);
      return 1;
    }
    // The anchor: the same frames and sound (the uncompressed movie's) into
    // Motion JPEG of the same quality and PCM, as many threads as it likes.
    const std::string command = "ffmpeg -v error -y -i '" + raw.string() +
                                "' -c:v mjpeg -pix_fmt yuvj420p -q:v 3 -threads 0 -c:a pcm_s16le -f avi '" +
                                anchor.string() + "'";
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    row.ffmpeg = status == 0 ? Seconds(Clock::now() - start) : -1;
    const double frames = double(seconds * kFps + 1);
    std::printf("  ffmpeg, the same frames to Motion JPEG and PCM: %.1f s = %.2f ms a frame\n", row.ffmpeg,
                row.ffmpeg / frames * 1000);
    // Our encoding of the same frames in the same way: the uncompressed
    // movie read, its pictures converted and encoded on every processor.
    const CpuTimes after = ReadCpuTimes();
    row.stolen = after.total > before.total ? (after.stolen - before.stolen) / (after.total - before.total) : 0;
    row.ours = EncodeAlone(raw, out / "ours.avi", int64_t(frames));
    std::printf("  our encoder, the same frames to Motion JPEG and PCM: %.1f s = %.2f ms a frame\n", row.ours,
                row.ours / frames * 1000);
    row.load = bench::LoadAverage();
    std::printf("  load average: %s, stolen %.0f %%\n", row.load.c_str(), row.stolen * 100);
    rows.push_back(row);
    std::error_code ec;
    for (const fs::path& p : {raw, mjpeg, anchor, dialogMovie, out / "ours.avi"}) fs::remove(p, ec);
  }

  std::printf("\n%8s %7s %12s %7s %9s %13s %12s %12s %14s %14s %8s %8s  %s\n", "length", "frames", "Motion JPEG",
              "x run", "ms/frame", "beside ms/f", "ours ms/f", "ffmpeg ms/f", "uncompressed", "dialog MJPEG", "peak MB",
              "stolen", "load");
  for (const Row& r : rows) {
    const double frames = double(r.seconds * kFps + 1);
    const double peak = std::max({r.raw.memoryPeak, r.mjpeg.memoryPeak, r.dialog.memoryPeak});
    std::printf(
        "%6d s %7.0f %10.1f s %7.2f %9.2f %13.2f %12.2f %12.2f %9.1f s %4.2fx %9.1f s %4.2fx %8.0f %6.0f %%  %s\n",
        r.seconds, frames, r.mjpeg.wall, r.mjpeg.wall / r.seconds, r.mjpeg.wall / frames * 1000,
        r.mjpeg.writerWork / frames * 1000, r.ours / frames * 1000, r.ffmpeg / frames * 1000, r.raw.wall,
        r.raw.wall / r.seconds, r.dialog.wall, r.dialog.wall / r.seconds, peak, r.stolen * 100, r.load.c_str());
  }
  std::printf("(beside: the frame writer's work during the export, on four threads beside the rendering; ours "
              "and ffmpeg: the same frames encoded alone, on every processor; peak MB: the highest of the three "
              "exports' peak resident memory; stolen: the share of the processors' "
              "time the virtual machine's host took during the exports)\n");
  std::error_code ec;
  fs::remove_all(out, ec);
  ShutdownEngine();
  return 0;
}

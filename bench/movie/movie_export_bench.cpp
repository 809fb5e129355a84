// A whole movie export of the sample content: three dancers on the stage with
// the sample music and a sound-effect click, written at 720 x 406 and 30 fps
// as an MJPEG AVI with PCM sound through the movie dialog's run, as the
// program runs it. Prints the wall time and its ratio to the piece's running
// time, split into rendering (playback steps and frames), capture and segment
// writing, the sound track and the assembly, and the frame count and sound
// length ffprobe reports. Arguments: the sample data folder, the seconds of
// the piece (180 by default).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/figures.h"
#include "bench/frame/no_window.h"
#include "bench/frame/sample_engine.h"
#include "bench/sample_data_folder.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/render_hooks.h"
#include "engine/graphics/view_slots.h"
#include "engine/runtime/engine_startup.h"
#include "engine/view/camera.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/movie/movie_output_run.h"
#include "korvel/movie/timeline_movie_run_host.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/preview/stage_scene.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/edit_data.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"
#include "tests/korvel/movie/movie_fixtures.h"
#include "tests/korvel/timeline/scene/engine_dancer.h"
#include "tests/korvel/timeline/scene/motion_records.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace korvel;

constexpr int kWidth = 720, kHeight = 406, kFps = 30;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The run's host with the rendering timed.
class TimedHost final : public movie::TimelineMovieRunHost {
 public:
  using TimelineMovieRunHost::TimelineMovieRunHost;
  void StepPlayback() override {
    const auto t = Clock::now();
    TimelineMovieRunHost::StepPlayback();
    rendering += Clock::now() - t;
  }
  void RenderPreviewFrame() override {
    const auto t = Clock::now();
    TimelineMovieRunHost::RenderPreviewFrame();
    rendering += Clock::now() - t;
  }
  Clock::duration rendering{};
};

}  // namespace

int main(int argc, char** argv) {
  const fs::path data = bench::SampleDataFolder(argc, argv);
  const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::Smoke() ? 12 : 180;
  os::SetAppFolderForTesting(data.parent_path());
  os::SetMessageBoxHandler([](std::string_view text, std::string_view, unsigned flags) {
    std::printf("box: %s\n", os::Cp932ToUtf8(std::string(text)).c_str());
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
  ResetCharacterScene();
  MarkStageReady();
  LoadStage(0);

  const fs::path out = fs::temp_directory_path() / ("movie_export_bench_" + std::to_string(::getpid()));
  fs::create_directories(out);
  timeline::CEditData project;
  timeline::RowHost rows;
  timeline::TimelineModel model{project.GetTimeBase(), rows, {}};
  int position = 0;
  timeline::TimelineWindowLinks windowLinks;
  windowLinks.currentPosition = [&] { return position; };
  windowLinks.setCurrentPosition = [&](int ticks) { position = ticks; };
  windowLinks.storeCurrentPosition = [&](int ticks) { position = ticks; };
  timeline::TimelineSceneRuntime runtime(project, model, &catalog, windowLinks);
  project.SetPreviewOption(1);
  // Three dancers, each dancing its sample dances one after another.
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
    project.SetHeaderValue(c, 1);
    for (int t = 0, k = 0; t < seconds * 120; t += 4 * 120, ++k)
      timeline::testing_records::PlaceDance(model, c, 1 + (c + k) % 3, t, 4 * 120);
  }
  const fs::path music = data / "sound" / "loop_120bpm.wav";
  project.SetBgmPath(os::Utf8ToCp932(music.string()));
  project.SetLastBgmPath(project.GetBgmPath());
  project.SetBgmLength(seconds + 1);
  std::vector<int16_t> click(48000, 0);
  click[0] = click[1] = 20000;
  const fs::path clickFile = out / "click.wav";
  movietest::WriteWav(clickFile, click, 48000);
  for (int s = 1; s < seconds; s += 10) {
    timeline::DragItem* e = timeline::testing_records::PlaceItem(
        *model.GetTimelineLine(timeline::PlayTrackListToPanel(timeline::kEventList), 0), 0, s * 120, 60);
    e->m_Event = std::make_unique<timeline::DragItemEventData>();
    e->m_Event->m_Type = 4;
    e->m_Event->m_Sound = timeline::EventSoundRecord{os::Utf8ToCp932(clickFile.string()), {}, 0};
  }
  SetCameraF(0, 12, 46, 0, 9, 0, 0, 1, 0, 40);

  movie::MovieTimelineLinks links;
  links.setCurrentPosition = [&](int32_t ticks) {
    position = ticks;
    runtime.PoseSceneAtCurrentPosition(ticks);
  };
  TimedHost host(project, model, runtime, links);
  host.SetMoviePicture(&picture);
  movie::MovieDialogModel dialog(host);
  movie::MovieOutputRun run(dialog, host);
  dialog.OnInitDialog(out / "mr.dat");
  movie::MovieDialogControls& c = dialog.Controls();
  c.outputPath = (out / "export.avi").string();
  dialog.CommitOutputPath();
  c.frameRate = 1;
  dialog.OnFrameRateChange();
  c.rangeStart = "0";
  c.rangeEnd = std::to_string(seconds * kFps);
  dialog.UpdateMovieEstimate();
  for (size_t i = 0; i < c.videoCompressors.size(); ++i)
    if (c.videoCompressors[i].rfind("Motion JPEG", 0) == 0) c.videoCompressor = int32_t(i);
  dialog.OnVideoCompressorChange();

  const auto start = Clock::now();
  run.StartMovieOutput();
  if (dialog.RunState() != movie::kRunFrames) return 1;
  Clock::duration frames{}, sound{}, assembly{};
  while (dialog.RunState() != movie::kRunStateIdle) {
    const int32_t state = dialog.RunState();
    const auto t = Clock::now();
    run.StepMovieOutput();
    (state == movie::kRunFrames ? frames : state == movie::kRunFinishing ? sound : assembly) += Clock::now() - t;
  }
  const double total = Seconds(Clock::now() - start);
  const fs::path movie = out / "export.avi";
  std::printf("piece: %d s at %d fps, %d x %d, three dancers, music and %d clicks, MJPEG and PCM\n", seconds, kFps,
              kWidth, kHeight, (seconds - 1 + 9) / 10);
  std::printf("wall time %.1f s = %.2f x the running time (goal 0.5 x)\n", total, total / seconds);
  std::printf("  rendering (steps and frames)  %.1f s\n", Seconds(host.rendering));
  std::printf("  capture and segment writing   %.1f s\n", Seconds(frames - host.rendering));
  std::printf("  sound track                   %.1f s\n", Seconds(sound));
  std::printf("  assembly                      %.1f s\n", Seconds(assembly));
  // PCM in AVI has no duration of its own: the sound is measured decoded.
  std::printf("ffprobe: %s frames (%.3f s), sound %.3f s\n",
              movietest::ProbeStream(movie, "v:0", "nb_read_frames").c_str(),
              std::atof(movietest::ProbeStream(movie, "v:0", "nb_read_frames").c_str()) / kFps,
              double(movietest::DecodedAudio(movie, 0).size()) / 2 / 48000);
  std::printf("load average after: %s\n", bench::LoadAverage().c_str());
  std::error_code ec;
  fs::remove_all(out, ec);
  ShutdownEngine();
  return 0;
}

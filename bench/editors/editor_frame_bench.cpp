// What the character and costume editors' idle motion costs: the views of
// Pindle and Ostra started on the sample content with the default settings
// (anti-aliasing x2), each in a process of its own, against a present target
// that counts the frames (the window's own painting is not in the figures).
// For each editor:
// - the processor time of one frame drawn back to back (all threads: the
//   drawing thread, the rasteriser's threads, the others) and the frame's
//   wall time, and beside it, run for run, the same frames drawn whole (the
//   picture everywhere, where the program draws only where it changes);
// - paced as the program's pump paces it (a look every 16 ms or when the
//   motion's next frame is due, with 8 ms of rest after a frame, and a frame
//   when the view wants one): frames per second and the processors used, with
//   the motion playing and with it off (the untouched editor after its
//   settling).
// Beside them, as the anchor, the dance editor's preview frame: RenderFrame
// at 720 x 406 with the sample stage and one dancer, shadows and
// anti-aliasing x2, back to back. Per-pixel figures divide by the frame's
// output pixels. The load average before and after says how busy the machine
// was; LP_NUM_THREADS sets llvmpipe's threads.
//
// Beside them: where a frame's processor time goes, step by step, and the
// fragments the rasteriser shades for the frame and for the screen alone.
//
// Usage: bench_editor_frame [data folder] [seconds]  (default: $TEVORA_SAMPLE_DATA,
// else the bin/data folder beside the bench folder; 6 seconds a paced run).
// Internally the bench runs itself once per subject with --subject NAME.
#include <epoxy/gl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/figures.h"
#include "bench/frame/geometry_counts.h"
#include "bench/frame/no_window.h"
#include "bench/frame/sample_engine.h"
#include "bench/frame/thread_times.h"
#include "bench/frame/timed_frames.h"
#include "bench/own_home.h"
#include "bench/sample_data_folder.h"
#include "editors/wearing/part_selection.h"
#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/mesh_shadow_targets.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/screen_targets.h"
#include "engine/package/package_list.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/render/changed_area.h"
#include "engine/render/frame_renderer.h"
#include "ostra/editor/costume_view.h"
#include "ostra/editor/ostra_texts.h"
#include "pindle/editor/character_view.h"
#include "pindle/editor/program_screen_rules.h"
#include "platform/gfx/image.h"
#include "platform/gfx/present_target.h"
#include "platform/os/paths.h"
#include "tests/engine/render/frame/sample_dancers.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBackToBackFrames = 30;
constexpr int kRuns = 3;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double AllMs(const ThreadTimes& t) { return t.callerMs + t.rasteriserMs + t.otherMs; }

class CountingWindow : public gfx::PresentTarget {
 public:
  void ShowFrame(const gfx::Image&) override { ++frames; }
  uint32_t ClientWidth() const override { return 1024; }
  uint32_t ClientHeight() const override { return 768; }
  int frames = 0;
};

// Processor time of one frame of draw, drawn back to back: all threads, the
// drawing thread, the rasteriser's; and the wall time.
struct FrameCost {
  double allMs = 0, callerMs = 0, rasteriserMs = 0, wallMs = 0;
};

template <typename Draw>
FrameCost BackToBack(int frames, Draw draw) {
  const TimedFrames run = TimeFrames(frames, draw);
  return {AllMs(run.used) / frames, run.used.callerMs / frames, run.used.rasteriserMs / frames, run.wallMs / frames};
}

void PrintCost(const char* what, std::vector<FrameCost> runs, double megapixels) {
  std::vector<double> all, caller, raster, wall;
  for (const FrameCost& c : runs) {
    all.push_back(c.allMs);
    caller.push_back(c.callerMs);
    raster.push_back(c.rasteriserMs);
    wall.push_back(c.wallMs);
  }
  const bench::Spread a = bench::SpreadOf(all);
  std::printf("  %s: %.1f ms processor time a frame (%.1f .. %.1f; drawing thread %.1f, rasteriser %.1f), "
              "%.1f ms wall; %.1f ms a megapixel\n",
              what, a.median, a.low, a.high, bench::SpreadOf(caller).median, bench::SpreadOf(raster).median,
              bench::SpreadOf(wall).median, a.median / megapixels);
}

// Where one frame's processor time goes: each step of the frame renderer
// (waited for to its end), and from the renderer's end through the screen's
// sprites and the present.
std::map<std::string, double> g_stepMs;
std::string g_step;
double g_stepStart = 0;

double ProcessMs() {
  glFinish();
  return AllMs(ReadThreadTimes());
}

void MarkStep(const char* step) {
  const double now = ProcessMs();
  if (!g_step.empty()) g_stepMs[g_step] += now - g_stepStart;
  g_step = step;
  g_stepStart = ProcessMs();
}

template <typename Draw>
void PrintSteps(int frames, Draw draw) {
  g_stepMs.clear();
  SetFrameStepObserver(MarkStep);
  for (int i = 0; i < frames; ++i) {
    g_step = "opening";
    g_stepStart = ProcessMs();
    draw();
    MarkStep("");
  }
  SetFrameStepObserver(nullptr);
  std::printf("  steps, ms a frame:");
  for (const auto& [step, ms] : g_stepMs)
    std::printf(" %s %.1f;", step == "end" ? "screen sprites and present" : step.c_str(), ms / frames);
  std::printf("\n");
}

// The fragments of a frame, and of the screen alone (the character's models
// hidden for one frame): what the rasteriser shades for each.
void PrintFragments(pindle::EditorView& view) {
  const GeometryCounts frame = CountGeometry([&] { view.DrawFrame(); });
  if (!frame.available) return;
  const int first = view.kGroupFirst[view.CurrentGroup()], end = view.GroupEnd(view.CurrentGroup());
  std::vector<int> shown;
  for (int s = first; s < end; ++s) {
    shown.push_back(IsInstanceVisible(s));
    SetInstanceVisible(s, 0);
  }
  const GeometryCounts screen = CountGeometry([&] { view.DrawFrame(); });
  for (int s = first; s < end; ++s) SetInstanceVisible(s, shown[s - first]);
  std::printf("  fragments a frame: %.2f M, of which the screen alone %.2f M (%.1f M samples of the picture)\n",
              frame.fragments / 1e6, screen.fragments / 1e6, 1024.0 * 768 * AntiAliasFactorX * AntiAliasFactorY / 1e6);
}

// The pump's looks for `seconds`: frames drawn and processors used.
void Paced(pindle::EditorView& view, CountingWindow& window, double seconds, const char* what) {
  const int framesBefore = window.frames;
  const ThreadTimes before = ReadThreadTimes();
  const Clock::time_point t0 = Clock::now();
  while (Ms(t0, Clock::now()) < seconds * 1000) {
    uint32_t wait = view.PumpWaitMs();
    if (view.FrameWanted()) {
      view.DrawFrame();
      wait = std::max(view.PumpWaitMs(), pindle::EditorView::kPumpRestAfterFrameMs);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
  }
  const double wall = Ms(t0, Clock::now());
  const ThreadTimes used = ReadThreadTimes() - before;
  const int frames = window.frames - framesBefore;
  std::printf("  paced, %s: %.1f frames a second, %.0f %% of one processor (%.1f ms a frame)\n", what,
              1000.0 * frames / wall, 100.0 * AllMs(used) / wall, frames ? AllMs(used) / frames : 0.0);
}

int RunEditor(const std::string& name, const std::filesystem::path& data, double seconds) {
  const std::filesystem::path app = data.parent_path();
  os::SetAppFolderForTesting(app);
  os::ClearDataPathCache();
  if (MountPackageFiles({(app / "pacdat" / "sample_content.pac").string(),
                         (app / "pacdat" / "characters.pac").string()}) != S_OK) {
    std::printf("%s: the sample packages do not mount (data under %s?)\n", name.c_str(), data.string().c_str());
    return 1;
  }
  PindleSettings settings;  // the defaults: anti-aliasing x2, animation on
  pindle::ViewServices services;
  pindle::ProgramScreenRules rules;
  std::unique_ptr<pindle::EditorView> view;
  if (name == "Pindle") {
    view = std::make_unique<pindle::CharacterView>(rules, settings, services);
  } else {
    EditScreen::SetEditorTitle(ostra::kOstraTitle);
    view = std::make_unique<ostra::CostumeView>(settings, services, ostra::CostumeServices{});
  }
  CountingWindow window;
  if (view->Start(&window) != pindle::ViewStart::kRunning) {
    std::printf("%s: the view does not start\n", name.c_str());
    return 1;
  }
  // The first frames compile the shaders.
  for (int i = 0; i < 5; ++i) view->DrawFrame();
  std::printf("%s, 1024 x 768, default settings (anti-aliasing x%d), motion key every %u ms\n", name.c_str(),
              AntiAliasFactorX, view->MotionFrameMs());
  // Run for run beside the frames as the program draws them: the same frames
  // drawn whole, the picture everywhere and not only where it changes.
  std::vector<FrameCost> runs, whole;
  for (int run = 0; run < bench::Runs(kRuns); ++run) {
    SetWholeFramesForTesting(true);
    whole.push_back(BackToBack(bench::Smoke() ? 2 : kBackToBackFrames, [&] { view->DrawFrame(); }));
    SetWholeFramesForTesting(false);
    runs.push_back(BackToBack(bench::Smoke() ? 2 : kBackToBackFrames, [&] { view->DrawFrame(); }));
  }
  PrintCost("motion playing, back to back", runs, 1024 * 768 / 1e6);
  PrintCost("motion playing, the same frames drawn whole", whole, 1024 * 768 / 1e6);
  PrintSteps(bench::Smoke() ? 1 : 8, [&] { view->DrawFrame(); });
  PrintFragments(*view);
  const double paced = bench::Smoke() ? 0.2 : seconds;
  Paced(*view, window, paced, "motion playing");
  view->StopMotion();
  // The untouched editor: the settling after the last change is over.
  std::this_thread::sleep_for(std::chrono::milliseconds(bench::Smoke() ? 0 : pindle::EditorView::kSettleMs + 100));
  Paced(*view, window, paced, "motion off, untouched");
  view->ReleaseEngine();
  UnmountPackages();
  return 0;
}

// The dance editor's preview frame as the anchor.
int RunKorvelAnchor(const std::filesystem::path& data) {
  constexpr int kWidth = 720, kHeight = 406;
  NoWindow window(kWidth, kHeight);
  if (!bench::StartSampleEngine(window, kWidth, kHeight, data)) return 1;
  std::string error;
  SampleDancer dancer;
  if (!LoadSampleStage(250, &error) || !LoadSampleDancer(0, 0, 0, "data/mot/dance_001.anm", &dancer, &error)) {
    std::printf("Korvel anchor: %s\n", error.c_str());
    return 1;
  }
  PlaceSampleCamera();
  RenderSettings& r = GetRenderSettings();
  r = RenderSettings{};
  r.ShadowSetting = 1;
  r.AntiAliasSetting = 1;
  SetMultiSampleFlag(0);
  SetShadowMapWidth(512);
  SetShadowMapHeight(512);
  FreeEffectBuffers();
  AllocEffectBuffers(2);
  AllocAllDropShadowMaps();
  static constexpr int32_t kNoGaze[3] = {0, 0, 0};
  double t = 0;
  const auto draw = [&] {
    PoseSampleDancer(dancer, t += 1.0 / 30);
    RenderTexture& out = GetScreenTargets().targets[MAIN_FRAME_MAIN];
    SetStageCharMap(false);
    SetStageFirst(true);
    GetD3DDevice()->BeginScene();
    RenderFrame({out.texture, out.surface}, 0, 0, 255, -1, kNoGaze);
    GetD3DDevice()->EndScene();
  };
  for (int i = 0; i < 5; ++i) draw();
  std::printf("Korvel preview frame (anchor), %d x %d, sample stage and one dancer, shadows, anti-aliasing x2\n",
              kWidth, kHeight);
  std::vector<FrameCost> runs;
  for (int run = 0; run < bench::Runs(kRuns); ++run) runs.push_back(BackToBack(bench::Smoke() ? 2 : kBackToBackFrames, draw));
  PrintCost("back to back", runs, kWidth * kHeight / 1e6);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "[data folder] [seconds]")) return 0;
  if (argc == 5 && std::strcmp(argv[1], "--subject") == 0) {
    const std::string subject = argv[2];
    const std::filesystem::path data = argv[3];
    const double seconds = std::atof(argv[4]);
    return subject == "Korvel" ? RunKorvelAnchor(data) : RunEditor(subject, data, seconds);
  }
  // The editors' settings and the sound client's runtime link go to a home
  // of the run's own, which the subjects started below inherit.
  const bench::OwnHome home;
  const std::filesystem::path data = bench::SampleDataFolder(argc, argv);
  const double seconds = argc > 2 ? std::atof(argv[2]) : 6;
  std::printf("load average before: %s (%ld processors)\n", bench::LoadAverage().c_str(),
              sysconf(_SC_NPROCESSORS_ONLN));
  std::fflush(stdout);
  int failed = 0;
  for (const char* subject : {"Korvel", "Pindle", "Ostra"}) {
    const std::string command = "\"" + std::string(argv[0]) + "\" --subject " + subject + " \"" + data.string() +
                                "\" " + std::to_string(seconds);
    if (std::system(command.c_str()) != 0) ++failed;
    std::fflush(stdout);
  }
  std::printf("load average after: %s\n", bench::LoadAverage().c_str());
  return failed ? 1 : 0;
}

// Figures for the frame renderer: frames per second of RenderFrame with the
// stage alone and with one, two and three sample characters, each assembled from its parts into one
// body mesh, dancing on the sample stage at 720 x 406 with bone physics on,
// with the stage switches the dance editor's preview sets, under (a) every
// setting off, (b) shadows and anti-aliasing x2, (c) every setting on; the
// share of each step of the frame; and, in the same run, the raw reference:
// one skinned mesh of 20,000 triangles and nothing else. Each figure is the
// median of several runs with their range; (a) is also given as a ratio to
// the reference, measured run by run, so that a busy machine shows in both
// alike, and beside it what the geometry stage receives from each
// (triangles, vertex-shader runs, fragments) with the submitting thread's
// time per triangle of (a) over the reference's: on a software rasteriser
// that thread does all vertex work and triangle set-up, so these say where
// (a)'s time goes. Each dancer count gets its submitting thread's time per
// dancer (over the stage alone when that is measured too), and a closing
// table sets the counts side by side: that time should grow with the
// dancers, not faster. The per-triangle figure comes from frames of (a) and
// reference draws drawn in turn, each frame against the draw right after
// it, so that both see the machine alike.
//
// Usage: bench_frame [data folder] [frames] [setups] [runs] [dancer counts]
// (default: $TEVORA_SAMPLE_DATA, else the bin/data folder beside the bench
// folder; 40 frames a run; setups "abc", any of the letters, and "r" for the
// raw reference alone, so that a profiler can watch one setup alone; 5 runs;
// dancer counts "0123", any of the digits 0 to 3, measured in rising order,
// each count adding dancers to those already loaded; 0 is the stage alone).
// LP_NUM_THREADS sets llvmpipe's threads.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "bench/frame/geometry_counts.h"
#include "bench/frame/no_window.h"
#include "bench/frame/skinned_reference.h"
#include "bench/frame/thread_times.h"
#include "bench/frame/timed_frames.h"
#include "bench/own_home.h"
#include "bench/sample_data_folder.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/mesh_shadow_targets.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/screen_targets.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/skin_mesh_instance.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/model/mesh/slots/mesh_slot_loading.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/parts/character_assembly.h"
#include "engine/package/data_file.h"
#include "engine/package/package_list.h"
#include "engine/render/frame_renderer.h"
#include "engine/runtime/engine_startup.h"
#include "platform/gfx/device.h"
#include "platform/gfx/egl_context.h"
#include "platform/os/paths.h"
#include "tests/engine/render/frame/sample_dancers.h"

namespace {

using bench::Spread;
using bench::SpreadOf;

constexpr int kWidth = 720, kHeight = 406;
constexpr int kCharacters = 3, kSlotsPerCharacter = 20, kStageSlot = 250, kReferenceSlot = 240;
constexpr int32_t kNoGaze[3] = {0, 0, 0};

using Clock = std::chrono::steady_clock;

struct Setup {
  const char* name;
  int factor;
  bool shadow, hdr, depth, softFilter, antiAlias, blur;
};

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }



// The step times of one frame: each mark waits for the GPU, so that a step's
// time is its own drawing's; beside it the submitting thread's processor
// time in the step, which the wait does not add to.
std::map<std::string, double> g_stepMs, g_stepCpuMs;
std::string g_step;
Clock::time_point g_stepStart;
double g_stepCpuStart = 0;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void MarkStep(const char* step) {
  const double cpu = ThreadCpuMs();
  glFinish();
  const Clock::time_point now = Clock::now();
  if (!g_step.empty()) {
    g_stepMs[g_step] += Ms(g_stepStart, now);
    g_stepCpuMs[g_step] += cpu - g_stepCpuStart;
  }
  g_step = step;
  g_stepStart = now;
  g_stepCpuStart = ThreadCpuMs();
}

void RenderOne() {
  gfx::Device* device = GetD3DDevice();
  RenderTexture& out = GetScreenTargets().targets[MAIN_FRAME_MAIN];
  // As the dance editor's preview sets them before each frame.
  SetStageCharMap(false);
  SetStageFirst(true);
  device->BeginScene();
  RenderFrame({out.texture, out.surface}, 0, 0, 255, -1, kNoGaze);
  device->EndScene();
}

struct CpuTimes {
  double submitting = 0;  // the thread that draws
  double rasteriser = 0;  // the rasteriser's threads
  double others = 0;      // the engine's worker pool and every other thread
};

// Frames per second of `frames` calls of draw, waited for to the end, and
// the processor time a frame of each kind of thread (in *cpu): figures that
// other work on the machine does not stretch.
template <typename Draw>
double Rate(int frames, Draw draw, CpuTimes* cpu) {
  const TimedFrames run = TimeFrames(frames, draw);
  cpu->submitting = run.used.callerMs / frames;
  cpu->rasteriser = run.used.rasteriserMs / frames;
  cpu->others = run.used.otherMs / frames;
  return 1000.0 * frames / run.wallMs;
}

// The submitting thread's processor time of one call of a over that of one
// call of b, for each of `pairs` pairs of calls taken in turn: the two of a
// pair see the same moment of a busy machine, which separate runs do not.
template <typename A, typename B>
std::vector<double> PairedCpuRatios(int pairs, A a, B b) {
  std::vector<double> ratios;
  glFinish();
  for (int i = 0; i < pairs; ++i) {
    const double t0 = ThreadCpuMs();
    a();
    const double t1 = ThreadCpuMs();
    b();
    const double t2 = ThreadCpuMs();
    if (t2 > t1) ratios.push_back((t1 - t0) / (t2 - t1));
  }
  glFinish();
  return ratios;
}

void Apply(const Setup& s) {
  FreeAllDropShadowMaps();
  FreeEffectBuffers();
  RenderSettings& r = GetRenderSettings();
  r = RenderSettings{};
  r.ShadowSetting = s.shadow;
  r.HdrSetting = s.hdr;
  r.DepthSetting = s.depth;
  r.SoftFilterSetting = s.softFilter;
  r.AntiAliasSetting = s.antiAlias;
  r.BlurSetting = s.blur;
  SetMultiSampleFlag(0);
  // What the dance editor's settings ask for: 512 with shadows (the size
  // chosen for the device), 256 without.
  SetShadowMapWidth(s.shadow ? 512 : 256);
  SetShadowMapHeight(s.shadow ? 512 : 256);
  AllocEffectBuffers(s.factor);
  AllocAllDropShadowMaps();
}

// The dance as the body's one set, cloned into its instance.
bool PutDanceOnBody(int body, double offset, std::string* error) {
  char* image = nullptr;
  std::uint32_t size = 0;
  if (LoadDataFile("data/mot/dance_001.anm", &image, &size) != 0) {
    *error = "cannot read the dance";
    return false;
  }
  CreateMeshAnimationController(body, 256, 4, 2, 0);
  float displacement[9] = {}, length = 0;
  d3dx::KeyframedAnimationSet* set = MeshLoadAnimetionSetInMemory(body, image, size, "dance", displacement, &length);
  FreeDataFile(&image);
  if (!set) {
    *error = "cannot build the dance";
    return false;
  }
  MeshSetupAnimationSets(body, 1, &set);
  // The instance was made before the body had a controller: it clones the
  // new one (with the dance's outputs) and takes the dance as its set 0.
  if (!GetMeshInstance(body)->InitController()) {
    set->Release();
    *error = "no controller for the body";
    return false;
  }
  InstanceSetupAnimetionSets(body, 1, &set);
  set->Release();
  SetInstanceAnimationSet(body, 0);
  PlayInstanceAnimation(body);
  InstanceSetAnimetionOffs(body, offset);
  return true;
}

// Character c assembled from the default character's parts into slots from
// c * kSlotsPerCharacter on, dancing (PlaceDancers says where). The end of
// its slots, or -1.
int LoadCharacter(int c, std::string* error) {
  CharacterRecord record;
  ResetCharacterRecord(&record);
  CopyCharacterRecordIn(c, &record);
  const int body = c * kSlotsPerCharacter;
  const int end = LoadCharacterParts(0, body, c);
  if (end <= body || !GetMeshInstance(body)) {
    *error = "character " + std::to_string(c) + " does not assemble";
    return -1;
  }
  if (!PutDanceOnBody(body, 0.5 * c, error)) return -1;
  SetInstanceVisible(body, 1);
  return end;
}

void PrintSpread(const char* what, const Spread& s, const char* unit) {
  std::printf("%s: %.1f %s (median; range %.1f .. %.1f)", what, s.median, unit, s.low, s.high);
}

// The figures of setup (a) at one dancer count, for the closing table.
struct CountFigures {
  int dancers = 0;
  double frameMs = 0, submittingMs = 0;
  std::uint64_t triangles = 0;
  // The submitting thread's time per set-up triangle of (a) over the
  // reference's, the median of the runs' own ratios; 0 when the driver
  // keeps no statistics.
  Spread perTriangle;
};

// The submitting thread's time per triangle of (a) over the reference's: the
// median over every pair of a frame and a reference draw (a burst of other
// work on the machine spoils a pair or two, not the figure), with the
// fastest and slowest run's median as the range.
Spread PerTriangleSpread(const GeometryCounts& frame, const GeometryCounts& reference,
                         const std::vector<std::vector<double>>& pairRatiosByRun) {
  if (!frame.available || !reference.available || frame.triangles == 0 || reference.triangles == 0) return {};
  const double triangles = static_cast<double>(reference.triangles) / static_cast<double>(frame.triangles);
  std::vector<double> every, runMedians;
  for (const std::vector<double>& run : pairRatiosByRun) {
    if (run.empty()) continue;
    every.insert(every.end(), run.begin(), run.end());
    runMedians.push_back(SpreadOf(run).median * triangles);
  }
  if (every.empty()) return {};
  const Spread runs = SpreadOf(runMedians);
  return {SpreadOf(every).median * triangles, runs.low, runs.high};
}

// What one frame and one reference draw send to the geometry stage, and the
// submitting thread's time per triangle of the frame over the reference's.
void PrintGeometry(const GeometryCounts& frame, const GeometryCounts& reference, const Spread& perTriangle) {
  if (!frame.available || !reference.available || frame.triangles == 0 || reference.triangles == 0) {
    std::printf("    geometry: the driver keeps no pipeline statistics\n");
    return;
  }
  const auto line = [](const char* what, const GeometryCounts& g) {
    std::printf("    %s: %llu triangles, %llu vertex-shader runs, %llu fragments\n", what,
                static_cast<unsigned long long>(g.triangles), static_cast<unsigned long long>(g.vertexRuns),
                static_cast<unsigned long long>(g.fragments));
  };
  line("geometry of one frame of (a)", frame);
  line("geometry of one reference draw", reference);
  std::printf("    submitting thread's time per triangle, (a) over the reference, each frame against a reference "
              "draw right after it: %.2f (median of every pair; runs' medians "
              "%.2f .. %.2f)\n",
              perTriangle.median, perTriangle.low, perTriangle.high);
}

// The table of (a) over the dancer counts: what grows with the dancers, and
// the submitting thread's time per dancer (over the stage alone when count 0
// was measured) against the first count's.
void PrintCountTable(const std::vector<CountFigures>& counts) {
  const CountFigures* stage = !counts.empty() && counts.front().dancers == 0 ? &counts.front() : nullptr;
  const double base = stage ? stage->submittingMs : 0;
  double first = 0;
  bool any = false;
  for (const CountFigures& c : counts) {
    if (c.dancers == 0) continue;
    if (!any) {
      std::printf("(a) by dancers: dancers, ms a frame, triangles, submitting thread's ms a frame, the same per "
                  "dancer%s, against the first count's, per triangle over the reference\n",
                  stage ? " over the stage alone" : "");
      if (stage)
        std::printf("    0  %6.1f  %7llu  %6.2f  (the stage alone)  %.2f\n", stage->frameMs,
                    static_cast<unsigned long long>(stage->triangles), stage->submittingMs,
                    stage->perTriangle.median);
      first = (c.submittingMs - base) / c.dancers;
      any = true;
    }
    const double perDancer = (c.submittingMs - base) / c.dancers;
    std::printf("    %d  %6.1f  %7llu  %6.2f  %6.2f  %.2f  %.2f\n", c.dancers, c.frameMs,
                static_cast<unsigned long long>(c.triangles), c.submittingMs, perDancer,
                first > 0 ? perDancer / first : 0.0, c.perTriangle.median);
  }
}

// Spreads the loaded dancers 12 apart across the stage, centred on the
// camera, so that every one of them is in the picture at any count.
void PlaceDancers(const std::vector<int>& bodies) {
  if (bodies.empty()) return;
  const float left = -6.0f * static_cast<float>(bodies.size() - 1);
  for (size_t c = 0; c < bodies.size(); ++c) SetInstancePosition(bodies[c], left + 12.0f * c, 0, 0);
}

const char* DancerWords(int n) {
  static const char* const kWords[] = {"no character", "one assembled sample character",
                                       "two assembled sample characters", "three assembled sample characters"};
  return kWords[std::clamp(n, 0, kCharacters)];
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "[data folder] [frames] [setups] [runs] [dancer counts]")) return 0;
  const bench::OwnHome home;
  const std::filesystem::path data = bench::SampleDataFolder(argc, argv);
  const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::Runs(40);
  const std::string chosen = argc > 3 ? argv[3] : "abc";
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : bench::Runs(5);
  const std::string countText = argc > 5 ? argv[5] : "0123";
  std::vector<int> counts;
  for (int n = 0; n <= kCharacters; ++n)
    if (countText.find(static_cast<char>('0' + n)) != std::string::npos) counts.push_back(n);
  if (counts.empty()) {
    std::printf("dancer counts are digits from 0 to %d, not \"%s\"\n", kCharacters, countText.c_str());
    return 1;
  }
  os::SetAppFolderForTesting(data.parent_path());
  os::ClearDataPathCache();
  const std::filesystem::path pacs = data.parent_path() / "pacdat";
  if (MountPackageFiles({(pacs / "sample_content.pac").string(), (pacs / "characters.pac").string()}) != S_OK) {
    std::printf("the sample packages under %s do not mount\n", pacs.string().c_str());
    return 1;
  }

  NoWindow window(kWidth, kHeight);
  SetBackBufferSize(kWidth, kHeight);
  SetRenderSize(kWidth, kHeight);
  for (auto& skip : CharacterBufferSkip) skip = 0;
  if (InitDirect3D(&window, nullptr, 0) != 1) {
    std::printf("the engine does not start (data under %s?)\n", data.string().c_str());
    return 1;
  }
  if (LoadEngineDataTables() != S_OK) {
    std::printf("the engine's data tables do not load\n");
    return 1;
  }
  AllocEffectBuffers(1);
  std::string error;
  if (!LoadSampleStage(kStageSlot, &error)) {
    std::printf("%s\n", error.c_str());
    return 1;
  }
  PlaceSampleCamera();
  SetEnginePhysicsFlag(1);
  SetFixedTimeStep(1.0 / 60);
  SetViewRenderCallback(0, &window, nullptr);  // the preview's window: the projection's aspect

  SkinnedReference reference;
  if (!reference.Build(GetD3DDevice(), kReferenceSlot, &error)) {
    std::printf("%s\n", error.c_str());
    return 1;
  }
  auto drawReference = [&] {
    ScreenTargets& st = GetScreenTargets();
    reference.Draw(st.targets[MAIN_FRAME_MAIN].surface, st.lpRenderZ);
  };

  const Setup setups[] = {
      {"(a) every setting off", 1, false, false, false, false, false, false},
      {"(b) shadows, anti-aliasing x2", 2, true, false, false, false, true, false},
      {"(c) every setting on, anti-aliasing x2", 2, true, true, true, true, true, true},
  };
  std::vector<int> bodies, ends;
  std::vector<CountFigures> table;
  for (const int dancers : counts) {
    while (static_cast<int>(bodies.size()) < dancers) {
      const int c = static_cast<int>(bodies.size());
      const int end = LoadCharacter(c, &error);
      if (end < 0) {
        std::printf("%s\n", error.c_str());
        return 1;
      }
      bodies.push_back(c * kSlotsPerCharacter);
      ends.push_back(end);
    }
    PlaceDancers(bodies);
    std::printf("RenderFrame, %s on the sample stage, %d x %d, %d runs of %d frames (%s)\n", DancerWords(dancers),
                kWidth, kHeight, runs, frames, gfx::ContextDescription().c_str());
    if (chosen.find('r') != std::string::npos) {
      Apply(setups[0]);
      for (int run = 0; run < runs; ++run) {
        CpuTimes ms;
        const double fps = Rate(frames, drawReference, &ms);
        std::printf("(r) the raw reference alone: %.1f fps, %.2f ms of the submitting thread a frame, "
                    "%.2f ms of the other threads beside the rasteriser's\n",
                    fps, ms.submitting, ms.others);
      }
    }
    for (const Setup& s : setups) {
      if (chosen.find(s.name[1]) == std::string::npos) continue;
      Apply(s);
      for (int i = 0; i < 5; ++i) RenderOne();  // programs built, buffers touched
      const bool withReference = s.name[1] == 'a';
      if (withReference)
        for (int i = 0; i < 5; ++i) drawReference();
      const std::string loadBefore = "load " + bench::LoadAverage();
      std::vector<double> fps, cpu, rasteriserCpu, otherCpu, referenceFps, referenceCpu, referenceOtherCpu, ratio;
      std::vector<std::vector<double>> pairRatios;
      for (int run = 0; run < runs; ++run) {
        CpuTimes ms;
        fps.push_back(Rate(frames, RenderOne, &ms));
        cpu.push_back(ms.submitting);
        rasteriserCpu.push_back(ms.rasteriser);
        otherCpu.push_back(ms.others);
        if (withReference) {
          referenceFps.push_back(Rate(frames, drawReference, &ms));
          referenceCpu.push_back(ms.submitting);
          referenceOtherCpu.push_back(ms.others);
          ratio.push_back(fps.back() / referenceFps.back());
          pairRatios.push_back(PairedCpuRatios(frames, RenderOne, drawReference));
        }
      }
      const std::string loadAfter = "load " + bench::LoadAverage();
      const Spread f = SpreadOf(fps);
      PrintSpread(s.name, f, "fps");
      std::printf(", %.1f ms a frame; factor %d, shadow maps %d x %d; %s, then %s\n", 1000.0 / f.median,
                  AntiAliasFactorX, GetShadowMapWidth(), GetShadowMapHeight(), loadBefore.c_str(), loadAfter.c_str());
      const Spread submitting = SpreadOf(cpu);
      PrintSpread("    submitting thread's processor time", submitting, "ms a frame");
      if (dancers > 0) std::printf("; %.2f ms per dancer", submitting.median / dancers);
      std::printf("\n");
      PrintSpread("    rasteriser threads' processor time", SpreadOf(rasteriserCpu), "ms a frame");
      std::printf("\n");
      PrintSpread("    other threads' processor time", SpreadOf(otherCpu), "ms a frame");
      std::printf("\n");
      if (withReference) {
        PrintSpread("    raw reference, one skinned mesh of 20,000 triangles", SpreadOf(referenceFps), "fps");
        std::printf("\n");
        PrintSpread("    its submitting thread's processor time", SpreadOf(referenceCpu), "ms a frame");
        std::printf("\n");
        PrintSpread("    other threads' processor time beside the rasteriser's while it draws", SpreadOf(referenceOtherCpu),
                    "ms a frame");
        std::printf("\n");
        const Spread r = SpreadOf(ratio);
        std::printf("    ratio of (a) to the reference, run by run: %.2f (median; range %.2f .. %.2f)\n", r.median,
                    r.low, r.high);
        const GeometryCounts frameGeometry = CountGeometry(RenderOne), referenceGeometry = CountGeometry(drawReference);
        CountFigures figures;
        figures.dancers = dancers;
        figures.frameMs = 1000.0 / f.median;
        figures.submittingMs = submitting.median;
        if (frameGeometry.available) figures.triangles = frameGeometry.triangles;
        figures.perTriangle = PerTriangleSpread(frameGeometry, referenceGeometry, pairRatios);
        PrintGeometry(frameGeometry, referenceGeometry, figures.perTriangle);
        table.push_back(figures);
      }

      g_stepMs.clear();
      g_stepCpuMs.clear();
      SetFrameStepObserver(MarkStep);
      const int timed = std::max(1, frames / 4);
      for (int i = 0; i < timed; ++i) {
        g_step.clear();
        RenderOne();
      }
      SetFrameStepObserver(nullptr);
      double total = 0;
      for (const auto& [step, t] : g_stepMs) total += t;
      for (const auto& [step, t] : g_stepMs)
        std::printf("    %-28s %5.1f %%  (%.2f ms; submitting thread %.2f ms)\n", step.c_str(), 100.0 * t / total,
                    t / timed, g_stepCpuMs[step] / timed);
    }
  }
  PrintCountTable(table);

  SetEnginePhysicsFlag(0);
  for (size_t c = 0; c < bodies.size(); ++c)
    for (int slot = bodies[c]; slot < ends[c]; ++slot) {
      DeleteMeshInstance(slot);
      FreeSkinMeshSlot(slot);
    }
  DeleteMeshInstance(kStageSlot);
  FreeSkinMeshSlot(kStageSlot);
  FreeEffectBuffers();
  ClearAllDataTables();
  ShutdownEngine();
  UnmountPackages();
  return 0;
}

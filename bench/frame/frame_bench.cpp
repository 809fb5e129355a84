// Figures for the frame renderer: frames per second of RenderFrame with three
// sample dancers on the sample stage at 720 x 406, with the stage switches the
// dance editor's preview sets, under (a) every setting off,
// (b) shadows and anti-aliasing x2, (c) every setting on, and the share of
// each step of the frame.
//
// Usage: bench_frame [data folder] [frames] [setups]   (default: $TEVORA_SAMPLE_DATA,
// else the bin/data folder beside the bench folder; 60 frames; setups "abc",
// any of the letters, so that a profiler can watch one setup alone).
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/sample_data_folder.h"
#include "engine/graphics/device.h"
#include "engine/runtime/engine_startup.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/render/frame_renderer.h"
#include "engine/graphics/mesh_shadow_targets.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/screen_targets.h"
#include "engine/graphics/view_slots.h"
#include "platform/gfx/device.h"
#include "platform/gfx/egl_context.h"
#include "platform/gfx/present_target.h"
#include "platform/os/paths.h"
#include "tests/engine/render/frame/sample_dancers.h"

namespace {

constexpr int kWidth = 720, kHeight = 406;
constexpr int kDancers = 3, kSlotsPerDancer = 20, kStageSlot = 250;
constexpr int32_t kNoGaze[3] = {0, 0, 0};

using Clock = std::chrono::steady_clock;

class NoWindow : public gfx::PresentTarget {
 public:
  void ShowFrame(const gfx::Image&) override {}
  uint32_t ClientWidth() const override { return kWidth; }
  uint32_t ClientHeight() const override { return kHeight; }
};

struct Setup {
  const char* name;
  int factor;
  bool shadow, hdr, depth, softFilter, antiAlias, blur;
};

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The step times of one frame: each mark waits for the GPU, so that a step's
// time is its own drawing's.
std::map<std::string, double> g_stepMs;
std::string g_step;
Clock::time_point g_stepStart;

void MarkStep(const char* step) {
  glFinish();
  const Clock::time_point now = Clock::now();
  if (!g_step.empty()) g_stepMs[g_step] += Ms(g_stepStart, now);
  g_step = step;
  g_stepStart = now;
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
  SetShadowMapWidth(s.shadow ? 512 : 256);
  SetShadowMapHeight(s.shadow ? 512 : 256);
  AllocEffectBuffers(s.factor);
  AllocAllDropShadowMaps();
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path data = bench::SampleDataFolder(argc, argv);
  const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
  const std::string chosen = argc > 3 ? argv[3] : "abc";
  os::SetAppFolderForTesting(data.parent_path());

  NoWindow window;
  SetBackBufferSize(kWidth, kHeight);
  SetRenderSize(kWidth, kHeight);
  for (auto& skip : CharacterBufferSkip) skip = 0;
  if (InitDirect3D(&window, nullptr, 0) != 1) {
    std::printf("the engine does not start (data under %s?)\n", data.string().c_str());
    return 1;
  }
  AllocEffectBuffers(1);
  std::vector<SampleDancer> dancers(kDancers);
  std::string error;
  for (int d = 0; d < kDancers; ++d) {
    if (!LoadSampleDancer(d * kSlotsPerDancer, d, (d - 1) * 12.0f, "data/mot/dance_001.anm", &dancers[d], &error)) {
      std::printf("%s\n", error.c_str());
      return 1;
    }
    PoseSampleDancer(dancers[d], 0.5 * d);
  }
  if (!LoadSampleStage(kStageSlot, &error)) {
    std::printf("%s\n", error.c_str());
    return 1;
  }
  PlaceSampleCamera();
  SetViewRenderCallback(0, &window, nullptr);  // the preview's window: the projection's aspect
  std::printf("RenderFrame, three sample dancers on the sample stage, %d x %d, %d frames (%s)\n", kWidth, kHeight,
              frames, gfx::ContextDescription().c_str());

  const Setup setups[] = {
      {"(a) every setting off", 1, false, false, false, false, false, false},
      {"(b) shadows, anti-aliasing x2", 2, true, false, false, false, true, false},
      {"(c) every setting on, anti-aliasing x2", 2, true, true, true, true, true, true},
  };
  for (const Setup& s : setups) {
    if (chosen.find(s.name[1]) == std::string::npos) continue;
    Apply(s);
    for (int i = 0; i < 5; ++i) RenderOne();  // programs built, buffers touched
    glFinish();
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < frames; ++i) RenderOne();
    glFinish();
    const double ms = Ms(t0, Clock::now()) / frames;
    std::printf("%s: %.1f fps (%.1f ms a frame; factor %d, shadow maps %d x %d)\n", s.name, 1000.0 / ms, ms,
                AntiAliasFactorX, GetShadowMapWidth(), GetShadowMapHeight());

    g_stepMs.clear();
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
      std::printf("    %-28s %5.1f %%  (%.2f ms)\n", step.c_str(), 100.0 * t / total, t / timed);
  }

  for (const SampleDancer& d : dancers) FreeSampleDancer(d);
  FreeEffectBuffers();
  ShutdownEngine();
  return 0;
}

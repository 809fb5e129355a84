// Figures for characters assembled from parts (LoadCharacterParts: one body
// mesh and instance each), three of them dancing on the sample stage with the
// engine started at 720 x 406:
// - the bone physics step of one character (every enabled bone, its own body
//   as collider, as its physics job runs it) on this thread, and of the three
//   characters' physics jobs together on the worker pool;
// - the per-frame character part updates (face cross-fades and body and
//   costume morphs, then the colour links) of the three characters, while
//   editing and while playing with the gaze on, against a whole RenderFrame
//   under (a) every setting off and (b) shadows and anti-aliasing x2.
// Each figure is the median of its runs with the fastest and the slowest run
// beside it; the load average before and after says how busy the machine was.
// The morphed vertex ranges reach the GPU inside the next draw, so their
// upload counts in the frame, not in the update figures.
//
// Usage: bench_character_frame [data folder] [runs]   (default: $TEVORA_SAMPLE_DATA,
// else the bin/data folder beside the bench folder; 15 runs).
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/figures.h"
#include "bench/frame/no_window.h"
#include "bench/frame/sample_engine.h"
#include "bench/own_home.h"
#include "bench/sample_data_folder.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/screen_targets.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/instance_draw.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/parts/character_assembly.h"
#include "engine/model/physics/bone_physics.h"
#include "engine/model/physics/physics_job.h"
#include "engine/package/data_file.h"
#include "engine/package/package_list.h"
#include "engine/render/character_frame_data.h"
#include "engine/render/frame_renderer.h"
#include "engine/runtime/engine_startup.h"
#include "engine/util/job_pile.h"
#include "platform/gfx/device.h"
#include "platform/gfx/egl_context.h"
#include "platform/os/paths.h"
#include "tests/engine/render/frame/sample_dancers.h"

namespace {

using bench::Spread;
using bench::SpreadOf;
using bench::LoadAverage;

constexpr int kWidth = 720, kHeight = 406;
constexpr int kCharacters = 3, kSlotsPerCharacter = 20, kStageSlot = 250;
constexpr double kFrameStep = 1.0 / 30;
constexpr int kPhysicsStepsPerRun = 100, kFramesPerRun = 5, kUpdatesPerRun = 20;

using Clock = std::chrono::steady_clock;

double Us(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }


void Print(const char* what, const Spread& s, const char* unit) {
  std::printf("  %-46s %9.1f %s  (%.1f .. %.1f)\n", what, s.median, unit, s.low, s.high);
}


int BodySlot(int character) { return character * kSlotsPerCharacter; }

// The dance as the body's one set, cloned into its instance and playing.
bool PutDanceOnBody(int slot, double offset) {
  char* image = nullptr;
  std::uint32_t size = 0;
  if (LoadDataFile("data/mot/dance_001.anm", &image, &size) != 0) return false;
  CreateMeshAnimationController(slot, 256, 4, 2, 0);
  float displacement[9] = {}, length = 0;
  d3dx::KeyframedAnimationSet* set = MeshLoadAnimetionSetInMemory(slot, image, size, "dance", displacement, &length);
  FreeDataFile(&image);
  if (!set) return false;
  MeshSetupAnimationSets(slot, 1, &set);
  CSkinMeshInstance* instance = GetMeshInstance(slot);
  const bool ok = instance && instance->InitController();
  if (ok) InstanceSetupAnimetionSets(slot, 1, &set);
  set->Release();
  if (!ok) return false;
  SetInstanceAnimationSet(slot, 0);
  PlayInstanceAnimation(slot);
  InstanceSetAnimetionOffs(slot, offset);
  return true;
}

// The character's dance one frame on, its animated matrices handed to the
// physics as the renderer hands them before it starts the jobs.
void Advance(int character) {
  const int slot = BodySlot(character);
  InstanceFrameFixed(slot, kFrameStep);
  ApplyPhysicsRestPose(GetSkinMeshSlot(slot)->GetFrameRoot());
}

void RenderOne(const int32_t gaze[3]) {
  gfx::Device* device = GetD3DDevice();
  RenderTexture& out = GetScreenTargets().targets[MAIN_FRAME_MAIN];
  SetStageCharMap(false);
  SetStageFirst(true);
  device->BeginScene();
  RenderFrame({out.texture, out.surface}, 0, 0, 255, -1, gaze);
  device->EndScene();
}

void Apply(int factor, bool shadowAndAntiAlias) {
  FreeAllDropShadowMaps();
  FreeEffectBuffers();
  RenderSettings& r = GetRenderSettings();
  r = RenderSettings{};
  r.ShadowSetting = shadowAndAntiAlias;
  r.AntiAliasSetting = shadowAndAntiAlias;
  SetMultiSampleFlag(0);
  SetShadowMapWidth(shadowAndAntiAlias ? 512 : 256);
  SetShadowMapHeight(shadowAndAntiAlias ? 512 : 256);
  AllocEffectBuffers(factor);
  AllocAllDropShadowMaps();
}

int CountSimulatedFrames(SkinFrame* root, int* frames) {
  int simulated = 0;
  std::vector<SkinFrame*> stack{root};
  while (!stack.empty()) {
    SkinFrame* f = stack.back();
    stack.pop_back();
    if (!f) continue;
    ++*frames;
    if (f->Physics.enabled) ++simulated;
    stack.push_back(f->Sibling());
    stack.push_back(f->FirstChild());
  }
  return simulated;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "[data folder] [runs]")) return 0;
  const bench::OwnHome home;
  const std::filesystem::path data = bench::SampleDataFolder(argc, argv);
  const int runs = argc > 2 ? std::max(3, std::atoi(argv[2])) : bench::Runs(15);
  os::SetAppFolderForTesting(data.parent_path());
  std::printf("load average before: %s\n", LoadAverage().c_str());

  NoWindow window(kWidth, kHeight);
  for (auto& skip : CharacterBufferSkip) skip = 0;
  // The part records and the sample content as the editors mount them.
  if (!bench::StartSampleEngine(window, kWidth, kHeight, data)) return 1;
  AllocEffectBuffers(1);
  for (int c = 0; c < kCharacters; ++c) {
    CharacterRecord record;
    ResetCharacterRecord(&record);
    CopyCharacterRecordIn(c, &record);
    const int slot = BodySlot(c);
    LoadCharacterParts(0, slot, c);
    const char* failure = !GetMeshInstance(slot)                   ? "cannot be assembled"
                          : !GetMeshInstance(slot)->GetPhysicsJob() ? "has no physics"
                          : !PutDanceOnBody(slot, 2.0 + 0.5 * c)    ? "cannot dance"
                                                                    : nullptr;
    if (failure) {
      std::printf("character %d %s\n", c, failure);
      ShutdownEngine();
      return 1;
    }
    SetInstanceVisible(slot, 1);
    SetInstancePosition(slot, (c - 1) * 12.0, 0, 0);
    ResetPhysicsState(GetSkinMeshSlot(slot)->GetFrameRoot());
  }
  std::string error;
  if (!LoadSampleStage(kStageSlot, &error)) {
    std::printf("%s\n", error.c_str());
    return 1;
  }
  PlaceSampleCamera();
  SetViewRenderCallback(0, &window, nullptr);
  SetFixedTimeStep(kFrameStep);
  int frames = 0;
  const int simulated = CountSimulatedFrames(GetSkinMeshSlot(BodySlot(0))->GetFrameRoot(), &frames);
  std::printf("three assembled sample characters, %d frames each, %d simulated; %d x %d (%s); %d runs\n", frames,
              simulated, kWidth, kHeight, gfx::ContextDescription().c_str(), runs);

  // ---- bone physics
  std::vector<double> alone, pool;
  CGameDataWorkPile* own = GetMeshInstance(BodySlot(0))->GetPhysicsJob();
  for (int r = 0; r < runs; ++r) {
    double us = 0;
    for (int s = 0; s < kPhysicsStepsPerRun; ++s) {
      Advance(0);
      const Clock::time_point t0 = Clock::now();
      own->Run();
      us += Us(t0, Clock::now());
    }
    alone.push_back(us / kPhysicsStepsPerRun);
  }
  StartWorkers();
  for (int r = 0; r < runs; ++r) {
    double us = 0;
    for (int s = 0; s < kPhysicsStepsPerRun; ++s) {
      for (int c = 0; c < kCharacters; ++c) Advance(c);
      const Clock::time_point t0 = Clock::now();
      for (int c = 0; c < kCharacters; ++c) PushJob(GetMeshInstance(BodySlot(c))->GetPhysicsJob());
      for (int c = 0; c < kCharacters; ++c)
        while (!GetMeshInstance(BodySlot(c))->GetPhysicsJob()->IsDone()) std::this_thread::yield();
      us += Us(t0, Clock::now());
    }
    pool.push_back(us / kPhysicsStepsPerRun);
  }
  std::printf("bone physics step (%d worker threads)\n", GetJobPile().WorkerCount());
  Print("one character on this thread", SpreadOf(alone), "us");
  Print("three characters on the worker pool", SpreadOf(pool), "us");

  // ---- part updates against the frame
  SetEnginePhysicsFlag(1);
  const int32_t noGaze[3] = {0, 0, 0}, gaze[3] = {1, 1, 1};
  const struct {
    const char* name;
    int factor;
    bool shadowAndAntiAlias;
  } setups[] = {{"(a) every setting off", 1, false}, {"(b) shadows, anti-aliasing x2", 2, true}};
  for (const auto& setup : setups) {
    Apply(setup.factor, setup.shadowAndAntiAlias);
    for (const bool playing : {false, true}) {
      SetRenderModeFlag(playing ? 1 : 0);
      const int32_t* g = playing ? gaze : noGaze;
      for (int i = 0; i < 5; ++i) RenderOne(g);  // programs built, buffers touched
      glFinish();
      std::vector<double> frame, morphs, colours;
      for (int r = 0; r < runs; ++r) {
        Clock::time_point t0 = Clock::now();
        for (int i = 0; i < kFramesPerRun; ++i) RenderOne(g);
        glFinish();
        frame.push_back(Us(t0, Clock::now()) / 1000.0 / kFramesPerRun);
        t0 = Clock::now();
        for (int i = 0; i < kUpdatesPerRun; ++i) UpdateCharacterFrameData(0, 255, -1, g);
        morphs.push_back(Us(t0, Clock::now()) / kUpdatesPerRun);
        t0 = Clock::now();
        for (int i = 0; i < kUpdatesPerRun; ++i) ApplyCharacterColourLinks(0, 255, -1);
        colours.push_back(Us(t0, Clock::now()) / kUpdatesPerRun);
      }
      const Spread f = SpreadOf(frame), m = SpreadOf(morphs), k = SpreadOf(colours);
      std::printf("%s, %s\n", setup.name, playing ? "playing, eyes following the camera" : "editing");
      Print("RenderFrame", f, "ms");
      Print("morph updates of the three characters", m, "us");
      Print("colour links of the three characters", k, "us");
      std::printf("  %-46s %9.2f %%  (morphs %.2f %%)\n", "share of the frame", 100.0 * (m.median + k.median) / (1000.0 * f.median),
                  100.0 * m.median / (1000.0 * f.median));
    }
  }
  SetRenderModeFlag(0);
  std::printf("load average after: %s\n", LoadAverage().c_str());

  StopWorkers();
  for (int c = 0; c < kCharacters; ++c) {
    DeleteMeshInstance(BodySlot(c));
    FreeSkinMeshSlot(BodySlot(c));
  }
  DeleteMeshInstance(kStageSlot);
  FreeSkinMeshSlot(kStageSlot);
  SetFixedTimeStep(0);
  FreeEffectBuffers();
  ClearAllDataTables();
  ShutdownEngine();
  return 0;
}

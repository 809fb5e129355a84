// Milliseconds of TimelineCreateNowScene at 10 s, 60 s and 300 s into a
// project of three dancers (sample dances end to end), one face item running
// from the start, a changing weather event from the start and ten effects,
// no movies, on the real engine started at 720 x 406, with the program's
// motion and scene ports. Beside each whole build: the share of its
// replays, each timed again on its own right after a build (the dancers'
// motion, the face and lip replay, the events with the weather replay, the
// effects). The goal is under 100 ms a build.
// Each figure is the median of its runs with the fastest and the slowest run
// beside it; the load average before and after says how busy the machine was.
// The weather particles and the face steps are the stage page's and the
// playback step's: here they are counted, not drawn.
//
// Usage: bench_timeline_scene [data folder] [runs]   (default: $TEVORA_SAMPLE_DATA,
// else the bin/data folder beside the bench folder; 9 runs).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "bench/own_home.h"
#include "bench/sample_data_folder.h"
#include "bench/timeline/sample_dancers.h"
#include "engine/scene/content_tables.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/scene/character_motion.h"
#include "korvel/timeline/scene/engine_motion_pose.h"
#include "korvel/timeline/scene/engine_scene_port.h"
#include "korvel/timeline/scene/timeline_scene.h"
#include "platform/os/paths.h"

namespace {

using bench::LoadAverage;
using bench::Spread;
using bench::SpreadOf;
using namespace korvel::timeline;

constexpr int kWidth = 720, kHeight = 406;
constexpr int kDancers = bench::kSampleDancers, kDances = bench::kSampleDances, kEffects = 10;
constexpr int kFps = 30, kProjectFrames = 320 * kFps, kDanceFrames = 8 * kFps;
constexpr int kSeconds[] = {10, 60, 300};

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

PlayTrackItem Record(int kind, int startFrame, int lengthFrames, int content) {
  PlayTrackItem r;
  r.trackKind = kind;
  r.startFrame = startFrame;
  r.lengthFrames = lengthFrames;
  r.contentId = content;
  r.rate = 1.0f;
  return r;
}

void FillProject(PlayTrackTables& tables, const std::vector<int>& effectNumbers) {
  for (int c = 0; c < kDancers; ++c) {
    auto& dances = tables.List(kFirstDanceList + c);
    for (int f = 0, n = c; f < kProjectFrames; f += kDanceFrames, ++n) {
      PlayTrackItem d = Record(kTrackDance, f, kDanceFrames, 1 + n % kDances);
      d.flags = item_flags::kCharacter1Panel << c;
      dances.push_back(d);
    }
  }
  tables.List(kFirstFaceList) = {Record(kTrackFace, 0, kProjectFrames, 1)};
  PlayTrackItem weather = Record(kTrackEvent, 0, kProjectFrames, 1);
  weather.eventType = 5;
  weather.param2 = 1;  // changing from the start: one particle step a tick
  tables.List(kEventList) = {weather};
  auto& effects = tables.List(kEffectList);
  for (int k = 0; k < kEffects && !effectNumbers.empty(); ++k) {
    PlayTrackItem e = Record(kTrackEffect, 0, kProjectFrames, effectNumbers[k % effectNumbers.size()]);
    e.lineBits = static_cast<uint8_t>(k);
    effects.push_back(e);
  }
}

Spread Runs(int runs, const std::function<void()>& work) {
  std::vector<double> ms;
  for (int r = 0; r < runs; ++r) {
    const Clock::time_point t0 = Clock::now();
    work();
    ms.push_back(Ms(t0, Clock::now()));
  }
  return SpreadOf(ms);
}

void Print(const char* what, const Spread& s, const Spread& whole) {
  std::printf("    %-36s %9.2f ms  (%.2f .. %.2f)  %5.1f %%\n", what, s.median, s.low, s.high,
              whole.median > 0 ? 100.0 * s.median / whole.median : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "[data folder] [runs]")) return 0;
  const bench::OwnHome home;
  const std::filesystem::path data = bench::SampleDataFolder(argc, argv);
  const int runs = argc > 2 ? std::max(3, std::atoi(argv[2])) : bench::Runs(9);
  os::SetAppFolderForTesting(data.parent_path());
  std::printf("load average before: %s\n", LoadAverage().c_str());

  NoWindow window(kWidth, kHeight);
  bench::SampleDancers stage;
  if (!bench::StartSampleDancers(window, kWidth, kHeight, data, stage)) return 1;
  const ContentCatalog& catalog = stage.catalog;
  const std::vector<int>& effectNumbers = stage.effectNumbers;

  TimeBase time;
  RowHost rows;
  TimelineModel model(time, rows, {});
  PlayTrackTables tables;
  FillProject(tables, effectNumbers);
  EngineMotionSources sources;
  sources.inMemoryMotions = false;
  sources.placement = bench::SampleDancerPlacement;
  EngineMotionPose pose(sources);
  CharacterMotion motion(model, tables, time, pose);
  EngineScenePort port;
  long faceSteps = 0, particleSteps = 0;
  port.Hooks().stepFace = [&](int, const PlayTrackRef&, int) {
    ++faceSteps;
    return 2;
  };
  port.Hooks().updateWeatherParticles = [&] { ++particleSteps; };
  port.SetCatalog(&catalog);
  TimelineScene scene(model, tables, time, motion, pose, port);

  std::printf("three sample dancers, %zu dances each, one face item, one changing weather event, %zu effects "
              "(%zu in the catalogue); %d x %d; %d runs\n",
              tables.List(kFirstDanceList).size(), tables.List(kEffectList).size(), catalog.effects.size(), kWidth,
              kHeight, runs);
  for (const int seconds : kSeconds) {
    const int position = seconds * 120;
    scene.TimelineCreateNowScene(position, true);  // the first build loads what the later ones reuse
    faceSteps = particleSteps = 0;
    const Spread whole = Runs(runs, [&] { scene.TimelineCreateNowScene(position, true); });
    const long faces = faceSteps / runs, particles = particleSteps / runs;
    const Spread dancers = Runs(runs, [&] {
      for (int c = 0; c < kDancers; ++c) motion.PoseCharacterAt(c, position);
    });
    const Spread replay = Runs(runs, [&] { scene.ReplayFacesAndLipsTo(position, true); });
    const Spread events = Runs(runs, [&] { scene.ApplyEventsAt(position); });
    const Spread effects = Runs(runs, [&] { scene.ApplyEffectsAt(position); });
    std::printf("  at %3d s: TimelineCreateNowScene %9.2f ms  (%.2f .. %.2f)  %s 100 ms\n", seconds, whole.median,
                whole.low, whole.high, whole.median < 100.0 ? "under" : "OVER");
    Print("dancers' motion", dancers, whole);
    Print("face and lip replay", replay, whole);
    Print("events (weather replay)", events, whole);
    Print("effects (unloaded and loaded again)", effects, whole);
    std::printf("    a build: %ld face steps, %ld weather particle steps\n", faces, particles);
  }
  std::printf("load average after: %s\n", LoadAverage().c_str());
  bench::StopSampleDancers();
  return 0;
}

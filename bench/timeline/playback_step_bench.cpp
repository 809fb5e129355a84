// Microseconds and heap allocations of one StepPlayback on the real engine
// started at 720 x 406, with the program's motion, scene and playback ports
// and the dances in the application's motion buffers: three dancers with
// sample dances end to end, a blinking face item each, ten effects starting
// together (their meshes preloaded as a track build preloads them), two camera
// items joined by a fade, a caption, a sound event and a dancer's fade-out and
// fade-in events. A run plays 600
// frames at 30 fps from the start and is repeated; each step is timed and
// its allocations counted (operator new, counted by bench/allocation_counter;
// the engine's own malloc calls are not seen). The device work of a step
// (effect loads, caption layout) runs inside it here; the program hands it
// to the device's thread.
// Steps are split into those where no item starts or ends (nor a camera fade
// runs) and the item boundaries, printed frame by frame. The goals: no
// allocation in a step that crosses no item boundary, and every step well
// inside the 16.7 ms frame period of 60 fps.
// Each figure is the median of the runs, with the fastest and the slowest
// beside it; the load average before and after says how busy the machine was.
//
// Usage: bench_playback_step [data folder] [runs]   (default: $TEVORA_SAMPLE_DATA,
// else the bin/data folder beside the bench folder; 5 runs).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/figures.h"
#include "bench/own_home.h"
#include "bench/sample_data_folder.h"
#include "bench/timeline/sample_dancers.h"
#include "engine/package/data_file.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/playback/engine_playback_port.h"
#include "korvel/timeline/playback/playback_step.h"
#include "korvel/timeline/scene/character_motion.h"
#include "korvel/timeline/scene/engine_motion_pose.h"
#include "korvel/timeline/scene/engine_scene_port.h"
#include "korvel/timeline/scene/timeline_scene.h"
#include "korvel/timeline/tracks/play_track_build.h"
#include "platform/os/paths.h"
#include "tests/korvel/shell/fake_shell_windows.h"

namespace {

using bench::LoadAverage;
using bench::Spread;
using bench::SpreadOf;
using namespace korvel::timeline;

constexpr int kWidth = 720, kHeight = 406;
constexpr int kDancers = bench::kSampleDancers, kDances = bench::kSampleDances, kEffects = 10;
constexpr int kFps = 30, kRunFrames = 600, kDanceFrames = 8 * kFps;
constexpr int kEffectStart = 30, kEffectEnd = 540, kCaptionStart = 90, kCaptionFrames = 60;
constexpr int kSoundEventStart = 330, kHideEventStart = 360, kShowEventStart = 420, kEventFrames = 30;
constexpr int kTicksPerFrame = 120 / kFps;

using Clock = std::chrono::steady_clock;

PlayTrackItem Record(int kind, int startFrame, int lengthFrames, int content) {
  PlayTrackItem r;
  r.trackKind = kind;
  r.startFrame = startFrame;
  r.lengthFrames = lengthFrames;
  r.contentId = content;
  r.rate = 1.0f;
  return r;
}

// Two camera items on two lines, the second fading in over the first's end;
// the track build gives them their runtime fade links.
bool BuildCameras(TimelineModel& model, PlayTrackTables& tables, TimeBase& time) {
  CTimelineCamera& camera = model.Camera();
  camera.AddLine();
  camera.AddLine();
  auto place = [&](int line, int content, int startFrame, int frames) {
    CCusCtrlTimeline& row = *camera.GetLine(line);
    DragItem* item = row.InsertNewItemAt(row.GetItemCount());
    item->m_Kind = row.GetKind();
    item->m_ContentId = content;
    item->m_Start = startFrame * kTicksPerFrame;
    item->m_Speed = 1.0f;
    item->m_SourceLength = frames * kTicksPerFrame;
    item->m_RowIndex = row.GetRowIndex();
    item->m_Flags = PanelFlagOf(row.GetCategory());
    return item;
  };
  DragItem* a = place(0, 1, 0, 300);
  DragItem* b = place(1, 2, 280, 320);
  b->m_FadeLinks[0] = {2, -40, 80, 0, a, 0, 0, 1};
  return BuildPlayTracks(model, tables, {{&time, nullptr, nullptr, nullptr}, true, nullptr});
}

void FillProject(PlayTrackTables& tables, const std::vector<int>& effectNumbers, int faceNumber) {
  for (int c = 0; c < kDancers; ++c) {
    auto& dances = tables.List(kFirstDanceList + c);
    for (int f = 0, n = c; f < kRunFrames + kDanceFrames; f += kDanceFrames, ++n) {
      PlayTrackItem d = Record(kTrackDance, f, kDanceFrames, 1 + n % kDances);
      d.flags = item_flags::kCharacter1Panel << c;
      dances.push_back(d);
    }
    PlayTrackItem face = Record(kTrackFace, 0, kRunFrames * 2, faceNumber);
    face.flags = item_flags::kBlink;
    tables.List(kFirstFaceList + c) = {face};
  }
  auto& effects = tables.List(kEffectList);
  for (int k = 0; k < kEffects && !effectNumbers.empty(); ++k) {
    PlayTrackItem e =
        Record(kTrackEffect, kEffectStart, kEffectEnd - kEffectStart, effectNumbers[k % effectNumbers.size()]);
    e.lineBits = static_cast<uint8_t>(k);
    effects.push_back(e);
  }
  PlayTrackItem text = Record(kTrackText, kCaptionStart, kCaptionFrames, 0);
  text.lineBits = 2;
  tables.List(kTextList) = {text};
  TextDisplayEntry caption;
  caption.text = "Tevora";
  caption.x = 40;
  caption.y = 300;
  for (FontDesc& font : caption.fonts) font.height = -24;
  tables.texts = {caption};
  // A sound event, then the second dancer faded out and in again.
  auto& events = tables.List(kEventList);
  PlayTrackItem sound = Record(kTrackEvent, kSoundEventStart, kEventFrames, 0);
  sound.eventType = 3;
  sound.names[0] = "data/sound/se_chime.wav";
  events.push_back(sound);
  for (const auto& [start, shows] : {std::pair{kHideEventStart, 0}, std::pair{kShowEventStart, 1}}) {
    PlayTrackItem e = Record(kTrackEvent, start, kEventFrames, 0);
    e.eventType = 0;
    e.param0 = 1;
    e.param1 = shows;
    e.lineBits = 1;
    events.push_back(e);
  }
  for (auto& list : tables.lists)
    for (std::size_t i = 0; i < list.size(); ++i) list[i].ownIndex = static_cast<int32_t>(i);
}

// What starts or ends on each frame of the run, and the frames of camera fades.
std::map<int, std::string> Boundaries(const PlayTrackTables& tables) {
  static const char* const kNames[kPlayTrackListCount] = {
      "", "dance", "dance", "dance", "face", "face", "face", "lip", "lip", "lip", "effect", "camera", "caption",
      "event"};
  std::map<int, std::string> at;
  auto mark = [&](int frame, const std::string& what) {
    if (frame < 0 || frame >= kRunFrames) return;
    std::string& s = at[frame];
    if (s.find(what) == std::string::npos) s += (s.empty() ? "" : ", ") + what;
  };
  for (int list = kFirstDanceList; list <= kEventList; ++list) {
    for (const PlayTrackItem& item : tables.List(list)) {
      mark(item.startFrame, std::string(kNames[list]) + " starts");
      mark(item.startFrame + item.lengthFrames, std::string(kNames[list]) + " ends");
    }
  }
  // The camera items overlap where the fade runs; the switch comes inside it.
  const auto& cameras = tables.List(kCameraList);
  if (cameras.size() == 2) {
    for (int f = cameras[1].startFrame; f <= cameras[0].startFrame + cameras[0].lengthFrames; ++f)
      mark(f, "camera fade");
  }
  return at;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "[data folder] [runs]")) return 0;
  const bench::OwnHome home;
  const std::filesystem::path data = bench::SampleDataFolder(argc, argv);
  const int runs = argc > 2 ? std::max(3, std::atoi(argv[2])) : bench::Runs(5);
  os::SetAppFolderForTesting(data.parent_path());
  std::printf("load average before: %s\n", LoadAverage().c_str());

  NoWindow window(kWidth, kHeight);
  bench::SampleDancers stage;
  if (!bench::StartSampleDancers(window, kWidth, kHeight, data, stage)) return 1;
  const ContentCatalog& catalog = stage.catalog;
  const std::vector<int>& effectNumbers = stage.effectNumbers;
  // The dances come from the application's motion buffers, as a track
  // build leaves them for playback.
  korvel::shell::testing::FakeShellWindows shellWindows;
  korvel::shell::ShellServices services;
  services.mountPackages = [] {};
  services.readCustomCameras = [] {};
  services.loadContentCatalog = [] {};
  CTevoraKorvelApp app(shellWindows, services);
  for (int n = 1; n <= kDances; ++n) {
    const std::string path = "data/mot/dance_00" + std::to_string(n) + ".anm";
    char* bytes = nullptr;
    uint32_t size = 0;
    if (LoadDataFile(path.c_str(), &bytes, &size) != S_OK || !bytes) continue;
    auto copy = std::make_unique<uint8_t[]>(size);
    std::copy(bytes, bytes + size, copy.get());
    FreeDataFile(&bytes);
    app.AddMotionBuffer(std::move(copy), size, path.c_str());
  }
  const int faceNumber = catalog.faces.empty() ? 0 : catalog.faces.front().number;

  TimeBase time;
  time.SetFps(kFps);
  RowHost rows;
  TimelineModel model(time, rows, {});
  PlayTrackTables tables;
  if (!BuildCameras(model, tables, time)) {
    std::printf("the camera items do not build\n");
    bench::StopSampleDancers();
    return 1;
  }
  FillProject(tables, effectNumbers, faceNumber);
  EngineMotionSources sources;
  sources.placement = bench::SampleDancerPlacement;
  EngineMotionPose pose(sources);
  CharacterMotion motion(model, tables, time, pose);
  EngineScenePort scenePort;
  scenePort.SetCatalog(&catalog);
  scenePort.Hooks().projectFps = [] { return kFps; };
  // The effects' meshes are preloaded as a track build preloads them.
  const Clock::time_point preloadStart = Clock::now();
  scenePort.PreloadEffects(PlayTrackEffectContents(tables));
  const double preloadMs = std::chrono::duration<double, std::milli>(Clock::now() - preloadStart).count();
  TimelineScene scene(model, tables, time, motion, pose, scenePort);
  EnginePlaybackPort playPort({{}, {}, [&](int32_t flag) { motion.SetTransition(flag != 0); }});
  playPort.SetCatalog(&catalog);
  PlaybackState state;
  PlaybackStepper stepper(model, tables, time, motion, pose, scenePort, playPort, scene, state, nullptr);
  const std::map<int, std::string> boundaries = Boundaries(tables);

  std::printf("three sample dancers with a blinking face each, %zu effects (%zu in the catalogue), two cameras with "
              "a fade, a caption, %zu events; %d frames at %d fps a run; %d x %d; %d runs\n",
              tables.List(kEffectList).size(), catalog.effects.size(), tables.List(kEventList).size(), kRunFrames, kFps,
              kWidth, kHeight, runs);
  std::printf("  the effects' meshes preloaded with the tracks: %zu meshes in %.2f ms\n",
              PlayTrackEffectContents(tables).size(), preloadMs);

  // Per frame, over the runs: microseconds and allocations of its step.
  std::vector<std::vector<double>> micros(kRunFrames);
  std::vector<std::vector<double>> allocations(kRunFrames);
  for (int r = 0; r < runs; ++r) {
    scene.TimelineCreateNowScene(0, true);
    state.currentFrame = 0;
    state.endFrame = kRunFrames + 1;
    state.firstStepDone = 0;
    state.stepMode = kStepPlaying;
    for (int f = 0; f < kRunFrames; ++f) {
      const long before = bench::AllocationCount();
      const Clock::time_point t0 = Clock::now();
      stepper.StepPlayback();
      const Clock::time_point t1 = Clock::now();
      const long made = bench::AllocationCount() - before;
      micros[size_t(f)].push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      allocations[size_t(f)].push_back(double(made));
    }
    state.stepMode = kStepIdle;
  }

  // Steps that cross no boundary; the first step of a run starts it and counts as one.
  std::vector<double> quiet;
  double quietWorst = 0, quietAllocs = 0, worstAllocs = 0;
  int quietSteps = 0, allocatingSteps = 0;
  for (int f = 1; f < kRunFrames; ++f) {
    if (boundaries.count(f)) continue;
    const Spread s = SpreadOf(micros[size_t(f)]);
    quiet.push_back(s.median);
    quietWorst = std::max(quietWorst, s.high);
    const Spread a = SpreadOf(allocations[size_t(f)]);
    quietAllocs += a.median;
    worstAllocs = std::max(worstAllocs, a.high);
    allocatingSteps += a.high > 0;
    ++quietSteps;
  }
  const Spread q = SpreadOf(quiet);
  std::printf("  %d steps crossing no item boundary: %8.1f us a step, median of their medians (%.1f .. %.1f), "
              "slowest %.1f us\n",
              quietSteps, q.median, q.low, q.high, quietWorst);
  std::printf("    allocations: %.0f in all (medians), %d steps allocate, at most %.0f in a step: %s\n", quietAllocs,
              allocatingSteps, worstAllocs, worstAllocs == 0 ? "none, goal met" : "goal NOT met");
  std::printf("  item boundaries:\n");
  std::map<int, std::string> labelled = boundaries;
  labelled.emplace(0, "the run's first step");
  for (const auto& [frame, what] : labelled) {
    const Spread s = SpreadOf(micros[size_t(frame)]);
    const Spread a = SpreadOf(allocations[size_t(frame)]);
    std::printf("    frame %3d  %10.1f us  (%.1f .. %.1f)  %6.0f allocations  %s\n", frame, s.median, s.low, s.high,
                a.median, what.c_str());
  }
  // The slowest single step after the first of a run (which starts the run
  // and loads what it shows), with the allocations of that same step.
  double slowest = 0, slowestAllocations = 0;
  int slowestFrame = 1;
  for (int f = 1; f < kRunFrames; ++f) {
    for (size_t r = 0; r < micros[size_t(f)].size(); ++r) {
      if (micros[size_t(f)][r] <= slowest) continue;
      slowest = micros[size_t(f)][r];
      slowestAllocations = allocations[size_t(f)][r];
      slowestFrame = f;
    }
  }
  const auto named = boundaries.find(slowestFrame);
  std::printf("  slowest step after the first: %.2f ms with %.0f allocations at frame %d (%s): %s the 4 ms goal, %s "
              "the 16.7 ms frame period\n",
              slowest / 1000.0, slowestAllocations, slowestFrame,
              named != boundaries.end() ? named->second.c_str() : "no boundary", slowest <= 4000.0 ? "within" : "OVER",
              slowest < 16667.0 ? "inside" : "OVER");
  std::printf("load average after: %s\n", LoadAverage().c_str());
  bench::StopSampleDancers();
  return 0;
}

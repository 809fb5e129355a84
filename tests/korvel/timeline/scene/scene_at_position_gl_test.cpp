// The scene built by the real engine: three default characters with sample
// dances, the whole scene rebuilt at two positions through the program's own
// motion and scene ports, and the preview frame drawn after each; the
// pictures differ where the dances move the bodies.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/character/character_record.h"
#include "engine/runtime/engine_tick.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/render_hooks.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/instance/skin_mesh_instance.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/package/data_file.h"
#include "engine/scene/content_tables.h"
#include "engine/scene/caption_text.h"
#include "engine/sound/sound_slot.h"
#include "engine/sound/sound_system.h"
#include "engine/view/camera.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/media/media_player.h"
#include "korvel/preview/camera_set.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/character_thumbnail_view.h"
#include "korvel/preview/fixed_camera.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/scene/bgm_control.h"
#include "korvel/scene/render_state.h"
#include "korvel/scene/scene_host.h"
#include "korvel/scene/scene_slot_map.h"
#include "korvel/scene/scene_state.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/timeline/scene/character_motion.h"
#include "korvel/timeline/scene/engine_motion_pose.h"
#include "korvel/timeline/scene/engine_scene_port.h"
#include "korvel/timeline/scene/motion_time.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/scene/timeline_scene.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/project/project_hosts.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "tests/korvel/timeline/scene/engine_dancer.h"
#include "tests/korvel/timeline/scene/engine_scene_fixture.h"
#include "tests/korvel/timeline/scene/motion_records.h"
#include "platform/os/cp932.h"
#include "platform/os/paths.h"
#include "platform/sound/device.h"
#include "tests/platform/sound/sound_fixtures.h"
#include "tests/engine/graphics/device/engine_device_fixture.h"
#include "tests/korvel/preview/fake_preview_host.h"
#include "tests/korvel/shell/fake_shell_windows.h"
#include "tests/support/image_compare.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline {
namespace {

using testing_records::ProgramRuntime;
constexpr int kW = testing_records::kSceneWidth, kH = testing_records::kSceneHeight;

using EngineDancers = testing_records::EngineSceneTest;

TEST_F(EngineDancers, ThreeDancersArePosedAtTwoPositionsAndEachPictureShowsItsPose) {
  const float places[3] = {0, -12, 12};
  for (int c = 0; c < 3; ++c) LoadDancer(c, places[c]);
  DanceTableEntry entry{};
  entry.movementScale = 1.0f;
  for (int n = 1; n <= 3; ++n) {
    ASSERT_TRUE(SetDanceTableEntry(n, entry, "data/mot/dance_00" + std::to_string(n) + ".anm"));
  }
  TimeBase time;
  RowHost project;
  TimelineModel model(time, project, {});
  PlayTrackTables tables;
  tables.List(kFirstDanceList) = {testing_records::Dance(1, 0, 120)};
  tables.List(kFirstDanceList + 1) = {testing_records::Dance(2, 0, 120)};
  tables.List(kFirstDanceList + 2) = {testing_records::Dance(3, 60, 120)};
  EngineMotionSources sources;
  sources.inMemoryMotions = false;
  sources.placement = [&] {
    InitialPlacement p = kDefaultInitialPlacement;
    for (int c = 0; c < 3; ++c) p.positions[c][0] = places[c];
    return p;
  };
  EngineMotionPose pose(sources);
  CharacterMotion motion(model, tables, time, pose);
  SetClearColor(0xFF, 0x30, 0x38, 0x48);

  EngineScenePort scenePort;
  TimelineScene scene(model, tables, time, motion, pose, scenePort);

  // Position 1: a quarter second into the first two dances; the third waits.
  scene.TimelineCreateNowScene(30, true);
  const d3dx::Vector3 early = Cog(0);
  const gfx::Image first = Frame();
  EXPECT_EQ(GetMeshInstance(kCharacterBodySlots[2])->GetController()->GetNumAnimationSets(), 1u);

  // Position 2: two seconds later.
  scene.TimelineCreateNowScene(270, true);
  const d3dx::Vector3 late = Cog(0);
  const gfx::Image second = Frame();

  const float moved = std::fabs(late.x - early.x) + std::fabs(late.y - early.y) + std::fabs(late.z - early.z);
  EXPECT_GT(moved, 0.01f) << "the dance moves the centre of gravity";
  EXPECT_NEAR(early.x, places[0], 6.0f) << "the body stands at its place";
  const testsupport::ImageDiff d = testsupport::CompareImages(first, second, 8, true);
  EXPECT_FALSE(d.sizeMismatch);
  EXPECT_GT(d.differingPixels, 50u) << "the two pictures show two poses";
}

// A character loaded as the program loads it, with nothing added to its
// body: its instance has a controller of its own, cloned from the body model,
// and the motion evaluation at two positions of a dance gives two poses.
TEST_F(EngineDancers, ACharacterLoadedAsTheProgramLoadsItTakesTheDanceAtEachPosition) {
  CharacterRecord record;
  ResetCharacterRecord(&record);
  CopyCharacterRecordIn(0, &record);
  ASSERT_TRUE(LoadCharacterEditData(0));
  const int body = kCharacterBodySlots[0];
  ASSERT_NE(GetMeshInstance(body), nullptr);
  ASSERT_NE(GetMeshInstance(body)->GetController(), nullptr) << "the body instance clones its model's controller";

  DanceTableEntry entry{};
  entry.movementScale = 1.0f;
  ASSERT_TRUE(SetDanceTableEntry(1, entry, "data/mot/dance_001.anm"));
  TimeBase time;
  RowHost project;
  TimelineModel model(time, project, {});
  PlayTrackTables tables;
  tables.List(kFirstDanceList) = {testing_records::Dance(1, 0, 120)};
  EngineMotionSources sources;
  sources.inMemoryMotions = false;
  sources.characterInUse = [](int c) { return c == 0; };
  EngineMotionPose pose(sources);
  CharacterMotion motion(model, tables, time, pose);

  const char* const bones[] = {"DanceBiped_COG", "DanceBiped_Head", "DanceBiped_LeftHand", "DanceBiped_RightHand",
                               "DanceBiped_LeftToe", "DanceBiped_RightToe"};
  const auto posed = [&](int position) {
    EXPECT_EQ(motion.EvaluateCharacterMotion(0, position), 0) << position;
    std::vector<float> out;
    for (const char* bone : bones) {
      float v[3] = {};
      GetInstanceFrameWorldPosition(v, body, bone);
      out.insert(out.end(), v, v + 3);
    }
    return out;
  };
  const std::vector<float> early = posed(30);
  const std::vector<float> late = posed(270);
  float moved = 0;
  for (size_t i = 0; i < early.size(); ++i) moved += std::fabs(late[i] - early[i]);
  EXPECT_GT(moved, 0.1f) << "the two positions give two poses";
  EXPECT_EQ(posed(30), early) << "the same position gives the same pose again";
}

// The program's bundle over the project state and the rows: a dance placed
// in character 1's row reaches the track lists, the scene at a position
// poses the body by it, and the first frame carries out its stop request
// with live preview off and leaves the option as it was.
TEST_F(EngineDancers, TheRuntimeBuildsFromTheRowsPosesAndCarriesOutTheFirstFrame) {
  LoadDancer(0, 0);
  DanceTableEntry entry{};
  entry.number = 1;
  entry.movementScale = 1.0f;
  ASSERT_TRUE(SetDanceTableEntry(1, entry, "data/mot/dance_001.anm"));

  struct Seen {
    bool stop = false;
    std::vector<std::string> calls;
  } seen;
  TimelineWindowLinks links;
  links.isStopRequested = [&] { return seen.stop; };
  links.setStopRequest = [&](bool on) {
    seen.stop = on;
    seen.calls.push_back(on ? "stop on" : "stop off");
  };
  links.clickStop = [&] { seen.calls.push_back("click stop"); };
  links.startDevice = [&] {
    seen.calls.push_back("start");
    return true;
  };
  ProgramRuntime program(&m_catalog, links);
  CEditData& project = program.project;
  TimelineSceneRuntime& runtime = program.runtime;
  project.SetHeaderValue(0, 1);
  project.SetPreviewOption(0);
  testing_records::PlaceDance(program.model, 0, 1, 0, 480);

  project.SetPreviewOption(1);
  ASSERT_TRUE(runtime.BuildPlayTracks());
  project.SetPreviewOption(0);
  ASSERT_EQ(runtime.Tables().List(kFirstDanceList).size(), 1u);
  EXPECT_EQ(runtime.Tables().List(kFirstDanceList)[0].contentId, 1);

  runtime.PoseSceneAtCurrentPosition(0);
  const d3dx::Vector3 start = Cog(0);
  runtime.PoseSceneAtCurrentPosition(4 * 90);
  const d3dx::Vector3 later = Cog(0);
  EXPECT_GT(std::fabs(later.x - start.x) + std::fabs(later.y - start.y) + std::fabs(later.z - start.z), 0.01f);

  runtime.RenderPreviewFrame();
  runtime.RenderPreviewFrame();
  EXPECT_EQ(seen.calls, (std::vector<std::string>{"stop on", "stop off", "click stop"}))
      << "the device is there already; one stop request, carried out by the first frame";
  EXPECT_EQ(project.IsPreviewEnabled(), 0);
}

// Playback as the program runs it: the application object keeps the motion
// files a build reads into memory, the play button starts the run and, under
// a fixed time step as movie output runs it, each step is followed by the
// frame the idle pump draws. The dancer moves while the dance plays and stays drawn, in
// place and holding the dance's last pose, once it has ended.
TEST_F(EngineDancers, APlayedDanceMovesTheDancerAndTheDancerStaysInSightAfterIt) {
  shell::testing::FakeShellWindows windows;
  shell::ShellServices services;
  services.mountPackages = [] {};
  services.readCustomCameras = [] {};
  services.loadContentCatalog = [] {};
  CTevoraKorvelApp app(windows, services);
  LoadDancer(0, 0);
  DanceTableEntry entry{};
  entry.number = 1;
  entry.movementScale = 1.0f;
  ASSERT_TRUE(SetDanceTableEntry(1, entry, "data/mot/dance_001.anm"));

  int position = 0;
  TimelineWindowLinks links;
  links.currentPosition = [&] { return position; };
  links.storeCurrentPosition = [&](int ticks) { position = ticks; };
  ProgramRuntime program(&m_catalog, links);
  CEditData& project = program.project;
  TimelineSceneRuntime& runtime = program.runtime;
  project.SetHeaderValue(0, 1);
  project.SetPreviewOption(1);
  testing_records::PlaceDance(program.model, 0, 1, 0, 480);  // frames 0..119 at 30 fps
  ASSERT_TRUE(runtime.BuildPlayTracks());
  const CMotBuffer* motion = app.FindMotBufferEntry("data/mot/dance_001.anm");
  ASSERT_NE(motion, nullptr) << "the build reads the dance into the application's buffers";
  EXPECT_GT(motion->size, 0u);

  SetClearColor(0xFF, 0x30, 0x38, 0x48);
  SetFixedTimeStep(1.0 / 30.0);
  runtime.Transport().OnPlayPause();
  ASSERT_TRUE(runtime.Transport().IsPlaying());
  // Pixels that are not the background: the dancer, as nothing else is loaded.
  const auto drawn = [](const gfx::Image& image) {
    const gfx::Color32 background = image.Pixel(0, 0);
    uint32_t n = 0;
    for (uint32_t y = 0; y < image.height; ++y)
      for (uint32_t x = 0; x < image.width; ++x) n += image.Pixel(x, y) != background;
    return n;
  };
  struct Sample {
    int frame;
    d3dx::Vector3 cog;
    uint32_t pixels;
  };
  std::vector<Sample> samples;
  for (int frame = 0; frame < 150; ++frame) {
    runtime.StepPlayback();
    const gfx::Image picture = Frame();
    if (frame % 10 == 0 || frame == 149) samples.push_back({frame, Cog(0), drawn(picture)});
  }
  runtime.Transport().OnStop();

  float moved = 0;
  for (size_t i = 1; i < samples.size() && samples[i].frame < 120; ++i) {
    const d3dx::Vector3 a = samples[i - 1].cog, b = samples[i].cog;
    moved += std::fabs(b.x - a.x) + std::fabs(b.y - a.y) + std::fabs(b.z - a.z);
  }
  EXPECT_GT(moved, 0.5f) << "the dance moves the centre of gravity";
  const uint32_t first = samples.front().pixels;
  EXPECT_GT(first, 500u) << "the dancer is drawn at the start";
  for (const Sample& s : samples) {
    EXPECT_TRUE(std::isfinite(s.cog.x) && std::isfinite(s.cog.y) && std::isfinite(s.cog.z)) << s.frame;
    EXPECT_NEAR(s.cog.x, 0.0f, 8.0f) << "frame " << s.frame << ": the body stays near its place";
    EXPECT_GT(s.pixels, first / 3) << "frame " << s.frame << ": the dancer stays in sight";
  }
  const Sample& held = samples[samples.size() - 2];
  const Sample& last = samples.back();
  ASSERT_GE(held.frame, 130);
  EXPECT_NEAR(last.cog.x, held.cog.x, 1e-3f) << "after the dance the last pose holds";
  EXPECT_NEAR(last.cog.y, held.cog.y, 1e-3f);
  EXPECT_NEAR(last.cog.z, held.cog.z, 1e-3f);
}

// A mixer that a thread pulls at a sound device's pace, keeping what it mixed.
class PacedMixer {
 public:
  PacedMixer() : m_device(snd::Device::Open(snd::Device::Output::kHeadless)) {
    m_thread = std::thread([this] {
      constexpr size_t kPeriod = 1024;
      const auto period = std::chrono::microseconds(kPeriod * 1000000 / 44100);
      auto next = std::chrono::steady_clock::now();
      std::vector<int16_t> chunk(kPeriod * 2);
      while (!m_stop) {
        m_device->Pull(chunk.data(), kPeriod);
        {
          std::lock_guard<std::mutex> lock(m_lock);
          m_mixed.insert(m_mixed.end(), chunk.begin(), chunk.end());
        }
        next += period;
        std::this_thread::sleep_until(next);
      }
    });
  }
  ~PacedMixer() {
    m_stop = true;
    m_thread.join();
  }
  snd::Device* Device() { return m_device.get(); }
  // Frames mixed so far that are not silent.
  size_t SoundingFrames() {
    std::lock_guard<std::mutex> lock(m_lock);
    size_t n = 0;
    for (size_t i = 0; i + 1 < m_mixed.size(); i += 2) n += m_mixed[i] != 0 || m_mixed[i + 1] != 0;
    return n;
  }

 private:
  std::unique_ptr<snd::Device> m_device;
  std::mutex m_lock;
  std::vector<int16_t> m_mixed;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// The project's music played as the program plays it: the shared player on a
// mixer pulled at a device's pace, the play button, the playback thread on the
// real clock, and the project's end stopping it. The music is heard up to the
// project's end to the sample, and a music shorter than the project whole.
TEST_F(EngineDancers, PlaybackPlaysTheMusicToTheProjectsEndToTheSample) {
  struct Case {
    double musicSeconds;
    size_t heardFrames;
  };
  for (const Case& c : {Case{1.5, 44100}, Case{0.75, 33075}}) {
    SCOPED_TRACE(c.musicSeconds);
    PacedMixer mixer;
    korvel::SetMediaOutputDevice(mixer.Device());
    ProgramRuntime program(&m_catalog);
    EditDataSceneHost sceneHost(program.project);
    korvel::SetSceneHost(&sceneHost);
    // A music that never falls silent (every value non-zero), 1 s of project.
    std::vector<int16_t> music(size_t(c.musicSeconds * 44100));
    for (size_t i = 0; i < music.size(); ++i) music[i] = int16_t(2000 + int(i % 97));
    const auto file = program.home.Path() / "music.wav";
    testsupport::WriteFileBytes(file, [&] {
      const std::vector<uint8_t> wav = soundfixtures::Wav(snd::MakePcmFormat(1, 44100, 16), soundfixtures::Bytes(music));
      return std::string(wav.begin(), wav.end());
    }());
    program.project.SetLength(120);
    program.project.SetBgmPath(os::Utf8ToCp932Path(file.string()));
    program.project.SetLastBgmPath(program.project.GetBgmPath());
    ASSERT_GE(program.project.OpenBgmFile(), 0);

    program.runtime.Transport().OnPlayPause();
    ASSERT_TRUE(program.runtime.Transport().IsPlaying());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (program.runtime.Transport().IsPlaying() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(program.runtime.Transport().IsPlaying()) << "the project's end stopped the run";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // what the mixer still had to give
    EXPECT_EQ(mixer.SoundingFrames(), c.heardFrames);
    // Stopped, the music is the project's again to play to its own end.
    ASSERT_EQ(SeekMedia(0.5), S_OK);
    ASSERT_EQ(RunMedia(), S_OK);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (GetMediaPosition() < c.musicSeconds - 0.01 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_NEAR(GetMediaPosition(), c.musicSeconds, 0.01) << "played past the project's end";
    PauseMedia();
    korvel::SetSceneHost(nullptr);
    program.project.ClearBgmPath();
    korvel::SetMediaOutputDevice(nullptr);
  }
}

// The project's music is opened once: the scene at a position, each play
// and each stop put the project's music back (a music event may have changed
// it), and a player that holds the project's file keeps it open, at the
// position the transport gives it.
TEST_F(EngineDancers, TheProjectsMusicOpensOnceHoweverOftenItPlaysAndStops) {
  std::unique_ptr<snd::Device> mixer = snd::Device::Open(snd::Device::Output::kHeadless);
  korvel::SetMediaOutputDevice(mixer.get());
  korvel::SetMediaManualModeForTesting(true);
  int position = 0;
  TimelineWindowLinks links;
  links.currentPosition = [&] { return position; };
  links.storeCurrentPosition = [&](int ticks) { position = ticks; };
  ProgramRuntime program(&m_catalog, links);
  EditDataSceneHost sceneHost(program.project);
  korvel::SetSceneHost(&sceneHost);
  const std::vector<int16_t> music(44100, 1000);
  const auto file = program.home.Path() / "music.wav";
  testsupport::WriteFileBytes(file, [&] {
    const std::vector<uint8_t> wav = soundfixtures::Wav(snd::MakePcmFormat(1, 44100, 16), soundfixtures::Bytes(music));
    return std::string(wav.begin(), wav.end());
  }());
  program.project.SetBgmPath(os::Utf8ToCp932Path(file.string()));
  program.project.SetLastBgmPath(program.project.GetBgmPath());
  ASSERT_EQ(korvel::OpenProjectBgm(1), 1);
  const uint64_t opened = korvel::GetMediaOpenCountForTesting();

  SetFixedTimeStep(1.0 / 30.0);  // the transport steps no thread
  for (int run = 0; run < 3; ++run) {
    program.runtime.PoseSceneAtCurrentPosition(4 * 10 * run);
    program.runtime.Transport().OnPlayPause();
    for (int frame = 0; frame < 5; ++frame) program.runtime.StepPlayback();
    program.runtime.Transport().OnStop();
  }
  EXPECT_EQ(korvel::GetMediaOpenCountForTesting(), opened) << "no play, stop or seek opened the music again";
  EXPECT_TRUE(IsMediaOpenOn(program.project.GetBgmPath().c_str()));
  EXPECT_DOUBLE_EQ(GetMediaPosition(), 0.0) << "the stop cued the music at its start";

  // Another file in the player (as a music event opens its own) gives way
  // to the project's music at the next stop.
  const auto other = program.home.Path() / "other.wav";
  std::filesystem::copy_file(file, other);
  ASSERT_EQ(LoadAudioFile(nullptr, os::Utf8ToCp932Path(other.string()).c_str()), S_OK);
  program.runtime.Transport().OnStop();
  EXPECT_EQ(korvel::GetMediaOpenCountForTesting(), opened + 2);
  EXPECT_TRUE(IsMediaOpenOn(program.project.GetBgmPath().c_str()));
  korvel::SetSceneHost(nullptr);
  program.project.ClearBgmPath();
  korvel::SetMediaManualModeForTesting(false);
  korvel::SetMediaOutputDevice(nullptr);
}

// Stop returns to the start and the preview shows the start: the stop
// presents the picture of the scene there, the one a seek to the start
// presents, and not the last frame played.
TEST_F(EngineDancers, AfterStopThePreviewShowsTheStartNotTheLastFramePlayed) {
  LoadDancer(0, 0);
  DanceTableEntry entry{};
  entry.number = 1;
  entry.movementScale = 1.0f;
  ASSERT_TRUE(SetDanceTableEntry(1, entry, "data/mot/dance_001.anm"));
  int position = 0;
  TimelineWindowLinks links;
  links.currentPosition = [&] { return position; };
  links.storeCurrentPosition = [&](int ticks) { position = ticks; };
  ProgramRuntime program(&m_catalog, links);
  program.project.SetHeaderValue(0, 1);
  program.project.SetPreviewOption(1);
  testing_records::PlaceDance(program.model, 0, 1, 0, 480);
  ASSERT_TRUE(program.runtime.BuildPlayTracks());
  SetClearColor(0xFF, 0x30, 0x38, 0x48);
  RegisterPreviewWindowCallbacks(&m_main);  // the preview draws into the window, as in the program
  SetCameraF(0, 12, 46, 0, 9, 0, 0, 1, 0, 40);

  SetFixedTimeStep(1.0 / 30.0);
  program.runtime.Transport().OnPlayPause();
  ASSERT_TRUE(program.runtime.Transport().IsPlaying());
  for (int frame = 0; frame < 60; ++frame) {
    program.runtime.StepPlayback();
    RenderView(0);  // the idle pump's frame, presented
  }
  const gfx::Image played = m_main.last;
  const int presented = m_main.frames;
  program.runtime.Transport().OnStop();
  EXPECT_EQ(position, 0);
  EXPECT_EQ(m_main.frames, presented + 1) << "the stop presents one picture";
  const gfx::Image stopped = m_main.last;

  program.runtime.PoseSceneAtCurrentPosition(0);
  EXPECT_EQ(testsupport::CompareImages(stopped, m_main.last, 8, true).differingPixels, 0u)
      << "the picture of the start";
  EXPECT_GT(testsupport::CompareImages(played, stopped, 8, true).differingPixels, 100u)
      << "not the last frame played";
}

// A catalogue camera's item played as the program plays it: the stage's
// moving camera model plays the item's motion and the preview looks through
// it, its eye swinging round the front of the stage along the motion's path
// (70 from the middle, at height 14) while it looks at the stage's centre.
TEST_F(EngineDancers, APlayedCameraItemMovesThePreviewCameraAlongItsMotion) {
  for (const struct CameraRecord& r : m_catalog.cameras) {
    ASSERT_TRUE(SetCameraTableEntry(r.block.number, r.block));
  }
  LoadStageCameraSet();
  ASSERT_EQ(IsSceneCameraActive(), 1);
  int position = 0;
  TimelineWindowLinks links;
  links.currentPosition = [&] { return position; };
  links.storeCurrentPosition = [&](int ticks) { position = ticks; };
  ProgramRuntime program(&m_catalog, links);
  TimelineSceneRuntime& runtime = program.runtime;
  program.project.SetPreviewOption(1);
  program.model.Camera().AddLine();
  constexpr int kFrontCamera = 0;  // the sample's swinging camera
  testing_records::PlaceItem(*program.model.GetTimelineLine(4, 0), kFrontCamera, 0, 480);  // frames 0..119
  ASSERT_TRUE(runtime.BuildPlayTracks());
  ASSERT_EQ(runtime.Tables().List(kCameraList).size(), 1u);
  host.cameraTracks = runtime.CameraTrackList();  // as the program's host answers

  SetFixedTimeStep(1.0 / 30.0);
  runtime.Transport().OnPlayPause();
  ASSERT_TRUE(runtime.Transport().IsPlaying());
  std::vector<d3dx::Vector3> eyes;
  for (int frame = 0; frame < 100; ++frame) {
    runtime.StepPlayback();
    RenderPreviewWindow();
    if (frame % 10 != 5) continue;
    const FixedCamera& k = GetFixedCamera();
    EXPECT_EQ(k.item, 0) << frame;
    CameraState engine;
    GetCameraState(&engine);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(engine.position[i], k.eye[i], 1e-3) << "the engine camera is the item's; frame " << frame;
      EXPECT_NEAR(engine.lookAt[i], k.target[i], 1e-3) << frame;
    }
    EXPECT_NEAR(k.target[0], 0.0, 1e-3) << frame;
    EXPECT_NEAR(k.target[1], 10.0, 1e-3) << frame;
    EXPECT_NEAR(k.target[2], 0.0, 1e-3) << frame;
    EXPECT_NEAR(k.eye[1], 14.0, 1e-3) << frame;
    EXPECT_NEAR(std::hypot(k.eye[0], k.eye[2]), 70.0, 0.5) << frame;
    eyes.push_back({static_cast<float>(k.eye[0]), static_cast<float>(k.eye[1]), static_cast<float>(k.eye[2])});
  }
  runtime.Transport().OnStop();
  UnloadCameraSet();

  ASSERT_EQ(eyes.size(), 10u);
  for (size_t i = 1; i < eyes.size(); ++i) EXPECT_GT(eyes[i].x, eyes[i - 1].x + 0.5f) << "sample " << i;
  EXPECT_LT(eyes.front().x, -20.0f) << "the swing starts left of the front";
}

// A sound event whose file needs a converted copy plays the copy the build
// kept under its name, whatever the file's own extension; without a copy the
// event is marked missing.
// One second of silence, 8 kHz mono 16-bit, as a WAV image.
std::vector<uint8_t> SilentWavSecond() {
  const uint32_t rate = 8000, bytes = rate * 2;
  std::vector<uint8_t> wav;
  const auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) wav.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
  put(36 + bytes, 4);
  wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
  wav.insert(wav.end(), {'d', 'a', 't', 'a'});
  put(bytes, 4);
  wav.resize(wav.size() + bytes);
  return wav;
}

TEST_F(EngineDancers, ASoundEventNeedingACopyPlaysTheCopyKeptUnderItsName) {
  ProgramRuntime program(&m_catalog);
  TimelineSceneRuntime& runtime = program.runtime;
  runtime.SoundCache().push_back(
      {0, std::make_shared<const std::vector<uint8_t>>(SilentWavSecond()), "data/se/clap.ogg"});

  PlayTrackItem kept, lost;
  for (PlayTrackItem* e : {&kept, &lost}) {
    e->trackKind = kTrackEvent;
    e->eventType = 4;
    e->lengthFrames = 60;
    e->cameraValue = 1;
    e->rate = 1.0f;
  }
  kept.lineBits = 2;
  kept.names[0] = "data/se/clap.ogg";
  lost.lineBits = 3;
  lost.names[0] = "data/se/other.ogg";
  runtime.Tables().List(kEventList) = {kept, lost};

  runtime.Scene().ApplyEventsAt(4 * 10);
  EXPECT_EQ(GetSoundLength(2), 1000u) << "slot 2 holds the one-second copy";
  EXPECT_EQ(runtime.Tables().List(kEventList)[0].flags & item_flags::kContentMissing, 0u);
  EXPECT_NE(runtime.Tables().List(kEventList)[1].flags & item_flags::kContentMissing, 0u);
}

// The scene at a position starts the sound effects and the camera motion it
// sets up at the run's play speed, as the playback steps do: at half speed
// the sound plays its samples at half their rate and the camera moves at
// half its speed.
TEST_F(EngineDancers, TheSceneAtAPositionStartsItsSoundsAndCameraAtThePlaySpeed) {
  for (const struct CameraRecord& r : m_catalog.cameras) {
    ASSERT_TRUE(SetCameraTableEntry(r.block.number, r.block));
  }
  LoadStageCameraSet();
  ProgramRuntime program(&m_catalog);
  TimelineSceneRuntime& runtime = program.runtime;
  program.project.SetPreviewOption(1);
  program.model.Camera().AddLine();
  testing_records::PlaceItem(*program.model.GetTimelineLine(4, 0), 0, 0, 480);  // the sample's swinging camera
  ASSERT_TRUE(runtime.BuildPlayTracks());
  runtime.SoundCache().push_back(
      {0, std::make_shared<const std::vector<uint8_t>>(SilentWavSecond()), "data/se/clap.ogg"});
  PlayTrackItem sound;
  sound.trackKind = kTrackEvent;
  sound.eventType = 4;
  sound.lengthFrames = 60;
  sound.cameraValue = 1;
  sound.rate = 1.0f;
  sound.lineBits = 2;
  sound.names[0] = "data/se/clap.ogg";
  runtime.Tables().List(kEventList) = {sound};

  for (const double factor : {1.0, 0.5}) {
    SCOPED_TRACE(factor);
    runtime.PlayState().speedFactor = factor;
    runtime.PoseSceneAtCurrentPosition(4 * 30);
    CSkinMeshInstance* camera = GetMeshInstance(kStageCameraSlot);
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->GetTrackSpeed(0), factor, 1e-6) << "the camera item's rate is 1";
    ASSERT_FALSE(SoundSlotAt(2).buffers.empty());
    uint32_t hz = 0;
    ASSERT_EQ(SoundSlotAt(2).buffers[0]->GetFrequency(&hz), snd::Status::kOk);
    EXPECT_EQ(hz, static_cast<uint32_t>(8000 * factor));
  }
  UnloadCameraSet();
}

// The replay of faces and lips runs with playback off and gives the scene's
// playback mode back afterwards.
TEST_F(EngineDancers, FacesAreReplayedWithPlaybackOffAndThePlaybackModeComesBack) {
  TimeBase time;
  RowHost rows;
  TimelineModel model(time, rows, {});
  PlayTrackTables tables;
  PlayTrackItem face;
  face.trackKind = kTrackFace;
  face.lengthFrames = 30;
  face.rate = 1.0f;
  face.contentId = 1;
  tables.List(kFirstFaceList) = {face};
  EngineMotionPose pose{EngineMotionSources{}};
  CharacterMotion motion(model, tables, time, pose);
  EngineScenePort port;
  std::vector<int32_t> modes;
  port.Hooks().stepFace = [&](int, const PlayTrackRef&, int) {
    modes.push_back(korvel::GetPlaybackMode());
    return 2;
  };
  TimelineScene scene(model, tables, time, motion, pose, port);
  korvel::SetPlaybackMode(1);
  scene.ReplayFacesAndLipsTo(4 * 5, true);
  EXPECT_EQ(modes, std::vector<int32_t>(6, 0)) << "one step a frame from the face's start, playback off";
  EXPECT_EQ(korvel::GetPlaybackMode(), 1);
  korvel::SetPlaybackMode(0);
}

// A caption is placed for the back buffer from where it stands on the
// preview's 720 x 406 screen, the one the text page's anchors use: on this
// back buffer, half that screen, its offsets halve, whatever size the window
// the device presents into has.
TEST_F(EngineDancers, ACaptionStandsOnThePreviewScreenWhateverTheWindowSize) {
  ProgramRuntime program(&m_catalog);
  TimelineSceneRuntime& runtime = program.runtime;
  TextDisplayEntry caption;
  caption.text = "A";
  caption.x = 40;
  caption.y = 20;
  for (FontDesc& font : caption.fonts) {
    font.height = -24;
    font.faceName = os::Utf8ToCp932("ＭＳ ゴシック");
  }
  runtime.Tables().texts = {caption};
  PlayTrackItem text;
  text.trackKind = kTrackText;
  text.contentId = 3;
  text.lengthFrames = 30;
  text.rate = 1.0f;
  runtime.Tables().List(kTextList) = {text};

  for (const int windowWidth : {kW / 2, kW, 3 * kW}) {
    m_main.Resize(windowWidth, windowWidth * kH / kW);
    runtime.Scene().ApplyTextsAt(5);
    const CaptionEntry* laid = GetTextEntry(3);
    ASSERT_NE(laid, nullptr);
    EXPECT_DOUBLE_EQ(laid->x, 20.0) << "window width " << windowWidth;
    EXPECT_NEAR(laid->y, 10.0, 0.5) << "window width " << windowWidth;
    ReleaseAllTextEntries();
  }
  m_main.Resize(kW, kH);
}

// The character's picture drawn through render slot 2 as the project page
// draws it, and read back.
bool DrawCharacterThumbnail(int character, gfx::Image* picture) {
  if (!BeginCharacterThumbnailView(character)) return false;
  ShowCharacterInThumbnailView(character, true);
  SetViewActive(kCharacterThumbnailSlot, 1);
  RenderView(kCharacterThumbnailSlot);
  SetViewActive(kCharacterThumbnailSlot, 0);
  ShowCharacterInThumbnailView(character, false);
  const bool read = CopyCharacterThumbnail(picture);
  EndCharacterThumbnailView();
  return read;
}

// The project page's picture of a character: the dancer alone, at the origin,
// in render slot 2; afterwards the preview draws the scene exactly as before.
TEST_F(EngineDancers, TheCharacterThumbnailShowsTheDancerAloneAndLeavesThePreviewAsItWas) {
  LoadDancer(0, 8);
  LoadDancer(1, -8);
  SetClearColor(0xFF, 0x30, 0x38, 0x48);
  const gfx::Image before = Frame();
  const d3dx::Vector3 cog = Cog(0);

  gfx::Image picture;
  ASSERT_TRUE(DrawCharacterThumbnail(0, &picture));

  ASSERT_EQ(picture.width, uint32_t(kCharacterThumbnailWidth));
  ASSERT_EQ(picture.height, uint32_t(kCharacterThumbnailHeight));
  // The dancer stands in the middle, arms out, on black; beside the head
  // and below the feet nothing is drawn (the stage and the other dancer stay
  // in the preview's view).
  const auto lit = [&](uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
    int n = 0;
    for (uint32_t y = y0; y < y1; ++y)
      for (uint32_t x = x0; x < x1; ++x) n += (picture.Pixel(x, y) & 0xFFFFFF) != 0;
    return n;
  };
  EXPECT_GT(lit(68, 108, 0, 247), 4000) << "the dancer fills the middle of the picture";
  EXPECT_EQ(lit(0, 40, 0, 80) + lit(136, 176, 0, 80) + lit(0, 176, 230, 247), 0) << "nothing else is drawn";

  const testsupport::ImageDiff d = testsupport::CompareImages(before, Frame(), 0, true);
  EXPECT_EQ(d.differingPixels, 0u) << "the preview's lights, camera, views and states are put back";
  const d3dx::Vector3 after = Cog(0);
  EXPECT_NEAR(after.x, cog.x, 1e-3f) << "the dancer is back at its place";
  EXPECT_NEAR(after.z, cog.z, 1e-3f);
}

// The picture takes its own close-up camera only while it is drawn: the
// camera the preview had is there again afterwards, and a preview frame drawn
// next (as the second of the page's two render frames is, and the last one
// shown while a dialog keeps the idle pump away) shows the scene as before.
TEST_F(EngineDancers, ThePreviewKeepsItsCameraThroughTheCharacterThumbnail) {
  LoadDancer(0, 8);
  SetClearColor(0xFF, 0x30, 0x38, 0x48);
  SetCameraF(0, 12, 46, 0, 9, 0, 0, 1, 0, 40);  // the preview's camera, set once
  RenderPreviewWindow();
  const gfx::Image before = PreviewBackBuffer();
  CameraState camera{};
  GetCameraState(&camera);

  gfx::Image picture;
  ASSERT_TRUE(DrawCharacterThumbnail(0, &picture));

  CameraState after{};
  GetCameraState(&after);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(after.position[i], camera.position[i]) << i;
    EXPECT_DOUBLE_EQ(after.lookAt[i], camera.lookAt[i]) << i;
  }
  EXPECT_FLOAT_EQ(after.fov, camera.fov);
  RenderPreviewWindow();
  const testsupport::ImageDiff d = testsupport::CompareImages(before, PreviewBackBuffer(), 0, true);
  EXPECT_EQ(d.differingPixels, 0u) << "the preview is not seen through the picture's close-up";
}

TEST(ThumbnailScale, EachPixelIsTheMeanOfTheSourcePixelsItCovers) {
  gfx::Image source(4, 2);
  const gfx::Color32 pixels[2][4] = {{0xFF000000u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
                                     {0xFF0000FFu, 0xFF000000u, 0xFF000000u, 0xFF000000u}};
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < 4; ++x) source.SetPixel(x, y, pixels[y][x]);
  const gfx::Image half = ScaleImageArea(source, 2, 1);
  EXPECT_EQ(half.Pixel(0, 0), 0xFF000080u);  // blue in two of four, rounded
  EXPECT_EQ(half.Pixel(1, 0), 0xFF808080u);
  const gfx::Image wide = ScaleImageArea(source, 8, 4);
  EXPECT_EQ(wide.Pixel(2, 0), 0xFF0000FFu);  // enlarging repeats pixels
  EXPECT_EQ(wide.Pixel(7, 3), 0xFF000000u);
}

}  // namespace
}  // namespace korvel::timeline

namespace korvel::timeline {
namespace {

// The scene at a position as the preview shows it: a dancer with swinging
// bones, the position set as a click on the ruler sets it and the picture the
// idle pump draws. Drawn again later, reached from a later or an earlier
// position, or after a stretch of playback, the picture at the position is
// the same to the pixel: nothing of what was shown before carries over.
TEST_F(EngineDancers, TheSceneAtAPositionIsOnePictureWhateverWasShownBefore) {
  shell::testing::FakeShellWindows windows;
  shell::ShellServices services;
  services.mountPackages = [] {};
  services.readCustomCameras = [] {};
  services.loadContentCatalog = [] {};
  CTevoraKorvelApp app(windows, services);
  LoadDancer(0, 0);
  DanceTableEntry entry{};
  entry.number = 1;
  entry.movementScale = 1.0f;
  ASSERT_TRUE(SetDanceTableEntry(1, entry, "data/mot/dance_001.anm"));
  int position = 0;
  TimelineWindowLinks links;
  links.currentPosition = [&] { return position; };
  links.storeCurrentPosition = [&](int ticks) { position = ticks; };
  links.setCurrentPosition = [&](int ticks) { position = ticks; };
  ProgramRuntime program(&m_catalog, links);
  program.project.SetHeaderValue(0, 1);
  program.project.SetPreviewOption(1);
  testing_records::PlaceDance(program.model, 0, 1, 0, 480);
  ASSERT_TRUE(program.runtime.BuildPlayTracks());
  SetEnginePhysicsFlag(1);
  SetClearColor(0xFF, 0x30, 0x38, 0x48);
  const auto seek = [&](int frame) {
    position = frame * 4;
    program.runtime.PoseSceneAtCurrentPosition(position);
    return Frame();
  };
  const auto same = [](const gfx::Image& a, const gfx::Image& b, const char* what) {
    EXPECT_EQ(testsupport::CompareImages(a, b, 1, true).differingPixels, 0u) << what;
  };
  const gfx::Image at45 = seek(45);
  EXPECT_NE(testsupport::CompareImages(at45, seek(90), 16, true).differingPixels, 0u) << "90 shows another pose";

  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  same(at45, seek(45), "seek to 45 from 90, a while later");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  same(at45, Frame(), "drawn again without a seek");
  seek(10);
  same(at45, seek(45), "from 10");
  program.runtime.Transport().OnPlayPause();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  program.runtime.Transport().OnStop();
  EXPECT_FALSE(GetMeshInstance(kCharacterBodySlots[0])->IsRunning()) << "the stop pauses the dancer";
  same(at45, seek(45), "after playback");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  same(at45, Frame(), "after playback, drawn again");
  SetEnginePhysicsFlag(0);
}

}  // namespace
}  // namespace korvel::timeline

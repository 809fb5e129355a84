// The sample project on the real engine, as the editor opens it: the project
// file read by the project state into its rows, the three preset dancers it
// names loaded from the character database at their places, the wooden stage
// loaded, the play tracks built, and the scene posed and drawn through its
// first seconds: three dancers stand on the stage, apart, each drawn where it
// stands, and they dance.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/character/character_database.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/view/camera.h"
#include "korvel/catalog/catalog_install.h"
#include "korvel/preview/camera_set.h"
#include "korvel/preview/fixed_camera.h"
#include "korvel/preview/stage_scene.h"
#include "korvel/preview/stage_screen.h"
#include "korvel/scene/scene_slot_map.h"
#include "korvel/tabs/camera/camera_page_model.h"
#include "korvel/tabs/dance/interpolation_bar_model.h"
#include "korvel/tabs/camera/mesh_slot_frames.h"
#include "korvel/tabs/stage/engine_stage_port.h"
#include "korvel/tabs/stage/stage_environment.h"
#include "korvel/tabs/stage/stage_playback_hooks.h"
#include "platform/gfx/image.h"
#include "platform/os/cp932.h"
#include "korvel/timeline/rows/row_drop.h"
#include "korvel/timeline/rows/row_geometry.h"
#include "tests/korvel/timeline/rows/fake_tab_pages.h"
#include "tests/korvel/timeline/rows/recording_history.h"
#include "tests/korvel/timeline/scene/engine_scene_fixture.h"

namespace korvel::timeline {
namespace {

using testing_records::ProgramRuntime;
using SampleProjectOnEngine = testing_records::EngineSceneTest;

d3dx::Vector3 FramePosition(int c, const char* frame) {
  float v[3] = {};
  GetInstanceFrameWorldPosition(v, kCharacterBodySlots[c], frame);
  return {v[0], v[1], v[2]};
}

// The preset's number in the character database by its name, 0 for none.
int PresetNumber(const std::string& nameCp932) {
  for (int n = 1; n < kCharacterDbEntryCount; ++n) {
    char name[kCharacterDbNameBytes] = {};
    if (GetCharacterDbName(n, name, sizeof name) == S_OK && nameCp932 == name) return n;
  }
  return 0;
}

// Opens the sample project as the editor does (the catalogue already in the
// engine's tables) and loads what it names: each named preset at its place,
// the stage with its camera set (the preview host answering as the program's
// does), and the play tracks.
void OpenSampleProject(ProgramRuntime& program, korvel::testing::FakePreviewHost& host, int places[3][3],
                       const char* file = "sample_01.edf") {
  CEditData& project = program.project;
  project.SetBackupOption(0);
  project.SetTimelineModel(&program.model);
  const std::string path = os::Utf8ToCp932Path((testsupport::SampleDataPath() / "database" / file).string());
  ASSERT_EQ(project.OpenProjectFile(path), 0);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    ASSERT_EQ(project.GetHeaderValue(c), 1) << "the slot is in use";
    const int preset = PresetNumber(project.GetCharacterFile(c, 0));
    ASSERT_GT(preset, 0) << os::Cp932ToUtf8(project.GetCharacterFile(c, 0));
    ASSERT_EQ(LoadCharacterDatabase(c, preset), S_OK);
    for (int axis = 0; axis < 3; ++axis) places[c][axis] = project.GetInitialPosition(c, axis);
    StoreCharacterPosition(c, float(places[c][0]), 0, float(places[c][2]));
    ASSERT_TRUE(LoadCharacterEditData(c));
    ApplyCharacterPosition(c);
    SetCharacterVisible(c, 1);
  }
  MarkStageReady();  // as the catalogue's installation in the program marks it
  // The preview host answers the project's stage and, as the program's camera
  // page does, fixes the stage's plain cameras from its camera set's frames.
  host.stage = project.GetStageNo();
  const ContentCatalog& catalog = *host.catalog;
  host.cameraTableRebuilder = [&catalog, stage = host.stage](int32_t set) {
    const tabs::MeshSlotFrames frames(kStageCameraSlot);
    std::vector<std::string> names;
    tabs::ResolveCameraFrames(catalog, tabs::CameraListForStage(catalog, stage), set, frames, &names);
  };
  LoadFullStage(project.GetStageNo());
  ASSERT_TRUE(program.runtime.BuildPlayTracks());
}

TEST_F(SampleProjectOnEngine, three_dancers_stand_on_the_stage_and_dance_through_the_first_seconds) {
  InstallCatalog(m_catalog);
  ProgramRuntime program(&m_catalog);
  int places[3][3] = {};
  ASSERT_NO_FATAL_FAILURE(OpenSampleProject(program, host, places));
  for (int c = 0; c < 3; ++c) EXPECT_GE(program.runtime.Tables().List(kFirstDanceList + c).size(), 10u);

  SetClearColor(0xFF, 0x30, 0x38, 0x48);
  const auto picture = [] {
    SetCameraF(0, 14, 60, 0, 9, 0, 0, 1, 0, 40);
    RenderPreviewWindow();
    return PreviewBackBuffer();
  };
  d3dx::Vector3 reach[3][2];  // the left hand from the hips, at the first and the last moment
  const int frames[] = {0, 45, 90};
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(frames[f]);
    program.runtime.PoseSceneAtCurrentPosition(frames[f] * 4);
    const gfx::Image all = picture();
    for (int c = 0; c < 3; ++c) {
      SCOPED_TRACE(c);
      const d3dx::Vector3 cog = FramePosition(c, "DanceBiped_COG");
      const d3dx::Vector3 left = FramePosition(c, "DanceBiped_LeftToe"), right = FramePosition(c, "DanceBiped_RightToe");
      // On the stage's round floor, near its own place, standing up on its feet.
      EXPECT_LT(std::hypot(cog.x, cog.z), 38.0f);
      EXPECT_NEAR(cog.x, float(places[c][0]), 7.0f);
      EXPECT_GT(cog.y, 6.0f);
      EXPECT_LT(std::min(left.y, right.y), 2.5f) << "a foot on the floor";
      EXPECT_GT(std::min(left.y, right.y), -1.0f);
      if (f != 1) reach[c][f / 2] = FramePosition(c, "DanceBiped_LeftHand") - FramePosition(c, "DanceBiped_Hip");
      // Drawn where it stands: without it the picture loses it.
      SetCharacterVisible(c, 0);
      const gfx::Image without = picture();
      SetCharacterVisible(c, 1);
      uint32_t differing = 0;
      for (uint32_t y = 0; y < all.height; ++y)
        for (uint32_t x = 0; x < all.width; ++x) differing += all.Pixel(x, y) != without.Pixel(x, y);
      EXPECT_GT(differing, 300u) << "the dancer is drawn";
    }
    for (int a = 0; a < 3; ++a)
      for (int b = a + 1; b < 3; ++b) {
        const d3dx::Vector3 pa = FramePosition(a, "DanceBiped_COG"), pb = FramePosition(b, "DanceBiped_COG");
        EXPECT_GT(std::hypot(pa.x - pb.x, pa.z - pb.z), 6.0f) << a << " and " << b << " stand apart";
      }
  }
  for (int c = 0; c < 3; ++c) {
    const d3dx::Vector3 d = reach[c][1] - reach[c][0];
    EXPECT_GT(std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z), 0.5f) << c << " dances";
  }
  for (const testsupport::MessageBoxRequest& box : m_boxes.Requests()) ADD_FAILURE() << box.TextUtf8();
  program.project.SetTimelineModel(nullptr);
}

// Where the engine camera the last frame was drawn through puts a point on
// a picture of width x height: x and y in pixels, z the depth (0..1 in
// front of the camera).
class PictureProjection {
 public:
  PictureProjection(uint32_t width, uint32_t height) : m_width(float(width)), m_height(float(height)) {
    CameraState camera{};
    GetCameraState(&camera);
    d3dx::Matrix projection;
    d3dx::MatrixPerspectiveFovRH(&projection, d3dx::ToRadian(camera.fov), m_width / m_height, 1.0f, 1000.0f);
    d3dx::MatrixMultiply(&m_viewProjection, &camera.view, &projection);
  }
  d3dx::Vector3 operator()(d3dx::Vector3 world) const {
    d3dx::Vector3 clip;
    d3dx::Vec3TransformCoord(&clip, &world, &m_viewProjection);
    return {(clip.x + 1) / 2 * m_width, (1 - clip.y) / 2 * m_height, clip.z};
  }

 private:
  float m_width, m_height;
  d3dx::Matrix m_viewProjection;
};

// The first picture of the preview as it opens the project, through the
// camera row's first item: every dancer is drawn whole, head to toe, inside
// the picture, with room below the feet.
TEST_F(SampleProjectOnEngine, first_picture_shows_every_dancer_whole_through_the_first_camera) {
  InstallCatalog(m_catalog);
  ProgramRuntime program(&m_catalog);
  int places[3][3] = {};
  ASSERT_NO_FATAL_FAILURE(OpenSampleProject(program, host, places));
  ASSERT_TRUE(IsSceneCameraActive()) << "the stage's camera set is loaded";
  host.cameraTracks = program.runtime.CameraTrackList();  // as the program's host answers
  program.runtime.PoseSceneAtCurrentPosition(0);
  ASSERT_EQ(GetFixedCamera().item, 0) << "the first camera item takes the camera";
  RenderPreviewWindow();
  const gfx::Image picture = PreviewBackBuffer();
  EXPECT_TRUE(gfx::SaveImagePng(picture, std::filesystem::current_path() / "sample_project_first_picture.png"));

  const PictureProjection onPicture(picture.width, picture.height);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    for (const char* frame : {"DanceBiped_LeftToe", "DanceBiped_RightToe", "DanceBiped_HeadEnd"}) {
      SCOPED_TRACE(frame);
      const d3dx::Vector3 p = onPicture(FramePosition(c, frame));
      EXPECT_GT(p.x, 0.05f * float(picture.width));
      EXPECT_LT(p.x, 0.95f * float(picture.width));
      EXPECT_GT(p.y, 0.05f * float(picture.height));
      EXPECT_LT(p.y, 0.9f * float(picture.height)) << "room below the feet";
    }
    // The feet are drawn there: hiding the dancer changes the picture round them.
    const d3dx::Vector3 toe = onPicture(FramePosition(c, "DanceBiped_LeftToe"));
    SetCharacterVisible(c, 0);
    RenderPreviewWindow();
    const gfx::Image without = PreviewBackBuffer();
    SetCharacterVisible(c, 1);
    uint32_t differing = 0;
    for (int y = int(toe.y) - 6; y <= int(toe.y) + 6; ++y)
      for (int x = int(toe.x) - 6; x <= int(toe.x) + 6; ++x)
        if (x >= 0 && y >= 0 && x < int(picture.width) && y < int(picture.height))
          differing += picture.Pixel(uint32_t(x), uint32_t(y)) != without.Pixel(uint32_t(x), uint32_t(y));
    EXPECT_GT(differing, 4u) << "a foot is drawn where it stands";
  }
  for (const testsupport::MessageBoxRequest& box : m_boxes.Requests()) ADD_FAILURE() << box.TextUtf8();
  program.project.SetTimelineModel(nullptr);
}

// The bones that reach furthest out of a dancer: the top of the head, the
// elbows, hands and fingertips, the knees and toes.
constexpr const char* kOutermostBones[] = {
    "DanceBiped_HeadEnd",     "DanceBiped_LeftForeArm", "DanceBiped_RightForeArm", "DanceBiped_LeftHand",
    "DanceBiped_RightHand",   "DanceBiped_LeftMiddle2", "DanceBiped_RightMiddle2", "DanceBiped_LeftLeg1",
    "DanceBiped_RightLeg1",   "DanceBiped_LeftToe",     "DanceBiped_RightToe",
};

// Every camera item of both sample projects, through its whole move, frames
// the dancers it is aimed at, which for the samples' cameras (none follows
// one dancer) are all the dancers on the stage: each of their outermost
// bones stands in front of the camera and inside the picture, clear of its
// edges by a fiftieth of it (the skin and clothes round the bone).
TEST_F(SampleProjectOnEngine, every_camera_of_the_sample_projects_frames_its_dancers_through_its_whole_move) {
  InstallCatalog(m_catalog);
  for (const char* file : {"sample_01.edf", "sample_02.edf"}) {
    SCOPED_TRACE(file);
    ProgramRuntime program(&m_catalog);
    int places[3][3] = {};
    ASSERT_NO_FATAL_FAILURE(OpenSampleProject(program, host, places, file));
    ASSERT_TRUE(IsSceneCameraActive()) << "the stage's camera set is loaded";
    host.cameraTracks = program.runtime.CameraTrackList();  // as the program's host answers
    const std::vector<PlayTrackItem> items = program.runtime.Tables().List(kCameraList);
    ASSERT_GE(items.size(), 4u);
    const int ticksPerFrame = program.project.GetTimeBase().TicksPerFrame();
    for (const PlayTrackItem& item : items) {
      const struct CameraRecord* record = nullptr;
      for (const struct CameraRecord& r : m_catalog.cameras)
        if (r.block.number == item.contentId) record = &r;
      ASSERT_NE(record, nullptr) << "camera " << item.contentId;
      ASSERT_EQ(record->cameraKind, kOrdinaryCamera) << "camera " << item.contentId << " is aimed at the group";
      // The least room any bone of each dancer keeps to the picture's edges
      // over the move, as a part of the picture, and where.
      float worst[3] = {1, 1, 1};
      int worstTick[3] = {}, shown[3] = {};
      const char* worstBone[3] = {};
      constexpr int kSteps = 32;
      for (int step = 0; step <= kSteps; ++step) {
        const int tick = (item.startFrame + (item.lengthFrames - 1) * step / kSteps) * ticksPerFrame;
        program.runtime.PoseSceneAtCurrentPosition(tick);
        RenderPreviewWindow();  // which puts the camera item's view in the camera state
        const PictureProjection onPicture(testing_records::kSceneWidth, testing_records::kSceneHeight);
        for (int c = 0; c < 3; ++c) {
          if (!IsCharacterVisible(c)) continue;
          ++shown[c];
          for (const char* bone : kOutermostBones) {
            const d3dx::Vector3 p = onPicture(FramePosition(c, bone));
            const float x = p.x / float(testing_records::kSceneWidth), y = p.y / float(testing_records::kSceneHeight);
            const bool inFront = std::isfinite(x) && std::isfinite(y) && p.z > 0 && p.z < 1;
            const float room = inFront ? std::min({x, 1 - x, y, 1 - y}) : -1;
            if (room < worst[c]) {
              worst[c] = room;
              worstTick[c] = tick;
              worstBone[c] = bone;
            }
          }
        }
      }
      for (int c = 0; c < 3; ++c) {
        if (shown[c] == 0) continue;
        EXPECT_GT(worst[c], 0.02f) << "camera " << item.contentId << " (" << os::Cp932ToUtf8(std::string(record->name))
                                   << ") from frame " << item.startFrame << " cuts dancer " << c << " at tick "
                                   << worstTick[c] << ": " << worstBone[c] << " at " << worst[c];
      }
    }
    program.project.SetTimelineModel(nullptr);
  }
  for (const testsupport::MessageBoxRequest& box : m_boxes.Requests()) ADD_FAILURE() << box.TextUtf8();
}

// The first project's events play: its sound effects are found, the side
// dancers walk in beside the middle one for the first chorus and out again
// after it, and the evening falls gradually over the last chorus, the floor
// darkening step by step across the change.
TEST_F(SampleProjectOnEngine, the_sounds_are_found_the_side_dancers_walk_in_and_out_and_the_evening_falls_gradually) {
  InstallCatalog(m_catalog);
  ProgramRuntime program(&m_catalog);
  int places[3][3] = {};
  ASSERT_NO_FATAL_FAILURE(OpenSampleProject(program, host, places));
  korvel::tabs::EngineStagePort engine;
  korvel::tabs::StageEnvironment environment(engine, &m_catalog, &program.project);
  environment.ApplyTimeAndWeather(0, 0);
  korvel::tabs::LinkWeatherEventsToStage(program.runtime.SceneHooks(), environment);

  int sounds = 0;
  for (const PlayTrackItem& e : program.runtime.Tables().List(kEventList))
    if (e.eventType == 4) {
      ++sounds;
      EXPECT_FALSE(e.IsContentMissing()) << e.names[0];
    }
  EXPECT_GE(sounds, 3);

  constexpr int kBar = 240;
  // The side dancers step forward from the back corners into a line with
  // the middle one, a little nearer to it, and back again.
  const auto sides = [&](int tick) {
    program.runtime.PoseSceneAtCurrentPosition(tick);
    return std::array<d3dx::Vector3, 2>{FramePosition(1, "DanceBiped_COG"), FramePosition(2, "DanceBiped_COG")};
  };
  const std::array<d3dx::Vector3, 2> before = sides(11 * kBar), in = sides(12 * kBar + 8), out = sides(21 * kBar + 8);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "the left dancer" : "the right dancer");
    EXPECT_GT(in[k].z - before[k].z, 2.5f) << "walks forward";
    EXPECT_LT(std::fabs(in[k].x), std::fabs(before[k].x)) << "in towards the middle";
    EXPECT_LT(out[k].z - in[k].z, -2.5f) << "and back again";
  }

  // The floor's green in front of the dancers, which the evening takes down.
  const auto floorGreen = [&](int tick) {
    program.runtime.PoseSceneAtCurrentPosition(tick);
    SetCameraF(0, 14, 60, 0, 9, 0, 0, 1, 0, 40);
    RenderPreviewWindow();
    const gfx::Image frame = PreviewBackBuffer();
    int sum = 0, n = 0;
    for (uint32_t y = frame.height - 12; y < frame.height - 2; ++y)
      for (uint32_t x = frame.width / 2 - 40; x < frame.width / 2 + 40; ++x, ++n) sum += int(frame.Pixel(x, y) >> 8 & 0xFF);
    return sum / n;
  };
  const int day = floorGreen(23 * kBar), early = floorGreen(25 * kBar), late = floorGreen(27 * kBar),
            evening = floorGreen(29 * kBar);
  EXPECT_GT(day - evening, 30) << "the evening is darker on the floor";
  EXPECT_LT(early, day - 5);
  EXPECT_LT(late, early - 5);
  EXPECT_GT(late, evening + 5);
  for (const testsupport::MessageBoxRequest& box : m_boxes.Requests()) ADD_FAILURE() << box.TextUtf8();
  program.project.SetTimelineModel(nullptr);
}

// The first project's sparkles twinkle on the timeline: their texture is a
// flip-book of four brightnesses turned over once a second, which the scene
// at a position shows at the sparkles' own time in their item (drawn over a
// mesh the effects share). A tenth of a second into a second of it they
// flare, six tenths in they have faded, and a second later they flare again
// (the effect turning meanwhile changes little of that).
TEST_F(SampleProjectOnEngine, the_sparkles_flip_book_turns_over_with_their_time_on_the_timeline) {
  InstallCatalog(m_catalog);
  ProgramRuntime program(&m_catalog);
  int places[3][3] = {};
  ASSERT_NO_FATAL_FAILURE(OpenSampleProject(program, host, places));
  // Each stage's group has its record of the sparkles.
  std::set<int> sparkles;
  for (const EffectRecord& e : m_catalog.effects)
    if (std::string(e.meshPath) == "data/eff/effect_sparkle_000.x") sparkles.insert(e.number);
  int start = -1;
  for (const PlayTrackItem& e : program.runtime.Tables().List(kEffectList))
    if (sparkles.count(e.contentId)) start = e.startFrame * program.project.GetTimeBase().TicksPerFrame();
  ASSERT_GE(start, 0) << "the project shows the sparkles";

  // The sparkles' pixels where only they stand out: over the black beside
  // the screen, above the floor, with the dancers (whose arms reach up there)
  // hidden.
  // Seen through one camera, close in front of the stage: the preview camera
  // held on, so that neither the pose nor the drawing puts the plain view in
  // its place.
  host.cameraMode = 1;
  SetCameraF(0, 16, 30, 0, 10, 0, 0, 1, 0, 40);
  const auto flared = [&](double seconds) {
    program.runtime.PoseSceneAtCurrentPosition(start + int(seconds * 120 + 0.5));
    for (int c = 0; c < 3; ++c) SetCharacterVisible(c, 0);
    RenderPreviewWindow();
    const gfx::Image frame = PreviewBackBuffer();
    int n = 0;
    for (uint32_t y = 0; y < frame.height * 45 / 100; ++y)
      for (uint32_t x = 0; x < frame.width; ++x) {
        if (x >= frame.width / 5 && x < frame.width * 4 / 5) continue;
        const gfx::Color32 p = frame.Pixel(x, y);
        n += std::max({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF}) > 120;
      }
    return n;
  };
  const int first = flared(8.1), faded = flared(8.6), again = flared(9.1);
  EXPECT_GT(first, 40) << "flared";
  EXPECT_LT(faded, first / 3) << "faded: " << faded << " lit pixels against " << first;
  EXPECT_GT(again, first * 2 / 3) << "flared again: " << again << " against " << first;
  host.cameraMode = 0;
  for (const testsupport::MessageBoxRequest& box : m_boxes.Requests()) ADD_FAILURE() << box.TextUtf8();
  program.project.SetTimelineModel(nullptr);
}

// The content's picture for the stage screen, projected with the sample
// project open, stands on the wooden stage's screen: the screen's pixels
// change to the picture's and come back when the projection ends.
TEST_F(SampleProjectOnEngine, the_contents_screen_picture_shows_on_the_sample_stages_screen) {
  InstallCatalog(m_catalog);
  ProgramRuntime program(&m_catalog);
  int places[3][3] = {};
  ASSERT_NO_FATAL_FAILURE(OpenSampleProject(program, host, places));
  ASSERT_EQ(program.project.GetStageNo(), 0) << "a stage with a screen";
  program.runtime.PoseSceneAtCurrentPosition(0);
  const auto screen = [] {
    SetCameraF(0, 12, 46, 0, 9, 0, 0, 1, 0, 40);
    RenderPreviewWindow();
    return PreviewBackBuffer();
  };
  const gfx::Image plain = screen();
  const std::string file = os::Utf8ToCp932Path((testsupport::SampleDataPath() / "picture" / "sample_screen.bmp").string());
  ASSERT_EQ(SetStageScreenImage(file.c_str()), S_OK);
  host.projection = 1;
  PrepareStageScreenTexture();
  const gfx::Image projected = screen();
  EXPECT_TRUE(gfx::SaveImagePng(projected, std::filesystem::current_path() / "sample_project_screen_picture.png"));
  // The screen's band across the top of the picture, over the dancers' heads.
  uint32_t changed = 0, yellow = 0;
  for (uint32_t y = 30; y < 80; ++y)
    for (uint32_t x = 110; x < 250; ++x) {
      const gfx::Color32 p = projected.Pixel(x, y);
      changed += p != plain.Pixel(x, y);
      const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
      yellow += r > 180 && g > 150 && b < 140;
    }
  EXPECT_GT(changed, 2000u) << "the screen shows the picture";
  EXPECT_GT(yellow, 100u) << "the picture's sun rings";
  ClearStageScreen();
  host.projection = 0;
  PrepareStageScreenTexture();
  const gfx::Image again = screen();
  uint32_t back = 0;
  for (uint32_t y = 30; y < 80; ++y)
    for (uint32_t x = 110; x < 250; ++x) back += again.Pixel(x, y) != plain.Pixel(x, y);
  EXPECT_LT(back, changed / 10) << "the stage's own screen comes back";
  for (const testsupport::MessageBoxRequest& box : m_boxes.Requests()) ADD_FAILURE() << box.TextUtf8();
  program.project.SetTimelineModel(nullptr);
}

// [SECTION] the dancers keep clear of each other
// A dancer's body as the parts that can meet another's: round rods between
// two of its bones, each as thick as the sample dancer's skin and clothes
// around them (with a little room for the hair and skirts that swing).
struct BodyRod {
  const char* from;
  const char* to;
  float radius;
};
constexpr BodyRod kBodyRods[] = {
    {"DanceBiped_COG", "DanceBiped_Lumbar4", 2.0f},          {"DanceBiped_HeadEndRoot", "DanceBiped_HeadEnd", 2.0f},
    {"DanceBiped_LeftArm", "DanceBiped_LeftForeArm", 0.9f},  {"DanceBiped_LeftForeArm", "DanceBiped_LeftHand", 0.8f},
    {"DanceBiped_LeftHand", "DanceBiped_LeftMiddle2", 0.7f}, {"DanceBiped_RightArm", "DanceBiped_RightForeArm", 0.9f},
    {"DanceBiped_RightForeArm", "DanceBiped_RightHand", 0.8f},
    {"DanceBiped_RightHand", "DanceBiped_RightMiddle2", 0.7f},
    {"DanceBiped_LeftUpLeg", "DanceBiped_LeftLeg1", 1.2f},   {"DanceBiped_LeftLeg1", "DanceBiped_LeftFootRoot", 1.0f},
    {"DanceBiped_LeftFootRoot", "DanceBiped_LeftToe", 0.8f}, {"DanceBiped_RightUpLeg", "DanceBiped_RightLeg1", 1.2f},
    {"DanceBiped_RightLeg1", "DanceBiped_RightFootRoot", 1.0f},
    {"DanceBiped_RightFootRoot", "DanceBiped_RightToe", 0.8f},
};

// The shortest distance between the segments p0-p1 and q0-q1.
float SegmentDistance(d3dx::Vector3 p0, d3dx::Vector3 p1, d3dx::Vector3 q0, d3dx::Vector3 q1) {
  const d3dx::Vector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const float a = d3dx::Vec3Dot(&d1, &d1), e = d3dx::Vec3Dot(&d2, &d2), f = d3dx::Vec3Dot(&d2, &r);
  float s = 0, t = 0;
  if (a <= 1e-9f && e <= 1e-9f) {
    s = t = 0;
  } else if (a <= 1e-9f) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = d3dx::Vec3Dot(&d1, &r);
    if (e <= 1e-9f) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = d3dx::Vec3Dot(&d1, &d2), denom = a * e - b * b;
      s = denom > 1e-9f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  const d3dx::Vector3 gap = (p0 + d1 * s) - (q0 + d2 * t);
  return d3dx::Vec3Length(&gap);
}

// For each two dancers, the least room between them over a whole project
// and where it is.
struct Closest {
  float room = 1e9f;
  int tick = -1;
  const char* parts[2] = {};
};
using ClosestPairs = std::array<std::array<Closest, 3>, 3>;

// Poses every frame of the open project as the preview poses it (dances,
// blends and transitions, the side dancers' walks) and measures the room
// between each two dancers' rods.
ClosestPairs MeasureClosest(ProgramRuntime& program) {
  ClosestPairs closest;
  const int ticksPerFrame = program.project.GetTimeBase().TicksPerFrame();
  for (int tick = 0; tick <= program.project.GetLength(); tick += ticksPerFrame) {
    program.runtime.PoseSceneAtCurrentPosition(tick);
    std::array<std::vector<std::pair<d3dx::Vector3, d3dx::Vector3>>, 3> rods;
    for (int c = 0; c < 3; ++c)
      for (const BodyRod& r : kBodyRods) rods[size_t(c)].push_back({FramePosition(c, r.from), FramePosition(c, r.to)});
    for (int a = 0; a < 3; ++a)
      for (int b = a + 1; b < 3; ++b)
        for (size_t i = 0; i < std::size(kBodyRods); ++i)
          for (size_t j = 0; j < std::size(kBodyRods); ++j) {
            const auto& p = rods[size_t(a)][i];
            const auto& q = rods[size_t(b)][j];
            const float room =
                SegmentDistance(p.first, p.second, q.first, q.second) - kBodyRods[i].radius - kBodyRods[j].radius;
            if (room < closest[a][b].room) closest[a][b] = {room, tick, {kBodyRods[i].to, kBodyRods[j].to}};
          }
  }
  return closest;
}

// Through every frame of both sample projects, and of the second one's
// dances from the catalogue's other initial-position presets, no part of
// one dancer comes into another: the two rods nearest each other keep apart
// by more than their thicknesses.
TEST_F(SampleProjectOnEngine, no_two_dancers_meet_through_each_other_in_any_frame_of_the_sample_projects) {
  InstallCatalog(m_catalog);
  ASSERT_EQ(m_catalog.initialPositions.size(), 3u);
  struct Case {
    const char* file;
    int preset;  // -1: the project's own places
  };
  // The projects start from the first preset's wedge: the other two presets
  // are danced from too.
  const Case cases[] = {{"sample_01.edf", -1}, {"sample_02.edf", -1}, {"sample_02.edf", 1}, {"sample_02.edf", 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.file) + " from preset " + std::to_string(k.preset));
    ProgramRuntime program(&m_catalog);
    int places[3][3] = {};
    ASSERT_NO_FATAL_FAILURE(OpenSampleProject(program, host, places, k.file));
    for (int c = 0; c < 3; ++c)
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(places[c][axis], int(m_catalog.initialPositions[0].positions[3 * c + axis]));
    if (k.preset >= 0) {
      // As the project page places the dancers when a preset is picked.
      const float* p = m_catalog.initialPositions[size_t(k.preset)].positions;
      for (int c = 0; c < 3; ++c) {
        for (int axis = 0; axis < 3; ++axis) program.project.SetInitialPosition(c, axis, p[3 * c + axis]);
        StoreCharacterPosition(c, p[3 * c], p[3 * c + 1], p[3 * c + 2]);
        ApplyCharacterPosition(c);
      }
      ASSERT_TRUE(program.runtime.BuildPlayTracks());
    }
    const ClosestPairs closest = MeasureClosest(program);
    for (int a = 0; a < 3; ++a)
      for (int b = a + 1; b < 3; ++b) {
        const Closest& c = closest[a][b];
        EXPECT_GT(c.room, 0.0f) << "dancers " << a << " and " << b << " meet at tick " << c.tick << ": " << c.parts[0]
                                << " and " << c.parts[1];
      }
    program.project.SetTimelineModel(nullptr);
  }
  for (const testsupport::MessageBoxRequest& box : m_boxes.Requests()) ADD_FAILURE() << box.TextUtf8();
}

// The second sample project opened for its three dancers, which stand where
// a new project places them (the first initial-position preset), at a new
// project's tempo, as the project page sets it.
void OpenWithNewProjectsPlaces(ProgramRuntime& program, korvel::testing::FakePreviewHost& host, int places[3][3]) {
  ASSERT_NO_FATAL_FAILURE(OpenSampleProject(program, host, places, "sample_02.edf"));
  const float* preset = host.catalog->initialPositions.at(0).positions;
  for (int c = 0; c < 3; ++c)
    for (int axis = 0; axis < 3; ++axis) ASSERT_EQ(places[c][axis], int(preset[3 * c + axis]));
  ASSERT_TRUE(program.project.SetTempo(kNewProjectTempo));
}

// The least room, as a part of the picture, that any of a dancer's outermost
// bones keeps to the edges of the picture the engine camera last drew, or -1
// for a bone behind the camera; and which bone keeps it.
struct PictureRoom {
  float room = 1;
  const char* bone = nullptr;
};
PictureRoom RoomInPicture(int c) {
  const PictureProjection onPicture(testing_records::kSceneWidth, testing_records::kSceneHeight);
  PictureRoom least;
  for (const char* bone : kOutermostBones) {
    const d3dx::Vector3 p = onPicture(FramePosition(c, bone));
    const float x = p.x / float(testing_records::kSceneWidth), y = p.y / float(testing_records::kSceneHeight);
    const bool inFront = std::isfinite(x) && std::isfinite(y) && p.z > 0 && p.z < 1;
    const float room = inFront ? std::min({x, 1 - x, y, 1 - y}) : -1;
    if (room < least.room) least = {room, bone};
  }
  return least;
}

// A new project's plain view, what the fixed camera shows with no camera
// item to move it, frames the three dancers at the first preset's places whole,
// standing and through every stock dance, as the samples' cameras frame
// theirs: each outermost bone inside the picture, clear of its edges by a
// fiftieth of it.
TEST_F(SampleProjectOnEngine, a_new_projects_plain_view_frames_its_three_dancers_through_every_stock_dance) {
  InstallCatalog(m_catalog);
  ProgramRuntime program(&m_catalog);
  int places[3][3] = {};
  ASSERT_NO_FATAL_FAILURE(OpenWithNewProjectsPlaces(program, host, places));
  for (int n = 0; n < program.model.GetTimelineLineCount(panel::kCamera); ++n)
    program.model.GetTimelineLine(panel::kCamera, n)->ClearItems();
  const int dances = int(m_catalog.danceItems.size());
  int slot = 0;
  for (int c = 0; c < 3; ++c) {
    CCusCtrlTimeline& row = *program.model.GetTimelineLine(c, 0);
    row.ClearItems();
    for (int n = 0; n < dances; ++n) {
      DragItem* item = row.CreateItemForContent(kKindDance, m_catalog.danceItems[size_t(n)].head.number, 0);
      ASSERT_NE(item, nullptr);
      slot = std::max(slot, row.ItemLength(item));
    }
    row.ClearItems();
    for (int n = 0; n < dances; ++n)
      row.CreateItemForContent(kKindDance, m_catalog.danceItems[size_t(n)].head.number, n * slot);
  }
  program.project.SetLength(dances * slot);
  ASSERT_TRUE(program.runtime.BuildPlayTracks());
  host.cameraTracks = program.runtime.CameraTrackList();  // as the program's host answers
  ResetFixedCamera();

  PictureRoom worst[3];
  int worstTick[3] = {};
  constexpr int kSteps = 16;
  for (int n = 0; n < dances; ++n)
    for (int step = 0; step <= kSteps; ++step) {
      const int tick = n * slot + (slot - 1) * step / kSteps;
      program.runtime.PoseSceneAtCurrentPosition(tick);
      RenderPreviewWindow();
      ASSERT_EQ(GetFixedCamera().item, -1) << "no camera item moves the view";
      for (int c = 0; c < 3; ++c) {
        const PictureRoom room = RoomInPicture(c);
        if (room.room < worst[c].room) {
          worst[c] = room;
          worstTick[c] = tick;
        }
      }
    }
  for (int c = 0; c < 3; ++c)
    EXPECT_GT(worst[c].room, 0.02f) << "the plain view cuts dancer " << c << " at tick " << worstTick[c] << ": "
                                    << worst[c].bone << " at " << worst[c].room;
  program.project.SetTimelineModel(nullptr);
  for (const testsupport::MessageBoxRequest& box : m_boxes.Requests()) ADD_FAILURE() << box.TextUtf8();
}

// The catalogue's stock dances side by side from the first initial-position
// preset, the places a new project gives its dancers: whichever dance one
// dancer is given and whichever its neighbour, no part of the one comes into
// the other, measured as the projects are. The three dancers of a project at
// those places, at a new project's tempo, dance every stock dance one after
// another, each from the start of a slot as long as the longest; since a
// dancer's pose does not depend on its neighbours', each dance of one dancer
// is then measured against each dance of the next at the same moment of
// their slots.
TEST_F(SampleProjectOnEngine, no_two_stock_dances_side_by_side_from_the_first_preset_meet_through_each_other) {
  InstallCatalog(m_catalog);
  ProgramRuntime program(&m_catalog);
  int places[3][3] = {};
  ASSERT_NO_FATAL_FAILURE(OpenWithNewProjectsPlaces(program, host, places));
  const int dances = int(m_catalog.danceItems.size());
  ASSERT_GE(dances, 10);
  // The dances as a drop lays them: each content at its length for the tempo.
  int slot = 0;
  for (int c = 0; c < 3; ++c) {
    CCusCtrlTimeline& row = *program.model.GetTimelineLine(c, 0);
    row.ClearItems();
    for (int n = 0; n < dances; ++n) {
      DragItem* item = row.CreateItemForContent(kKindDance, m_catalog.danceItems[size_t(n)].head.number, 0);
      ASSERT_NE(item, nullptr);
      slot = std::max(slot, row.ItemLength(item));
    }
    row.ClearItems();
    for (int n = 0; n < dances; ++n)
      row.CreateItemForContent(kKindDance, m_catalog.danceItems[size_t(n)].head.number, n * slot);
  }
  program.project.SetLength(dances * slot);
  ASSERT_TRUE(program.runtime.BuildPlayTracks());

  // Each dancer's rods at every frame of every slot.
  const int ticksPerFrame = program.project.GetTimeBase().TicksPerFrame();
  const int framesPerSlot = slot / ticksPerFrame;
  using Rods = std::array<std::pair<d3dx::Vector3, d3dx::Vector3>, std::size(kBodyRods)>;
  std::vector<std::array<Rods, 3>> posed(size_t(dances * framesPerSlot));
  for (int n = 0; n < dances; ++n)
    for (int f = 0; f < framesPerSlot; ++f) {
      program.runtime.PoseSceneAtCurrentPosition(n * slot + f * ticksPerFrame);
      for (int c = 0; c < 3; ++c)
        for (size_t r = 0; r < std::size(kBodyRods); ++r)
          posed[size_t(n * framesPerSlot + f)][size_t(c)][r] = {FramePosition(c, kBodyRods[r].from),
                                                                FramePosition(c, kBodyRods[r].to)};
    }
  const auto name = [&](int n) { return os::Cp932ToUtf8(std::string(m_catalog.danceItems[size_t(n)].name)); };
  // The middle dancer beside each side one.
  for (int side = 1; side < 3; ++side)
    for (int a = 0; a < dances; ++a)
      for (int b = 0; b < dances; ++b) {
        Closest closest;
        for (int f = 0; f < framesPerSlot; ++f) {
          const Rods& p = posed[size_t(a * framesPerSlot + f)][0];
          const Rods& q = posed[size_t(b * framesPerSlot + f)][size_t(side)];
          for (size_t i = 0; i < p.size(); ++i)
            for (size_t j = 0; j < q.size(); ++j) {
              const float room = SegmentDistance(p[i].first, p[i].second, q[j].first, q[j].second) -
                                 kBodyRods[i].radius - kBodyRods[j].radius;
              if (room < closest.room) closest = {room, f, {kBodyRods[i].to, kBodyRods[j].to}};
            }
        }
        EXPECT_GT(closest.room, 0.0f) << name(a) << " in the middle and " << name(b) << " beside it (dancer " << side
                                      << ") meet at frame " << closest.tick << " of the dances: " << closest.parts[0]
                                      << " and " << closest.parts[1] << ", " << -closest.room << " into each other";
      }
  program.project.SetTimelineModel(nullptr);
  for (const testsupport::MessageBoxRequest& box : m_boxes.Requests()) ADD_FAILURE() << box.TextUtf8();
}

// Dances dropped on a row one after another, as a user lays them from the
// dance page: each released at the end of the row's last item, taking the
// blend the dance page's interpolation bar gives a new project.
void DropDancesOneAfterAnother(CCusCtrlTimeline& row, const std::vector<int>& dances) {
  testing::FakeTabPages pages;
  testing::RecordingHistory history;
  DanceBlendDefaults defaults;
  const tabs::BlendBarLengths lengths =
      tabs::ApplyBlendLengths(tabs::kResetForwardText, tabs::kResetBackwardText, row.GetTimeBase().TicksPerFrame());
  defaults.SetDefaultBlendLengths(PackBlendLengths(lengths.forwardTicks, lengths.backwardTicks));
  RowDropPorts ports;
  ports.pages = &pages;
  ports.history = &history;
  ports.defaults = &defaults;
  const int f = row.GetTimeBase().TicksPerFrame();
  ASSERT_EQ(row.GetScrollPos(), 0);
  int end = 0;
  for (int dance : dances) {
    const int x = kRowHeaderWidth + TimeToPixel(f, 0, row.GetScale(), end, true);
    ASSERT_EQ(PixelToTime(f, 0, row.GetScale(), x), end);
    pages.pages[kKindDance].Drag(dance, {700, 300});
    DragItem* created = nullptr;
    ASSERT_EQ(DropThumbnailOnRow(row, ports, x, 20, {900, 620}, &created), RowDropResult::kDropped);
    end = PlainStart(*created) + row.ItemLength(created);
  }
}

// A new project's dancers keep their places however many stock dances each
// is given in a row: every dance comes round to its start as its item ends,
// so that the blend into the next one carries the dancer nowhere. From the
// first preset's places the dancers dance a table of runs dropped one after
// another (the first two steps in turn beside the first rhythm dance over
// and over, and every stock dance in order and back again): each keeps within
// a few units of its place, and no two meet.
TEST_F(SampleProjectOnEngine, a_new_projects_dancers_keep_their_places_through_stock_dances_dropped_one_after_another) {
  InstallCatalog(m_catalog);
  std::vector<int> all, first[3];
  for (const DanceItemRecord& d : m_catalog.danceItems) {
    all.push_back(d.head.number);
    for (int category = 1; category <= 2; ++category)
      if (d.category == category && first[category].size() < 2) first[category].push_back(d.head.number);
  }
  ASSERT_EQ(first[1].size(), 2u);
  ASSERT_FALSE(first[2].empty());
  std::vector<int> steps, rhythm, forthAndBack = all;
  for (int k = 0; k < 8; ++k) {
    steps.insert(steps.end(), first[1].begin(), first[1].end());
    rhythm.insert(rhythm.end(), 2, first[2][0]);
  }
  forthAndBack.insert(forthAndBack.end(), all.rbegin(), all.rend());
  struct Run {
    const char* what;
    std::array<std::vector<int>, 3> dances;  // the middle, the left and the right dancer's
  };
  const Run runs[] = {{"the steps in turn beside a rhythm dance", {steps, rhythm, steps}},
                      {"every stock dance in order and back", {forthAndBack, forthAndBack, forthAndBack}}};
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    ProgramRuntime program(&m_catalog);
    int places[3][3] = {};
    ASSERT_NO_FATAL_FAILURE(OpenWithNewProjectsPlaces(program, host, places));
    int length = 0;
    for (int c = 0; c < 3; ++c) {
      CCusCtrlTimeline& row = *program.model.GetTimelineLine(c, 0);
      row.ClearItems();
      ASSERT_NO_FATAL_FAILURE(DropDancesOneAfterAnother(row, run.dances[size_t(c)]));
      const DragItem* last = row.TimelineItemAt(row.GetItemCount() - 1);
      length = std::max(length, PlainStart(*last) + row.ItemLength(last));
    }
    program.project.SetLength(length);
    ASSERT_TRUE(program.runtime.BuildPlayTracks());

    float farthest[3] = {};
    int farthestTick[3] = {};
    for (int tick = 0; tick <= length; tick += 16) {
      program.runtime.PoseSceneAtCurrentPosition(tick);
      for (int c = 0; c < 3; ++c) {
        const d3dx::Vector3 cog = FramePosition(c, "DanceBiped_COG");
        const float away = std::hypot(cog.x - float(places[c][0]), cog.z - float(places[c][2]));
        if (away > farthest[c]) {
          farthest[c] = away;
          farthestTick[c] = tick;
        }
      }
    }
    for (int c = 0; c < 3; ++c)
      EXPECT_LT(farthest[c], 4.0f) << "dancer " << c << " is carried " << farthest[c] << " from its place by tick "
                                   << farthestTick[c];
    const ClosestPairs closest = MeasureClosest(program);
    for (int a = 0; a < 3; ++a)
      for (int b = a + 1; b < 3; ++b)
        EXPECT_GT(closest[a][b].room, 0.0f) << "dancers " << a << " and " << b << " meet at tick "
                                            << closest[a][b].tick << ": " << closest[a][b].parts[0] << " and "
                                            << closest[a][b].parts[1];
    program.project.SetTimelineModel(nullptr);
  }
  for (const testsupport::MessageBoxRequest& box : m_boxes.Requests()) ADD_FAILURE() << box.TextUtf8();
}

}  // namespace
}  // namespace korvel::timeline

namespace korvel::timeline {
namespace {

// Every sample stage at every time of day, as the stage page sets it, looks
// like its name from where the front camera stands: the floor in front of the dancers
// keeps its pattern (no channel runs to white, nor to one flat colour), the
// evening is warm and darker than the day, the night blue and darker still.
using SampleStagesOnEngine = testing_records::EngineSceneTest;

TEST_F(SampleStagesOnEngine, each_stage_reads_as_day_evening_and_night_with_its_floor_pattern_showing) {
  InstallCatalog(m_catalog);
  ProgramRuntime program(&m_catalog);
  korvel::tabs::EngineStagePort engine;
  korvel::tabs::StageEnvironment environment(engine, &m_catalog, &program.project);
  struct Floor {
    double r = 0, g = 0, b = 0;
    int clipped = 0, shades = 0;
    double Light() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
  };
  for (int stage = 0; stage < 3; ++stage) {
    SCOPED_TRACE(stage);
    program.project.SetStageNo(stage);
    host.stage = stage;
    UnloadStage();
    MarkStageReady();
    LoadFullStage(stage);
    Floor floors[3];
    for (int time = 0; time < 3; ++time) {
      SCOPED_TRACE(time);
      environment.ApplyTimeAndWeather(time, 0);
      // Where the stages' front cameras stand.
      SetCameraF(0, 14, 70, 0, 10, 0, 0, 1, 0, 40);
      RenderPreviewWindow();
      const gfx::Image frame = PreviewBackBuffer();
      gfx::SaveImagePng(frame, std::filesystem::current_path() /
                                   ("sample_stage_" + std::to_string(stage) + "_time_" + std::to_string(time) + ".png"));
      // The floor's band across the bottom of the picture, either side of the
      // middle (where the street has its white line).
      Floor& f = floors[time];
      std::set<uint32_t> shades;
      int n = 0;
      for (uint32_t y = frame.height - 30; y < frame.height - 4; ++y)
        for (uint32_t x = frame.width / 2 - 70; x < frame.width / 2 + 70; ++x) {
          if (x + 12 > frame.width / 2 && x < frame.width / 2 + 12) continue;
          ++n;
          const gfx::Color32 p = frame.Pixel(x, y);
          const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
          f.r += r;
          f.g += g;
          f.b += b;
          f.clipped += std::max({r, g, b}) >= 250;
          shades.insert(p & 0xFFFFFF);
        }
      f.r /= n;
      f.g /= n;
      f.b /= n;
      f.shades = int(shades.size());
      EXPECT_LT(f.clipped, n / 20) << "the floor does not run to white or one flat colour";
      EXPECT_GE(f.shades, 12) << "the floor's pattern shows, not one flat colour";
    }
    EXPECT_LT(floors[1].Light(), floors[0].Light()) << "the evening is darker than the day";
    EXPECT_GT(floors[1].r, 1.5 * floors[1].b) << "and warm";
    EXPECT_GT(floors[2].b, 1.3 * floors[2].r) << "the night is blue";
    EXPECT_LT(floors[2].Light(), floors[1].Light()) << "and darker still";
  }
  UnloadStage();
  for (const testsupport::MessageBoxRequest& box : m_boxes.Requests()) ADD_FAILURE() << box.TextUtf8();
}

}  // namespace
}  // namespace korvel::timeline


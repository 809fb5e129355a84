// The preview frame of window slot 0 on a started engine: the preview
// setting, screen transitions, queued placements and draw groups, and the
// sample scene of three dancers on the sample stage against its golden picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fake_preview_host.h"
#include "engine/character/body_shape.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/character/mesh_materials.h"
#include "engine/character/part_record.h"
#include "engine/character/part_slots.h"
#include "engine/character/parts_database.h"
#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/mesh_shadow_targets.h"
#include "engine/graphics/render_hooks.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/screen_targets.h"
#include "engine/graphics/texture_table.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/model/mesh/frames/frame_walk.h"
#include "engine/model/mesh/slots/mesh_slot_loading.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/parts/face_part_state.h"
#include "engine/model/parts/morph_table.h"
#include "engine/view/camera.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/preview/stage_scene.h"
#include "korvel/preview/stage_screen.h"
#include "korvel/preview/stage_screen_source.h"
#include "korvel/preview/tab_preview.h"
#include "engine/view/lights.h"
#include "korvel/preview/fixed_camera.h"
#include "korvel/scene/render_state.h"
#include "korvel/scene/scene_host.h"
#include "korvel/scene/morph_blend.h"
#include "korvel/scene/scene_limits.h"
#include "korvel/scene/scene_slot_map.h"
#include "engine/package/data_file.h"
#include "korvel/scene/scene_state.h"
#include "platform/d3dx/texture_io.h"
#include "platform/gfx/swap_chain.h"
#include "platform/gfx/texture.h"
#include "platform/os/paths.h"
#include "tests/korvel/preview/preview_device_fixture.h"
#include "tests/support/image_compare.h"
#include "tests/support/package_fixture.h"
#include "tests/support/picture_file.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;
constexpr int kW = 360, kH = 203;

class PreviewFrame : public korvel::testing::PreviewDeviceTest {
 protected:
  // The render size the engine starts with (a fixture may choose its own).
  int m_renderWidth = kW, m_renderHeight = kH;

  void SetUp() override {
    PreviewDeviceTest::SetUp();
    for (auto& skip : CharacterBufferSkip) skip = 0;
    // Fixed shadow maps beside a still picture.
    ASSERT_TRUE(OpenPreviewDevice(m_renderWidth, m_renderHeight, 1024));
    SetFixedTimeStep(0.25);
  }
  void TearDown() override {
    SetScreenTransitionState(0);
    PreviewDeviceTest::TearDown();
  }
  // The dance on character c at seconds into it: the merged model gets a
  // controller with the dance's set, and the body instance is made again
  // over it (an instance clones its mesh's controller when it is made).
  static bool PoseDancing(int c, double seconds) {
    const int slot = kCharacterFirstSlot[c];
    char* image = nullptr;
    uint32_t size = 0;
    if (LoadDataFile("data/mot/dance_001.anm", &image, &size) != 0) return false;
    CreateMeshAnimationController(slot, 256, 4, 2, 0);
    float displacement[9] = {}, length = 0;
    d3dx::KeyframedAnimationSet* set = MeshLoadAnimetionSetInMemory(slot, image, size, "dance", displacement, &length);
    FreeDataFile(&image);
    if (!set) return false;
    MeshSetupAnimationSets(slot, 1, &set);
    set->Release();
    CreateMeshInstance(slot, slot);
    SetInstanceAnimationSet(slot, 0);
    PlayInstanceAnimation(slot);
    InstanceSetAnimetionOffs(slot, seconds);
    ApplyCharacterPosition(c);
    SetCharacterVisible(c, 1);
    return true;
  }
  static gfx::Color32 Centre() { return PreviewBackBuffer().Pixel(kW / 2, kH / 2); }
  static int Red(gfx::Color32 c) { return static_cast<int>((c >> 16) & 0xFF); }
  static void Frame(uint8_t r, uint8_t g, uint8_t b) {
    SetClearColor(0xFF, r, g, b);
    RenderPreviewWindow();
  }

  testing::FakePreviewHost host;
};

TEST_F(PreviewFrame, WithThePreviewOffTheBackBufferIsLeftAsItWas) {
  Frame(200, 0, 0);
  EXPECT_EQ(Red(Centre()), 200);
  host.preview = false;
  Frame(0, 0, 200);
  EXPECT_EQ(Red(Centre()), 200);
  host.preview = true;
  Frame(0, 0, 200);
  EXPECT_EQ(Red(Centre()), 0);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"update 0", "pictures 0", "pictures 1", "update 1", "update 0",
                                                  "pictures 0", "pictures 1", "update 1"}));
}

TEST_F(PreviewFrame, ATransitionShowsTheOldPictureThenFadesTheNewOneInOverItsDuration) {
  SetPlaybackRender(1);
  std::vector<int> reds[2];
  for (int style : {0, 5}) {
    SetScreenTransitionState(0);
    Frame(240, 0, 0);  // the old picture
    StartScreenTransition(30, 30, 0, 0, style);
    EXPECT_EQ(GetScreenTransition().duration, 1.0);
    for (int i = 0; i < 6; ++i) {
      Frame(0, 0, 0);  // the new picture
      reds[style ? 1 : 0].push_back(Red(Centre()));
    }
    EXPECT_EQ(GetScreenTransition().state, 0);
  }
  // The capture frame shows the old picture; each 0.25 s frame fades in a
  // quarter more of the new one (alpha 63, 127, 191, 255).
  EXPECT_EQ(reds[0][0], 240);
  EXPECT_NEAR(reds[0][1], 240 - 240 * 63 / 255, 2);
  EXPECT_NEAR(reds[0][2], 240 - 240 * 127 / 255, 2);
  EXPECT_NEAR(reds[0][3], 240 - 240 * 191 / 255, 2);
  EXPECT_LE(reds[0][4], 1);
  EXPECT_LE(reds[0][5], 1);
  EXPECT_EQ(reds[0], reds[1]) << "the style changes nothing";
}

TEST_F(PreviewFrame, AStillPreviewHoldsATransitionWhereItIs) {
  SetPlaybackRender(0);
  Frame(240, 0, 0);
  StartScreenTransition(30, 30, 0, 0, 0);
  Frame(0, 0, 0);
  Frame(0, 0, 0);
  Frame(0, 0, 0);
  EXPECT_EQ(GetScreenTransition().state, 2);
  EXPECT_EQ(GetScreenTransition().remaining, 1.0);
  EXPECT_EQ(Red(Centre()), 240) << "the new picture is still fully transparent over the old one";
}

TEST_F(PreviewFrame, AQueuedTurnWithoutAPlaceTurnsTheCharacterWhereItStandsAndGroupsAreOrdered) {
  ASSERT_FALSE(d3dx::Failed(LoadSkinMesh("data/eff/effect_ring_000.x", 0, 0)));
  CreateMeshInstance(0, 0);
  CreateMeshInstance(174, 0);
  CreateMeshInstance(178, 0);
  SetCharacterOffset(0, 3, 0, -2);
  SetCharacterPlacement(0, kPlacementKeep, kPlacementKeep, kPlacementKeep, 45, 1);
  Frame(0, 0, 0);
  float offset[3], rotation[3];
  GetInstanceOffset(0, offset);
  GetInstanceRotation(0, rotation);
  EXPECT_EQ(offset[0], 3.0f);
  EXPECT_EQ(offset[2], -2.0f);
  EXPECT_EQ(rotation[1], 45.0f);
  EXPECT_EQ(IsCharacterPlacementPending(0), 0);
  // Draw groups: the character, and the timeline effects numbered in slot order.
  EXPECT_EQ(GetInstanceKind(0), 0);
  EXPECT_EQ(GetInstanceOwnerIndex(0), 0);
  EXPECT_EQ(GetInstanceKind(174), 1);
  EXPECT_EQ(GetInstanceOwnerIndex(174), 0);
  EXPECT_EQ(GetInstanceOwnerIndex(178), 1);

  // A move of x only keeps y and z and moves a pinned frame by the same step.
  const float pin[3] = {1, 2, 3};
  PinInstanceFrame(0, pin, "no frame needed");
  SetCharacterPlacement(0, 5, kPlacementKeep, kPlacementKeep, kPlacementKeep, 1);
  Frame(0, 0, 0);
  GetInstanceOffset(0, offset);
  EXPECT_EQ(offset[0], 5.0f);
  EXPECT_EQ(offset[2], -2.0f);
  if (IsInstanceFramePinned(0)) {
    float moved[3];
    GetInstanceFramePin(moved, 0);
    EXPECT_EQ(moved[0], 3.0f);
    EXPECT_EQ(moved[1], 2.0f);
  }
  for (int s : {0, 174, 178}) DeleteMeshInstance(s);
  FreeSkinMeshSlot(0);
}

// A 2 x 2 picture: red, green on top, blue, white below.
gfx::Texture* FourColourTexture() {
  gfx::Texture* t = nullptr;
  GetD3DDevice()->CreateTexture(2, 2, 1, 0, gfx::fmt::kA8R8G8B8, gfx::pool::kManaged, &t);
  gfx::LockedRect locked;
  if (gfx::Failed(t->LockRect(0, &locked, nullptr, 0))) return t;
  const gfx::Color32 rows[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
  for (int y = 0; y < 2; ++y)
    std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch, rows[y], sizeof rows[y]);
  t->UnlockRect(0);
  return t;
}

TEST_F(PreviewFrame, TheStageScreenShowsAPictureMirroredAndAVideoAlsoTurnedUpsideDown) {
  RenderTexture& screen = GetStageScreenTexture();
  ASSERT_TRUE(screen.Create(1024, 1024, gfx::fmt::kA8R8G8B8));
  gfx::Texture* picture = FourColourTexture();
  TextureSlot* slot = GetTextureSlotRecord(70);
  slot->texture = picture;
  // Corners of the screen region (x 0..342, y 744..1024) read back.
  auto corners = [&] {
    gfx::Image image;
    GetD3DDevice()->ReadSurface(screen.surface, &image);
    return std::vector<gfx::Color32>{image.Pixel(80, 800), image.Pixel(260, 800), image.Pixel(80, 960),
                                     image.Pixel(260, 960), image.Pixel(600, 300)};
  };
  host.projection = 1;
  SetStageScreenImageSlot(70);
  Frame(0, 0, 0);
  EXPECT_EQ(corners(), (std::vector<gfx::Color32>{0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF, 0xFF0000FF, 0}));
  SetStageScreenMovieTexture(picture);
  Frame(0, 0, 0);
  EXPECT_EQ(corners(), (std::vector<gfx::Color32>{0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0}));

  // Only with projection on and on stage 0.
  screen.Release();
  ASSERT_TRUE(screen.Create(1024, 1024, gfx::fmt::kA8R8G8B8));
  host.stage = 2;
  Frame(0, 0, 0);
  EXPECT_EQ(corners()[0], 0u);
  host.stage = 0;
  host.projection = 0;
  Frame(0, 0, 0);
  EXPECT_EQ(corners()[0], 0u);

  ClearStageScreenSource();
  slot->texture = nullptr;
  picture->Release();
  screen.Release();
}

TEST_F(PreviewFrame, AWaitingCameraItemFrameIsHandedToTheCameraOnce) {
  SetCameraItemCurrentFrame(0);
  SetCameraItemFrame(42);
  PreviewFrameCallback();
  EXPECT_EQ(GetCameraItemCurrentFrame(), 42);
  EXPECT_EQ(GetCameraItemFrame(), -1);
  SetCameraItemCurrentFrame(7);
  PreviewFrameCallback();
  EXPECT_EQ(GetCameraItemCurrentFrame(), 7) << "nothing waited";
}

// [SECTION] The sample scene

class SampleScene : public PreviewFrame {
 protected:
  void SetUp() override {
    PreviewFrame::SetUp();
    ASSERT_EQ(m_mount.Result(), S_OK);
    ASSERT_EQ(LoadEngineDataTables(), S_OK);
    LoadContentCatalog(m_catalog);
    host.catalog = &m_catalog;
  }
  void TearDown() override {
    for (int c = 0; c < 3; ++c) UnloadCharacter(c);
    UnloadStage();
    ClearAllDataTables();
    PreviewFrame::TearDown();
  }
  testsupport::ScopedMount m_mount{{testsupport::SampleDataPath().parent_path() / "pacdat" / "sample_content.pac",
                                    testsupport::SampleDataPath().parent_path() / "pacdat" / "characters.pac"}};
  testsupport::MessageBoxScript m_catalogBoxes;
  ContentCatalog m_catalog;
};

TEST_F(SampleScene, ThreeDancersOnTheSampleStageMatchTheGoldenPicture) {
  const float positions[9] = {0, 0, 0, -12, 0, -4, 12, 0, -4};
  for (int c = 0; c < 3; ++c) {
    CharacterRecord record;
    ResetCharacterRecord(&record);
    CopyCharacterRecordIn(c, &record);
    // A reset record's colours are white; the sample dancers wear brown hair
    // and brows and blue eyes, which their parts draw as chosen.
    SetPartColor(c, 3, 60, 110, 200);
    SetPartColor(c, 5, 74, 41, 26);
    for (int type = 8; type <= 11; ++type) SetPartColor(c, type, 92, 51, 31);
    StoreCharacterPosition(c, positions[c * 3], positions[c * 3 + 1], positions[c * 3 + 2]);
    ASSERT_TRUE(LoadCharacterEditData(c)) << c;
  }
  MarkStageReady();
  LoadStage(0);
  ASSERT_NE(GetMeshInstance(142), nullptr);
  AllocAllDropShadowMaps();
  for (int c = 0; c < 3; ++c) {
    ASSERT_TRUE(PoseDancing(c, 1.5 + 0.75 * c)) << c;
  }
  SetCameraF(0, 12, 46, 0, 9, 0, 0, 1, 0, 40);
  SetClearColor(0xFF, 0x30, 0x38, 0x48);
  RenderPreviewWindow();
  const gfx::Image frame = PreviewBackBuffer();
  gfx::SaveImagePng(frame, fs::current_path() / "three_dancers.png");

  const fs::path golden = fs::path(TEVORA_PREVIEW_GOLDEN_DIR) / "three_dancers.png";
  if (std::getenv("TEVORA_UPDATE_GOLDEN")) gfx::SaveImagePng(frame, golden);
  gfx::Image expected;
  ASSERT_TRUE(testsupport::LoadPictureFile(GetD3DDevice(), golden, &expected)) << golden;
  // Software rasterisers differ in the last bit here and there; the scene
  // itself must stand where it stood.
  const testsupport::ImageDiff d = testsupport::CompareImages(expected, frame, 8, true);
  EXPECT_FALSE(d.sizeMismatch);
  EXPECT_LT(d.differingPixels, kW * kH / 200u) << "first at " << d.firstX << "," << d.firstY;
}

// The mouth's waveform targets lie past the part record's vertex-file bits
// (the open mouth of mouth part 0 is target 250, the closed mouth 255): with
// their files in a package, a loud voice opens the drawn dancer's mouth and
// silence closes it again.
class VoiceHost : public SceneHost {
 public:
  WaveformView VoiceWaveform() override { return {points.data(), points.size()}; }
  std::vector<uint8_t> points;
};

std::vector<float> MouthVertices(int slot) {
  std::vector<float> out;
  CSkinMesh9* mesh = GetSkinMeshSlot(slot);
  if (!mesh) return out;
  WalkFramesChildrenFirst(mesh->GetFrameRoot(), [&](SkinFrame* f) {
    return WalkContainers(f, [&](SkinMeshContainer* c) {
      if (!c->Name || std::strstr(c->Name, "_mouth") == nullptr) return true;
      const d3dx::Mesh* m = c->GetMesh();
      const float* v = reinterpret_cast<const float*>(m->GetVertexData());
      out.insert(out.end(), v, v + m->GetNumVertices() * m->GetNumBytesPerVertex() / 4);
      return true;
    });
  });
  return out;
}

TEST_F(SampleScene, ALoudVoiceOpensTheMouthThroughItsWaveformTargetsAndSilenceClosesIt) {
  testsupport::TempDir dir;
  const fs::path mouth = testsupport::SampleDataPath() / "mouth";
  // The packer names entries from the packed folder's own name on.
  fs::create_directories(dir.Path() / "data" / "mouth");
  fs::copy_file(mouth / "G_000_002.vtx", dir.Path() / "data" / "mouth" / "G_000_250.vtx");
  fs::copy_file(mouth / "G_000_000.vtx", dir.Path() / "data" / "mouth" / "G_000_255.vtx");
  ASSERT_TRUE(testsupport::PackFolder(dir.Path() / "data", dir.Path() / "mouth.pac"));
  UnmountPackages();
  testsupport::ScopedMount mount{{testsupport::SampleDataPath().parent_path() / "pacdat" / "sample_content.pac",
                                  testsupport::SampleDataPath().parent_path() / "pacdat" / "characters.pac",
                                  dir.Path() / "mouth.pac"}};
  ASSERT_EQ(mount.Result(), S_OK);

  CharacterRecord record;
  ResetCharacterRecord(&record);
  CopyCharacterRecordIn(0, &record);
  ASSERT_TRUE(LoadCharacterEditData(0));
  ASSERT_EQ(GetSlotPart(0, 6, 0, false), 0) << "the sample dancer wears mouth 0";
  MorphTable* morphs = GetCharacterMorphTable(0);
  ASSERT_NE(morphs->Slot(MorphRangeStart(6) + 250)->VertexData(), nullptr);
  ASSERT_NE(morphs->Slot(MorphRangeStart(6) + 255)->VertexData(), nullptr);
  ASSERT_TRUE(PoseDancing(0, 1.0));

  VoiceHost voice;
  SetSceneHost(&voice);
  SetCharacterMorphBlend(0, 0.5, 0);
  SetCharacterMorphBlendActive(0, 1);
  auto mouthAt = [&](uint8_t level) {
    voice.points.assign(300, level);
    UpdateCharacterMorphBlend(0, 1.0);
    RenderPreviewWindow();
    return MouthVertices(kCharacterFirstSlot[0]);
  };
  const std::vector<float> silent = mouthAt(128);
  EXPECT_EQ(GetCharacterMorphBlendAmount(0), 0.0);
  const std::vector<float> loud = mouthAt(255);
  EXPECT_EQ(GetCharacterMorphBlendAmount(0), 1.0);
  ASSERT_FALSE(silent.empty());
  EXPECT_NE(loud, silent) << "the waveform moves the mouth";
  EXPECT_EQ(mouthAt(128), silent) << "silence closes it again";
  SetCharacterMorphBlendActive(0, 0);
  ResetMorphBlends();
  SetSceneHost(nullptr);
}

// [SECTION] The tab preview

class PagedHost : public testing::FakePreviewHost {
 public:
  int32_t SidePanelPage() override { return page; }
  int32_t CameraScenePreviewFlag() override { return sceneFlag; }
  int32_t page = kPageEffect;
  int32_t sceneFlag = 0;
};

class TabPreviewScene : public SampleScene {
 protected:
  void SetUp() override {
    SampleScene::SetUp();
    paged.catalog = &m_catalog;
    ResetTabPreviewView();
    ASSERT_EQ(InitThumbnailWindow(1), 1);
    SetTabPreviewReady();
  }
  void TearDown() override {
    ResetTabPreview();
    ResetTabPreviewView();
    SetPreviewHost(&host);
    SampleScene::TearDown();
  }
  PagedHost paged;  // replaces the fixture's host while it lives
};

TEST_F(TabPreviewScene, TwoEffectsInARowKeepTheModelAndStageAndTheViewLeavesTheLightsAsTheyWere) {
  LoadTabPreview(0, 1);
  EXPECT_EQ(GetTabPreviewView().state, kTabPreviewEffect);
  CSkinMeshInstance* model = GetMeshInstance(139);
  CSkinMeshInstance* stage = GetMeshInstance(140);
  ASSERT_NE(model, nullptr);
  ASSERT_NE(stage, nullptr);
  ASSERT_NE(GetMeshInstance(138), nullptr);
  LoadTabPreview(0, 1);
  EXPECT_EQ(GetMeshInstance(139), model);
  EXPECT_EQ(GetMeshInstance(140), stage);
  EXPECT_NE(GetMeshInstance(138), nullptr);

  SetDirectionalLight(0, 0.25f, 1, 0);
  gfx::Light before[2], after[2];
  for (int n = 0; n < 2; ++n) GetLightRecord(n, &before[n]);
  paged.update = 1;
  RegisterThumbnailWindowCallbacks(&m_windows[1]);
  RenderThumbnailWindow();
  for (int n = 0; n < 2; ++n) {
    GetLightRecord(n, &after[n]);
    EXPECT_EQ(std::memcmp(&before[n], &after[n], sizeof before[n]), 0) << n;
  }
  EXPECT_EQ(paged.update, 1);
  EXPECT_EQ(paged.calls, (std::vector<std::string>{"update 0", "update 1"}));

  ClearTabPreview();
  EXPECT_EQ(GetTabPreviewView().state, kTabPreviewEmpty);
  for (int s : {138, 139, 140}) EXPECT_EQ(GetMeshInstance(s), nullptr) << s;
  EXPECT_EQ(GetViewSlot(1)->render, nullptr);
}

// A pressed effect cell plays its effect over the stage and the model: the
// picture with the effect differs from the same scene without it, for every
// effect of the sample (their materials are opaque ones as well as blended).
TEST_F(TabPreviewScene, EachSampleEffectShowsInItsLivePreview) {
  MarkStageReady();
  LoadStage(0);
  SetFixedTimeStep(1.0 / 30);
  RegisterThumbnailWindowCallbacks(&m_windows[1]);
  const auto drawn = [] {
    RenderThumbnailWindow();
    gfx::Image frame;
    EXPECT_FALSE(gfx::Failed(GetD3DDevice()->ReadSurface(ThumbnailSceneTexture().surface, &frame)));
    return frame;
  };
  ASSERT_FALSE(m_catalog.effects.empty());
  for (size_t e = 0; e < m_catalog.effects.size(); ++e) {
    SCOPED_TRACE(m_catalog.effects[e].name);
    LoadTabPreview(static_cast<int32_t>(e), 1);
    ASSERT_NE(GetMeshInstance(138), nullptr);
    for (int step = 0; step < 15; ++step) drawn();  // half a second into the effect
    const gfx::Image with = drawn();
    SetInstanceVisible(138, 0);
    const gfx::Image without = drawn();
    const testsupport::ImageDiff d = testsupport::CompareImages(without, with, 8, true);
    EXPECT_GT(d.differingPixels, 20u) << "the effect adds nothing to the picture";
  }
  SetFixedTimeStep(0);
}

TEST_F(TabPreviewScene, ADanceWithoutAMotionLeavesTheViewEmptyAndOneWithAMotionShowsTheNeutralModel) {
  paged.page = kPageDance;
  m_catalog.danceItems[0].motionPath[0] = 0;
  LoadTabPreview(0, 1);
  EXPECT_EQ(GetMeshInstance(138), nullptr);
  EXPECT_EQ(GetTabPreviewView().state, kTabPreviewEmpty);
  LoadTabPreview(1, 1);
  EXPECT_NE(GetMeshInstance(138), nullptr);
  EXPECT_EQ(GetTabPreviewView().eye[2], 30.0);
  EXPECT_EQ(GetTabPreviewView().background[0], 0);

  // The sample's neutral model brings no animation of its own: it is given a
  // controller, on which the dance plays.
  ASSERT_NE(GetMeshInstance(138)->GetController(), nullptr);
  d3dx::KeyframedAnimationSet* dance = nullptr;
  ASSERT_FALSE(d3dx::Failed(GetMeshInstance(138)->GetController()->GetTrackAnimationSet(0, &dance)));
  ASSERT_NE(dance, nullptr);
  EXPECT_GT(dance->GetNumAnimations(), 10u) << "the dancer's bones";
  dance->Release();

  // The neutral model dances on the black ground of the view.
  RegisterThumbnailWindowCallbacks(&m_windows[1]);
  RenderThumbnailWindow();
  gfx::Image frame;
  ASSERT_FALSE(gfx::Failed(GetD3DDevice()->ReadSurface(ThumbnailSceneTexture().surface, &frame)));
  size_t drawn = 0;
  for (uint32_t y = 0; y < frame.height; ++y)
    for (uint32_t x = 0; x < frame.width; ++x) drawn += (frame.Pixel(x, y) & 0xFFFFFF) != 0;
  EXPECT_GT(drawn, size_t{frame.width} * frame.height / 50);
}

TEST_F(TabPreviewScene, AfterTheIdleSceneOfACustomCameraADanceLoadsItsOwnModelAgain) {
  paged.page = kPageDance;
  LoadTabPreview(1, 1);
  ASSERT_EQ(GetTabPreviewView().state, kTabPreviewNeutralModel);
  LoadIdlePreview(1);
  EXPECT_EQ(GetSkinMeshSlot(138), nullptr);
  EXPECT_NE(GetSkinMeshSlot(139), nullptr) << "the neutral model beside the camera";
  EXPECT_NE(GetSkinMeshSlot(140), nullptr) << "and the stage";
  LoadTabPreview(1, 1);
  EXPECT_NE(GetSkinMeshSlot(138), nullptr) << "the dance has its model";
  EXPECT_EQ(GetSkinMeshSlot(139), nullptr);
  EXPECT_EQ(GetSkinMeshSlot(140), nullptr);
}

// [SECTION] The face editor's face

class FacePreviewScene : public TabPreviewScene {
 protected:
  // The view draws into a 720 x 406 viewport: the scene textures take that
  // size here, as they have in the program.
  FacePreviewScene() {
    m_renderWidth = 720;
    m_renderHeight = 406;
  }
  void SetUp() override {
    TabPreviewScene::SetUp();
    paged.page = kPageFace;
    for (int i = 0; i < 3; ++i) {
      const PartRecord* from = GetPartRecord(0, kCategories[i], 0);
      ASSERT_NE(from, nullptr);
      std::memcpy(m_parts[i].Data(), from->Data(), part::kRecordBytes);
      m_parts[i].SetInt32At(part::kDataSize, 0);
    }
    ASSERT_EQ(ReadDataFileExact("data/eye/D_000_V.XOJ", m_parts[3].Data(), part::kRecordBytes), S_OK);
    m_parts[3].SetInt32At(part::kDataSize, 0);
  }
  void TearDown() override {
    SetFacePreviewData(nullptr, nullptr);
    TabPreviewScene::TearDown();
  }
  // The names of the containers of the model in the slot.
  static std::vector<std::string> ContainerNames(int slot) {
    std::vector<std::string> names;
    CSkinMesh9* mesh = GetSkinMeshSlot(slot);
    if (!mesh) return names;
    WalkFramesChildrenFirst(mesh->GetFrameRoot(), [&](SkinFrame* f) {
      return WalkContainers(f, [&](SkinMeshContainer* c) {
        names.emplace_back(c->Name ? c->Name : "");
        return true;
      });
    });
    return names;
  }
  static std::vector<float> EyeVertices() {
    std::vector<float> out;
    WalkFramesChildrenFirst(GetSkinMeshSlot(138)->GetFrameRoot(), [&](SkinFrame* f) {
      return WalkContainers(f, [&](SkinMeshContainer* c) {
        if (std::strncmp(c->Name, "m_ey", 4) != 0 || std::strcmp(c->Name, "m_ey_kuro") == 0) return true;
        const d3dx::Mesh* mesh = c->GetMesh();
        const float* v = reinterpret_cast<const float*>(mesh->GetVertexData());
        out.insert(out.end(), v, v + mesh->GetNumVertices() * mesh->GetNumBytesPerVertex() / 4);
        return true;
      });
    });
    return out;
  }
  static constexpr int kCategories[3] = {3, 5, 6};
  PartRecord m_parts[4];
};

TEST_F(FacePreviewScene, TheFacePartsBecomeOneModelInTheItemSlotOnAWhiteGround) {
  LoadTabPreview(0, 1);  // the face page has no catalogue loader
  EXPECT_EQ(GetMeshInstance(138), nullptr);
  LoadFacePreview(7, 0, m_parts);
  const TabPreviewView v = GetTabPreviewView();
  EXPECT_EQ(v.state, kTabPreviewFace);
  EXPECT_EQ(v.item, 7);
  ASSERT_NE(GetSkinMeshSlot(138), nullptr);
  for (int s : {139, 140, 141}) EXPECT_EQ(GetSkinMeshSlot(s), nullptr) << s;
  const std::vector<std::string> names = ContainerNames(138);
  for (const char* name : {"DefaultLib3_eyebrow", "m_mo000_mouth", "m_ey_kuro"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  EXPECT_TRUE(InstanceHasPartType(138, 3));
  EXPECT_STREQ(m_parts[3].TextAt(part::kMaterialName, 128), "m_ey_kuro");
  EXPECT_EQ(v.eye[1], 17.5);
  EXPECT_EQ(v.eye[2], 5.5);
  EXPECT_EQ(v.background[0], 255);

  // The materials came along with the parts, coloured by what they are.
  MeshMaterialBlock* block = GetMeshMaterialBlock(138);
  int coloured = 0;
  for (int i = 0; i < block->EntryCount(); ++i) {
    const MaterialEntry& e = block->entries[i];
    float c[4];
    e.ColourAt(mtl::kTexColourAdjust, c);
    if (e.ByteAt(mtl::kSkinFlags) & 1) {
      EXPECT_FLOAT_EQ(c[1], 0xE8 / 255.0f) << e.MeshName();
      ++coloured;
    } else if (e.ByteAt(mtl::kColourLink) && e.Int32At(mtl::kColourCategory) == 5) {
      EXPECT_FLOAT_EQ(c[0], 0x64 / 255.0f) << e.MeshName();
      ++coloured;
    }
  }
  EXPECT_GT(coloured, 0);

  RegisterThumbnailWindowCallbacks(&m_windows[1]);
  RenderThumbnailWindow();
  // The scene as drawn, before it is composed into the slot's (small) window.
  gfx::Image frame;
  ASSERT_FALSE(gfx::Failed(GetD3DDevice()->ReadSurface(ThumbnailSceneTexture().surface, &frame)));
  gfx::SaveImagePng(frame, fs::current_path() / "face_preview.png");
  size_t white = 0, other = 0;
  for (uint32_t y = 0; y < frame.height; ++y)
    for (uint32_t x = 0; x < frame.width; ++x) ((frame.Pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? white : other)++;
  EXPECT_GT(white, other) << "the white ground around the face";
  EXPECT_GT(other, size_t{frame.width} * frame.height / 50) << "and the face in it";

  ClearTabPreview();
  EXPECT_EQ(GetSkinMeshSlot(138), nullptr);
}

TEST_F(FacePreviewScene, WithoutAnEyeThePartsStayApartAndTheEndOfTheDragFreesThemAll) {
  m_parts[0].Clear();  // no eye to merge into
  LoadFacePreview(0, 0, m_parts);
  EXPECT_EQ(GetSkinMeshSlot(138), nullptr);
  for (int s : {139, 140, 141}) EXPECT_NE(GetSkinMeshSlot(s), nullptr) << s;
  EXPECT_EQ(GetTabPreviewView().state, kTabPreviewEmpty) << "no face was built";
  ClearTabPreview();
  for (int s : {138, 139, 140, 141}) EXPECT_EQ(GetSkinMeshSlot(s), nullptr) << s;

  LoadFacePreview(0, 0, nullptr);
  EXPECT_EQ(GetTabPreviewView().state, kTabPreviewEmpty);
}

TEST_F(FacePreviewScene, TheBlendMovesTheMergedEyeToTheNewExpression) {
  MorphTable table;
  for (int c : kCategories) LoadPartMorphsInto(&table, c, 0);
  auto face = std::make_unique<CharacterRecord>();
  FacePartState state(face.get());
  LoadFacePreview(0, 0, m_parts);
  ASSERT_NE(GetSkinMeshSlot(138), nullptr);
  SetFacePreviewData(&table, face.get());
  // Worn parts 0; the eye goes from expression 0 to 2 at once.
  state.SetPrevious(3, 2);
  state.SetCurrent(3, 2);
  state.SetWeight(3, 1.0f);
  SetFacePreviewBlendTime(0.0);
  UpdateTabPreviewCamera();
  const std::vector<float> atTwo = EyeVertices();
  state.SetPrevious(3, 0);
  state.SetCurrent(3, 0);
  UpdateTabPreviewCamera();
  const std::vector<float> atZero = EyeVertices();
  ASSERT_FALSE(atZero.empty());
  EXPECT_NE(atTwo, atZero);
  state.SetCurrent(3, 2);
  UpdateTabPreviewCamera();
  EXPECT_EQ(EyeVertices(), atTwo) << "full weight shows the current expression alone";
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

// A picture red on its left half and blue on its right, as a file.
fs::path WriteHalvesPicture(const fs::path& folder) {
  gfx::Image picture(64, 64, 0xFF0000FF);
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 32; ++x) picture.SetPixel(x, y, 0xFFFF0000);
  const fs::path file = folder / "screen.png";
  return gfx::SaveImagePng(picture, file) ? file : fs::path();
}

// The projected picture stands on the sample stage's screen the right way
// round in the first frame drawn after a scene build (which unbinds the
// screen's texture), and the screen's own gradient comes back once it goes.
TEST_F(SampleScene, AProjectedPictureStandsOnTheStageScreenInTheFirstFrameAfterASceneBuild) {
  testsupport::TempDir dir;
  const fs::path file = WriteHalvesPicture(dir.Path());
  ASSERT_FALSE(file.empty());
  MarkStageReady();
  LoadStage(0);
  ASSERT_NE(GetMeshInstance(142), nullptr);
  SetCameraF(0, 12, 46, 0, 9, 0, 0, 1, 0, 40);
  SetClearColor(0xFF, 0x30, 0x38, 0x48);
  // Two points on the screen panel, left and right of its middle.
  const auto leftAndRight = [] {
    const gfx::Image frame = PreviewBackBuffer();
    return std::vector<gfx::Color32>{frame.Pixel(130, 60) & 0xFFFFFF, frame.Pixel(230, 60) & 0xFFFFFF};
  };
  RenderPreviewWindow();
  const std::vector<gfx::Color32> gradient = leftAndRight();
  EXPECT_NE(gradient[0], gradient[1]);
  EXPECT_NE(gradient[0], 0xFF0000u);

  ASSERT_EQ(SetStageScreenImage(testsupport::EnginePath(file).c_str()), S_OK);
  host.projection = 1;
  for (int build = 0; build < 2; ++build) {
    PrepareStageScreenTexture();
    RenderPreviewWindow();
    EXPECT_EQ(leftAndRight(), (std::vector<gfx::Color32>{0xFF0000, 0x0000FF})) << "build " << build;
  }
  gfx::SaveImagePng(PreviewBackBuffer(), fs::current_path() / "projected_picture.png");

  ClearStageScreen();
  host.projection = 0;
  PrepareStageScreenTexture();
  RenderPreviewWindow();
  EXPECT_EQ(leftAndRight(), gradient);
  UnloadStage();
}

}  // namespace
}  // namespace korvel

// The scene operations on the sample content, with models loaded into the
// engine's slots: characters built from their records, the stage, its
// preloaded effects, the camera set and the timeline's effect instances.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/character/body_shape.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/graphics/device_holder.h"
#include "engine/graphics/engine_state.h"
#include "engine/limits.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/shadow_view_settings.h"
#include "engine/model/instance/skin_mesh_instance.h"
#include "engine/model/mesh/frames/skin_frame.h"
#include "engine/model/mesh/slots/mesh_slot_loading.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/scene/content_tables.h"
#include "engine/view/lights.h"
#include "fake_preview_host.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/preview/camera_set.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/effect_mesh_cache.h"
#include "korvel/preview/effect_scene.h"
#include "korvel/preview/fixed_camera.h"
#include "korvel/preview/preview_limits.h"
#include "korvel/preview/stage_scene.h"
#include "korvel/scene/expression_blend.h"
#include "platform/d3dx/anim_controller.h"
#include "platform/d3dx/anim_set.h"
#include "platform/os/crit_sec.h"
#include "tests/support/gfx_device.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;

class SceneModels : public testsupport::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    CD3DDeviceHolder::SetDevice(m_device.Get());
    ASSERT_EQ(m_mount.Result(), S_OK);
    ASSERT_EQ(LoadEngineDataTables(), S_OK);
    LoadContentCatalog(m_catalog);
    m_catalogBoxes = m_boxes.Count();  // what the catalogue itself reported
    ASSERT_FALSE(m_catalog.stages.empty());
    host.catalog = &m_catalog;
    ResetCharacterScene();
    ResetFixedCameraState();
    ResetShadowViewSettings();
  }
  void TearDown() override {
    for (int s = 0; s < 256; ++s) {
      DeleteMeshInstance(s);
      FreeSkinMeshSlot(s);
    }
    UnloadCameraSet();
    UnloadStage();
    ResetCharacterScene();
    ClearAllDataTables();
    ResetShadowViewSettings();
    CD3DDeviceHolder::SetDevice(nullptr);
  }
  static void PutDefaultCharacter(int c) {
    CharacterRecord record;
    ResetCharacterRecord(&record);
    CopyCharacterRecordIn(c, &record);
  }
  static void PutMesh(int slot, const char* path = "data/eff/effect_ring_000.x") {
    ASSERT_FALSE(d3dx::Failed(LoadSkinMesh(path, slot, 0))) << path;
    CreateMeshInstance(slot, slot);
  }

  testsupport::TempDir m_emptyApp;
  testsupport::ScopedAppFolder m_app{m_emptyApp.Path()};
  testsupport::ScopedMount m_mount{{testsupport::SampleDataPath().parent_path() / "pacdat" / "sample_content.pac",
                                    testsupport::SampleDataPath().parent_path() / "pacdat" / "characters.pac"}};
  // Boxes shown since the catalogue was loaded.
  size_t Boxes() const { return m_boxes.Count() - m_catalogBoxes; }

  testsupport::MessageBoxScript m_boxes;
  size_t m_catalogBoxes = 0;
  ContentCatalog m_catalog;
  testing::FakePreviewHost host;
};

// [SECTION] Characters

TEST_F(SceneModels, ARecordWithoutBodyDataGetsTheDefaultBodyAndEndsWithItsMarkerBytes) {
  PutDefaultCharacter(1);
  StoreCharacterPosition(1, -12, 0, -4);
  ASSERT_TRUE(LoadCharacterEditData(1));
  const CharacterRecord* r = GetCharacterSlot(1);
  EXPECT_EQ(r->ByteAt(chr::kSkinToneBytes), 0);
  EXPECT_EQ(r->ByteAt(chr::kSkinToneBytes + 1), 48);
  EXPECT_EQ(r->ByteAt(chr::kSkinToneBytes + 2), 63);
  const struct {
    int slider, value;
  } sliders[] = {{0, 50}, {3, 33}, {4, 60}, {10, 33}, {11, 20}, {15, 50}};
  for (const auto& s : sliders) EXPECT_EQ(GetSliderValue(1, s.slider), s.value) << s.slider;
  int red = 0, green = 0, blue = 0;
  GetPartColor(1, 0, &red, &green, &blue);
  EXPECT_EQ(green, 232);

  // The model stands in its slots at the table's place, with the catalogue's
  // expressions and its tab enabled.
  ASSERT_NE(GetMeshInstance(46), nullptr);
  EXPECT_GT(GetCharacterEndSlot(1), 46);
  float offset[3];
  GetInstanceOffset(46, offset);
  EXPECT_EQ(offset[0], -12.0f);
  EXPECT_EQ(offset[2], -4.0f);
  EXPECT_NE(GetInstanceMeshLock(46), nullptr);
  EXPECT_EQ(host.calls.front(), "tab 1 1");
  const FaceRecord& face = m_catalog.faces[3];
  ASSERT_LT(face.number, 20);
  EXPECT_EQ(GetExpressionSlot(1, face.number).Parameter(4), face.expression[4]);
  EXPECT_EQ(Boxes(), 0u) << "a complete default character needs no report: " << m_boxes.Last().TextUtf8();

  UnloadCharacter(1);
  EXPECT_EQ(GetMeshInstance(46), nullptr);
  EXPECT_EQ(GetSkinMeshSlot(46), nullptr);
  EXPECT_EQ(host.calls.back(), "tab 1 0");
  EXPECT_EQ(host.calls[host.calls.size() - 2], "slot 1 0");
}

TEST_F(SceneModels, ARecordWithBodyDataKeepsItsSliders) {
  PutDefaultCharacter(0);
  GetCharacterSlot(0)->SetByteAt(chr::kSkinToneBytes + 2, 1);
  SetSliderValue(0, 4, 7);
  ASSERT_TRUE(LoadCharacterEditData(0));
  EXPECT_EQ(GetSliderValue(0, 4), 7);
  EXPECT_EQ(GetCharacterSlot(0)->ByteAt(chr::kSkinToneBytes + 1), 0);
}

// The global scale is the loaded character's own: one whose frame scales name
// no "DanceBiped_GlobalSRT" (an older record converted with a zero table) has
// none, not the scale of the character the slot held before.
TEST_F(SceneModels, TheGlobalScaleIsTheLoadedCharactersOwnOrNone) {
  PutDefaultCharacter(0);
  GetCharacterSlot(0)->SetByteAt(chr::kSkinToneBytes + 2, 1);  // carries its own body
  ResetFrameScales(0);
  SetFrameScale(0, 0, 1.25f, 1.5f, 1.25f);
  ASSERT_TRUE(LoadCharacterEditData(0));
  d3dx::Vector3 scale{};
  GetCharacterGlobalScale(&scale, 0);
  EXPECT_EQ(scale.y, 1.5f);

  UnloadCharacter(0);
  PutDefaultCharacter(0);  // a zero frame-scale table
  GetCharacterSlot(0)->SetByteAt(chr::kSkinToneBytes + 2, 1);
  ASSERT_TRUE(LoadCharacterEditData(0));
  GetCharacterGlobalScale(&scale, 0);
  EXPECT_EQ(scale.x, 1.0f);
  EXPECT_EQ(scale.y, 1.0f);
  EXPECT_EQ(scale.z, 1.0f);
}

TEST_F(SceneModels, AMissingCostumePartIsReplacedByTheDefaultAndReported) {
  PutDefaultCharacter(0);
  GetCharacterSlot(0)->SetInt32At(chr::kCostume, 654);  // an inner top the database lacks
  ASSERT_TRUE(LoadCharacterEditData(0));
  ASSERT_EQ(Boxes(), 1u);
  EXPECT_EQ(m_boxes.Last().TextUtf8(),
            "衣装エディットデータで使用されているパーツに不足があります。\n不足分にデフォルトのパーツが適応されました");
  EXPECT_EQ(m_boxes.Last().TitleUtf8(), "Tevora -コルヴェル-");
}

// A host that, when the character's tab is switched, asks from another
// thread (playback's) whether the frame and scene locks are free.
class LockProbeHost : public testing::FakePreviewHost {
 public:
  CCritSec* SceneLock() override { return &scene; }
  CCritSec* FrameLock() override { return &frame; }
  void SetTabImage(int character, int32_t flag) override {
    std::thread playback([&] {
      const bool frameFree = frame.TryLock();
      if (frameFree) frame.Unlock();
      const bool sceneFree = scene.TryLock();
      if (sceneFree) scene.Unlock();
      probes.push_back(std::string(frameFree ? "frame free" : "frame held") + (sceneFree ? ", scene free" : ", scene held"));
    });
    playback.join();
  }
  CCritSec frame{"frame"}, scene{"scene"};
  std::vector<std::string> probes;
};

TEST_F(SceneModels, PlaybackCannotPoseACharacterWhileItIsBuiltOrTakenOut) {
  LockProbeHost probe;  // replaces the fixture's host
  probe.catalog = &m_catalog;
  PutDefaultCharacter(2);
  ASSERT_TRUE(LoadCharacterEditData(2));
  UnloadCharacter(2);
  // The tab is enabled inside the load and disabled after the unload.
  EXPECT_EQ(probe.probes, (std::vector<std::string>{"frame held, scene held", "frame free, scene free"}));
  SetPreviewHost(&host);
}

TEST_F(SceneModels, AnInitialPositionPresetMovesEveryLoadedBody) {
  PutMesh(46);
  InitialPositionRecord preset{};
  const float p[9] = {1, 0, 1, -12, 0, -4, 12, 0, -4};
  std::memcpy(preset.positions, p, sizeof p);
  m_catalog.initialPositions.push_back(preset);
  ApplyInitialPositionPreset(static_cast<int>(m_catalog.initialPositions.size()) - 1);
  float offset[3];
  GetInstanceOffset(46, offset);
  EXPECT_EQ(offset[0], -12.0f);
  EXPECT_EQ(offset[2], -4.0f);
}

// [SECTION] Stage

TEST_F(SceneModels, AStageNumberNoRecordHasLoadsTheFirstStageWithItsLightsAndFocus) {
  LoadStage(0);
  EXPECT_EQ(GetSkinMeshSlot(142), nullptr) << "nothing before the stage is ready";
  MarkStageReady();
  const struct {
    int stage;
    float focus;
  } cases[] = {{0, 2.0f}, {3, 1.4f}, {4, 1.4f}, {77, 2.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    host.calls.clear();
    LoadStage(c.stage);
    ASSERT_NE(GetMeshInstance(142), nullptr);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"stage tab 0"}));
    EXPECT_EQ(IsInstanceVisible(142), 1);
    EXPECT_EQ(IsInstanceAnimationPlaying(142), 0);
    EXPECT_FLOAT_EQ(GetDepthOfFieldBase(), c.focus);
  }
  const StageRecord& s = m_catalog.stages.front();
  gfx::Light light;
  GetLightRecord(0, &light);
  const float length = std::sqrt(s.light0[0] * s.light0[0] + s.light0[1] * s.light0[1] + s.light0[2] * s.light0[2]);
  EXPECT_NEAR(light.direction.y, s.light0[1] / length, 1e-5);
  EXPECT_EQ(light.type, 3u);
  EXPECT_EQ(GetShadowViewSettings().characterLightDistance, s.lightingB2);
  EXPECT_EQ(GetShadowViewSettings().objectWadj, s.lightingA0);

  UnloadStage();
  EXPECT_EQ(GetSkinMeshSlot(142), nullptr);
  EXPECT_EQ(IsStageReady(), 0);
}

TEST_F(SceneModels, PreloadedEffectsTakeOnlyTheThreeStageEffectSlots) {
  PutMesh(0);
  PutMesh(171);
  EffectRecord e = m_catalog.effects.front();
  m_catalog.effects.clear();
  const struct {
    int32_t stageKind, mesh;
  } effects[] = {{6, 1}, {6, 3}, {5, 2}, {6, 0}, {6, 4}, {6, -167}, {6, 13}, {6, 89}};
  for (const auto& x : effects) {
    e.stageKind = x.stageKind;
    e.preloadedMesh = x.mesh;
    m_catalog.effects.push_back(e);
  }
  CSkinMesh9* character = GetSkinMeshSlot(0);
  CSkinMesh9* timeline = GetSkinMeshSlot(171);
  PreloadStageEffects(8);  // stages 6..9 share kind 6
  EXPECT_NE(GetMeshInstance(168), nullptr);
  EXPECT_EQ(GetMeshInstance(169), nullptr) << "kind 5 is another stage's";
  EXPECT_NE(GetMeshInstance(170), nullptr);
  EXPECT_EQ(IsInstanceVisible(168), 0);
  EXPECT_EQ(GetSkinMeshSlot(0), character) << "a mesh number of -167 must not reach character slot 0";
  EXPECT_EQ(GetSkinMeshSlot(171), timeline) << "mesh 4 must not replace timeline effect 0";
  EXPECT_EQ(GetSkinMeshSlot(180), nullptr);
  EXPECT_EQ(GetSkinMeshSlot(256 - 1), nullptr);
}

// [SECTION] Camera set

class CameraSetModels : public SceneModels {
 protected:
  void SetUp() override {
    SceneModels::SetUp();
    // The stage model stands in for the camera models: its frames are known.
    const fs::path stage = testsupport::SampleDataPath() / "stage";
    fs::create_directories(m_emptyApp.Path() / "data" / "camera");
    for (const char* name : {"Camera_St01.x", "Camera_St01_AC.x"})
      fs::copy_file(stage / "stage_000.x", m_emptyApp.Path() / "data" / "camera" / name);
    os::ClearDataPathCache();
  }
};

TEST_F(CameraSetModels, UnloadingTheCameraSetFreesOnlyTheCameraSlotHoweverManyItemsTheCatalogueHas) {
  CameraItemRecord item = m_catalog.cameraItems.front();
  for (int i = 0; i < 30; ++i) m_catalog.cameraItems.push_back(item);  // more items than slots up to 168
  LoadStageCameraSet();
  ASSERT_EQ(IsSceneCameraActive(), 1);
  ASSERT_NE(GetMeshInstance(147), nullptr);
  PutMesh(148);
  PutMesh(168);
  PutMesh(171);
  UnloadCameraSet();
  EXPECT_EQ(IsSceneCameraActive(), 0);
  EXPECT_EQ(GetMeshInstance(147), nullptr);
  EXPECT_EQ(GetSkinMeshSlot(147), nullptr);
  for (int slot : {148, 168, 171}) EXPECT_NE(GetMeshInstance(slot), nullptr) << slot;
}

TEST_F(CameraSetModels, AMotionThatCannotLoadKeepsItsPlaceAndTheFirstThatLoadsGoesOnTrackZero) {
  // The stage's set 0 gets three items: a motion that is not there, then the
  // sample's moving and plain camera motions.
  const CameraItemRecord* moving = nullptr;
  const CameraItemRecord* plain = nullptr;
  for (const CameraItemRecord& item : m_catalog.cameraItems) {
    if (item.cameraSet == 0 && !moving) moving = &item;
    if (item.cameraSet == kPlainCameraSetBase && !plain) plain = &item;
  }
  ASSERT_TRUE(moving && plain);
  std::vector<CameraItemRecord> items = {*moving, *moving, *plain};
  std::snprintf(items[0].animationSet, sizeof items[0].animationSet, "data/camera/no_such_motion.anm");
  items[2].cameraSet = 0;
  m_catalog.cameraItems = items;
  LoadStageCameraSet();
  ASSERT_EQ(IsSceneCameraActive(), 1);
  d3dx::AnimationController* controller = GetMeshInstance(147)->GetController();
  ASSERT_NE(controller, nullptr);
  ASSERT_EQ(controller->GetNumAnimationSets(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    d3dx::KeyframedAnimationSet* set = nullptr;
    ASSERT_FALSE(d3dx::Failed(controller->GetAnimationSet(i, &set)));
    EXPECT_STREQ(set->GetName(), items[i].animationSet) << "set " << i << " at its own index";
    set->Release();
  }
  d3dx::KeyframedAnimationSet* track = nullptr;
  ASSERT_FALSE(d3dx::Failed(controller->GetTrackAnimationSet(0, &track)));
  EXPECT_STREQ(track->GetName(), items[1].animationSet) << "the first motion that loaded plays";
  track->Release();
}

TEST_F(CameraSetModels, WithoutItsCameraFileTheSetStaysInactive) {
  // Set 7 ("Camera_St08") has its plain model here but no moving one, in
  // this folder or in the sample packages.
  m_catalog.stages.front().cameraSet = 7;
  fs::copy_file(m_emptyApp.Path() / "data" / "camera" / "Camera_St01.x",
                m_emptyApp.Path() / "data" / "camera" / "Camera_St08.x");
  os::ClearDataPathCache();
  LoadStageCameraSet();
  EXPECT_EQ(IsSceneCameraActive(), 0);
  EXPECT_EQ(GetSkinMeshSlot(147), nullptr);
}

TEST_F(CameraSetModels, ACameraOnTheCameraModelTakesItsFramesAndATrackedBoneItsWorldPosition) {
  LoadStageCameraSet();
  ASSERT_EQ(IsSceneCameraActive(), 1);
  SkinFrame* root = GetInstanceFrameRoot(147);
  ASSERT_NE(root, nullptr);
  CameraBlock block{};
  block.number = 3;
  block.eyeMode = kCameraMotionFrame;
  block.targetMode = kCameraMotionFrame;
  std::strcpy(block.eyeFrame, root->Name);
  std::strcpy(block.targetFrame, "missing");
  block.fixedTarget[1] = 9;
  SetCameraTableEntry(3, block);
  d3dx::MatrixTranslation(&root->TransformationMatrix, 4, 5, 6);

  CameraTrackItem item;
  item.cameraNumber = 3;
  host.cameraTracks = {item};
  SelectCameraItem(0);
  UpdateTrackingCamera();
  // The target frame is missing: P is the fixed target and O = T = the
  // fixed target, which the eye frame's translation takes on.
  EXPECT_EQ(GetFixedCamera().eye[0], 4.0);
  EXPECT_EQ(GetFixedCamera().eye[1], 5.0 + 9.0);
  EXPECT_EQ(GetFixedCamera().target[1], 9.0);

  // Character 1 stands in slot 46 with a model that has no biped bones: the
  // bone is missing, P stays 0 and O = T.
  PutMesh(46);
  host.cameraTracks[0].trackingFlags = 0x20000;
  host.cameraTracks[0].boneKind = 2;
  UpdateTrackingCamera();
  EXPECT_EQ(GetFixedCamera().target[1], 0.0);
  EXPECT_EQ(GetFixedCamera().eye[1], 5.0 + 9.0);

  // Character 0 with its biped: the hip is tracked at floor height.
  PutDefaultCharacter(0);
  ASSERT_TRUE(LoadCharacterEditData(0));
  auto* hip = static_cast<SkinFrame*>(d3dx::FrameFind(GetInstanceFrameRoot(0), "DanceBiped_Hip"));
  ASSERT_NE(hip, nullptr);
  d3dx::MatrixTranslation(&hip->CombinedTransformationMatrix, 1.5f, 8, -2);
  host.cameraTracks[0].trackingFlags = 0x10000 | kTrackEyeFollows;
  host.cameraTracks[0].boneKind = 5;
  UpdateTrackingCamera();
  EXPECT_EQ(GetFixedCamera().target[0], 1.5);
  EXPECT_EQ(GetFixedCamera().target[1], 0.0);
  EXPECT_EQ(GetFixedCamera().target[2], -2.0);
  // With the eye following, O = P - T: the eye frame moves by it.
  EXPECT_EQ(GetFixedCamera().eye[0], 4.0 + 1.5);
  EXPECT_EQ(GetFixedCamera().eye[1], 5.0 + 0.0 - 9.0);
}

// [SECTION] Timeline effects

TEST_F(SceneModels, AnEffectLoadsHiddenAndPausedWithTheUpdateFlagRestored) {
  const char* path = m_catalog.effects.front().meshPath;
  host.update = 1;
  EXPECT_TRUE(LoadEffectInstance(path, 2, 0, 1));
  EXPECT_EQ(IsEffectInstanceLoaded(2), 1);
  ASSERT_NE(GetMeshInstance(173), nullptr);
  EXPECT_EQ(IsInstanceVisible(173), 0);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"update 0", "update 1"}));
  StartEffect(2);
  EXPECT_EQ(IsInstanceVisible(173), 1);
  SetEffectVisible(2, 0);
  EXPECT_EQ(IsInstanceVisible(173), 0);

  // A preloaded mesh number outside 1..3 is not a slot: the effect loads its own mesh.
  EXPECT_TRUE(LoadEffectInstance(path, 3, 7, 0));
  EXPECT_NE(GetSkinMeshSlot(174), nullptr);
  EXPECT_FALSE(LoadEffectInstance(path, 10, 0, 0));

  UnloadEffectInstance(2);
  EXPECT_EQ(GetMeshInstance(173), nullptr);
  EXPECT_EQ(IsEffectInstanceLoaded(2), 0);
}

TEST_F(SceneModels, AnEffectOnAPreloadedMeshSharesTheStagesMesh) {
  LoadEffectMesh(m_catalog.effects.front().meshPath, 169);
  ASSERT_NE(GetSkinMeshSlot(169), nullptr);
  EXPECT_TRUE(LoadEffectInstance(nullptr, 0, 2, 0));
  EXPECT_NE(GetMeshInstance(171), nullptr);
  EXPECT_EQ(GetSkinMeshSlot(171), nullptr) << "no mesh of its own";
  // The instance has no mesh of its own, yet unloading every effect takes it
  // out of the scene too; the stage's mesh stays.
  UnloadAllEffects();
  EXPECT_EQ(GetMeshInstance(171), nullptr);
  EXPECT_EQ(IsEffectInstanceLoaded(0), 0);
  EXPECT_NE(GetMeshInstance(169), nullptr);
  UnloadEffectMeshes();
  EXPECT_EQ(GetMeshInstance(169), nullptr);
}

TEST_F(SceneModels, ALoopingEffectOfACachedMeshIsAnInstanceOfItAndTheCacheOutlivesTheScenesEffects) {
  const std::string path = m_catalog.effects.front().meshPath;
  EXPECT_EQ(KeepEffectMeshes({path, "", path, "data/effect/missing.x"}), 1);
  const int cached = CachedEffectMeshSlot(path.c_str());
  ASSERT_EQ(cached, kCachedMeshSlotFirst);
  EXPECT_EQ(CachedEffectMeshSlot("data/effect/missing.x"), -1);
  EXPECT_EQ(GetSkinMeshSlot(kCachedMeshSlotFirst + 1), nullptr) << "a mesh that does not load is not kept";

  // Two looping effects share the cached mesh; one that plays once loads its own.
  for (int i : {0, 1}) {
    EXPECT_TRUE(LoadEffectInstance(path.c_str(), i, 0, 1));
    ASSERT_NE(GetMeshInstance(171 + i), nullptr);
    EXPECT_EQ(GetMeshInstance(171 + i)->MeshSlot, cached);
    EXPECT_EQ(GetSkinMeshSlot(171 + i), nullptr) << "no mesh of its own";
  }
  EXPECT_TRUE(LoadEffectInstance(path.c_str(), 2, 0, 0));
  EXPECT_NE(GetSkinMeshSlot(173), nullptr);
  StartEffect(0);
  EXPECT_EQ(IsInstanceVisible(171), 1);

  // A scene build unloads every effect; the cached mesh stays for the next.
  UnloadAllEffects();
  EXPECT_EQ(GetMeshInstance(171), nullptr);
  EXPECT_NE(GetSkinMeshSlot(cached), nullptr);
  EXPECT_TRUE(LoadEffectInstance(path.c_str(), 0, 0, 1));

  // A mesh the tracks no longer use goes, and the instance over it first.
  EXPECT_EQ(KeepEffectMeshes({}), 0);
  EXPECT_EQ(GetMeshInstance(171), nullptr);
  EXPECT_EQ(GetSkinMeshSlot(cached), nullptr);
  EXPECT_EQ(CachedEffectMeshSlot(path.c_str()), -1);
  UnloadAllEffects();
}

TEST_F(SceneModels, AnEffectLoadAskedForWhileAnotherThreadLoadsIsCarriedOutAfterIt) {
  LoadEffectMesh(m_catalog.effects.front().meshPath, 168);
  bool otherLoaded = false;
  {
    // This thread is in the middle of a load of its own (it holds the scene lock).
    CCritSecLock scene(&SceneLock);
    std::thread playback([&] { otherLoaded = LoadEffectInstance(nullptr, 5, 1, 0); });
    EXPECT_TRUE(LoadEffectInstance(nullptr, 4, 1, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(IsEffectInstanceLoaded(5), 0) << "waits for the scene lock";
    scene.Unlock();
    playback.join();
  }
  EXPECT_TRUE(otherLoaded) << "the second load is not dropped";
  EXPECT_EQ(IsEffectInstanceLoaded(4), 1);
  EXPECT_EQ(IsEffectInstanceLoaded(5), 1);
}

}  // namespace
}  // namespace korvel

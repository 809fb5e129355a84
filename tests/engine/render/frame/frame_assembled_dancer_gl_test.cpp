// The default sample character assembled from its parts (one body mesh and
// one instance), mid-dance on the sample stage, through the whole frame
// renderer with bone physics on: the ponytail swings on the worker threads,
// the face's per-frame cross-fade runs inside the frame, and the picture is
// the posed scene as the reference path draws it. The picture is written
// beside the test binary for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/character/body_shape.h"
#include "engine/character/character_database.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/character/wearing_rules.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slot_loading.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/parts/character_assembly.h"
#include "engine/model/parts/face_part_state.h"
#include "engine/model/physics/bone_physics.h"
#include "engine/package/data_file.h"
#include "engine/view/camera.h"
#include "engine/view/lights.h"
#include "platform/os/paths.h"
#include "tests/engine/render/frame/frame_fixture.h"
#include "tests/engine/render/frame/reference_picture.h"
#include "tests/engine/render/frame/sample_dancers.h"
#include "tests/support/image_compare.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"

namespace {

constexpr int kW = 360, kH = 203;
constexpr int kBody = 0;
constexpr int kStageSlot = 40;
constexpr double kFrameStep = 1.0 / 30;
// Seconds into the dance's motion where the physics starts at rest: its fifth
// beat, two seconds in on the editor's clock, which the characters' slower
// clock reaches sooner.
constexpr double kStart = 1.58;
constexpr int kFrames = 8;      // frames rendered from there (mid-dance at their end)
constexpr gfx::Color32 kBackground = 0xFF303848;

// The dance as the body's one set, cloned into its instance.
bool PutDanceOnBody(std::string* error) {
  char* image = nullptr;
  std::uint32_t size = 0;
  if (LoadDataFile("data/mot/dance_001.anm", &image, &size) != 0) {
    *error = "cannot read the dance";
    return false;
  }
  CreateMeshAnimationController(kBody, 256, 4, 2, 0);
  float displacement[9] = {}, length = 0;
  d3dx::KeyframedAnimationSet* set = MeshLoadAnimetionSetInMemory(kBody, image, size, "dance", displacement, &length);
  FreeDataFile(&image);
  if (!set) {
    *error = "cannot build the dance";
    return false;
  }
  MeshSetupAnimationSets(kBody, 1, &set);
  // The instance was made before the body had a controller: it clones the
  // new one (with the dance's outputs) and takes the dance as its set 0.
  if (!GetMeshInstance(kBody)->InitController()) {
    set->Release();
    *error = "no controller for the body";
    return false;
  }
  InstanceSetupAnimetionSets(kBody, 1, &set);
  set->Release();
  SetInstanceAnimationSet(kBody, 0);
  PlayInstanceAnimation(kBody);
  return true;
}

uint32_t Covered(const gfx::Image& image) {
  uint32_t n = 0;
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x) {
      const gfx::Color32 c = image.Pixel(x, y);
      for (int shift : {0, 8, 16})
        if (std::abs(int((c >> shift) & 0xFF) - int((kBackground >> shift) & 0xFF)) > 24) {
          ++n;
          break;
        }
    }
  return n;
}

class AssembledDancerFrame : public frametest::FrameEngineTest {
 protected:
  void SetUp() override {
    FrameEngineTest::SetUp();
    os::SetAppFolderForTesting(testsupport::SampleDataPath().parent_path());
    os::ClearDataPathCache();
    ASSERT_EQ(m_mount.Result(), S_OK);
    SetClearColor(0xFF, 0x30, 0x38, 0x48);
    SetRenderSize(kW, kH);
    SetBackBufferSize(kW, kH);
    SetShadowMapWidth(1024);
    SetShadowMapHeight(1024);
    ASSERT_TRUE(Start());
    m_main.Resize(kW, kH);
    SetViewRenderCallback(0, &m_main, nullptr);
    ASSERT_EQ(LoadEngineDataTables(), S_OK);
    CharacterRecord record;
    ResetCharacterRecord(&record);
    CopyCharacterRecordIn(0, &record);
  }
  void TearDown() override {
    DeleteMeshInstance(kBody);
    FreeSkinMeshSlot(kBody);
    DeleteMeshInstance(kStageSlot);
    FreeSkinMeshSlot(kStageSlot);
    ClearAllDataTables();
    SetFixedTimeStep(0.0);
    FrameEngineTest::TearDown();
  }

  testsupport::ScopedMount m_mount{{testsupport::SampleDataPath().parent_path() / "pacdat" / "sample_content.pac",
                                    testsupport::SampleDataPath().parent_path() / "pacdat" / "characters.pac"}};
};

}  // namespace

TEST_F(AssembledDancerFrame, the_assembled_dancer_swings_its_ponytail_mid_dance_and_draws_as_the_posed_scene) {
  ASSERT_TRUE(AllocEffectBuffers(1));
  ASSERT_GT(LoadCharacterParts(0, kBody, 0), kBody + 5);
  ASSERT_NE(GetMeshInstance(kBody), nullptr);
  ASSERT_TRUE(GetMeshInstance(kBody)->HasPhysics);
  std::string error;
  ASSERT_TRUE(PutDanceOnBody(&error)) << error;
  SetInstanceVisible(kBody, 1);
  ASSERT_TRUE(LoadSampleStage(kStageSlot, &error)) << error;
  AllocAllDropShadowMaps();
  PlaceSampleCamera();
  SetEnginePhysicsFlag(1);
  SetFixedTimeStep(kFrameStep);

  GetSkinMeshSlot(kBody)->AdvanceAndPose(0, nullptr);
  const d3dx::Vector3 bindHand = GetSkinMeshSlot(kBody)->GetFrameWorldPosition("DanceBiped_RightHand");
  // The editor's stop: the dance at its start point and the physics at rest there.
  InstanceSetAnimetionOffs(kBody, kStart);
  Render();
  const d3dx::Vector3 dancingHand = GetSkinMeshSlot(kBody)->GetFrameWorldPosition("DanceBiped_RightHand");
  const d3dx::Vector3 handMove = dancingHand - bindHand;
  EXPECT_GT(d3dx::Vec3Length(&handMove), 1.0f) << "the dance poses the body";
  SkinFrame* root = GetSkinMeshSlot(kBody)->GetFrameRoot();
  ApplyPhysicsRestPose(root);
  ResetPhysicsState(root);
  auto* hair = static_cast<SkinFrame*>(d3dx::FrameFind(root, "Hair_Back1"));
  ASSERT_NE(hair, nullptr);
  const d3dx::Matrix rest = hair->PhysicsLocal();

  // An expression switch starts with the frames.
  FacePartState face(GetCharacterSlot(0));
  face.SetPrevious(3, 0);
  face.SetCurrent(3, 2);
  face.SetWeight(3, 0.0f);

  for (int i = 0; i < kFrames; ++i) Render();
  const gfx::Image frame = Read(Output().surface);
  gfx::SaveImagePng(frame, std::filesystem::current_path() / "assembled_dancer.png");

  EXPECT_FALSE(hair->PhysicsLocal() == rest) << "the ponytail swung under the dance";
  EXPECT_EQ(face.Previous(3), 2) << "the cross-fade ran frame by frame";
  EXPECT_GT(Covered(frame), uint32_t(kW * kH / 6)) << "the dancer and the stage fill the picture";

  // The same posed scene through the plain passes.
  const gfx::Image golden = DrawReferencePicture(kW, kH);
  gfx::SaveImagePng(golden, std::filesystem::current_path() / "assembled_dancer_golden.png");
  EXPECT_TRUE(testsupport::ImagesMatch(golden, frame, 1));
}

TEST_F(AssembledDancerFrame, the_assembled_face_shows_its_irises_over_the_eye_whites) {
  ASSERT_TRUE(AllocEffectBuffers(1));
  SetPartColor(0, 3, 56, 107, 217);  // the sample dancer's blue eyes
  ASSERT_GT(LoadCharacterParts(0, kBody, 0), kBody + 5);
  SetInstanceVisible(kBody, 1);
  CSkinMesh9* body = GetSkinMeshSlot(kBody);
  body->AdvanceAndPose(0, nullptr);
  // Close on the eyes, which sit just above the head bone.
  const d3dx::Vector3 head = body->GetFrameWorldPosition("DanceBiped_Head");
  const float eyes = head.y + 0.9f;
  SetCameraF(head.x, eyes, head.z + 12, head.x, eyes, head.z, 0, 1, 0, 12);
  SetDirectionalLight(0, 1.2f, 0.6f, 1.0f);
  SetDirectionalLight(1, -1, 0.5f, 1);
  Render();
  const gfx::Image face = Read(Output().surface);
  gfx::SaveImagePng(face, std::filesystem::current_path() / "assembled_face.png");
  // The sample's irises are blue; nothing else on the face or the hair is.
  uint32_t iris = 0;
  for (uint32_t y = 0; y < face.height; ++y)
    for (uint32_t x = 0; x < face.width; ++x) {
      const gfx::Color32 c = face.Pixel(x, y);
      const int r = int((c >> 16) & 0xFF), b = int(c & 0xFF);
      if (b > 128 && b > r + 60) ++iris;
    }
  EXPECT_GT(iris, uint32_t(kW * kH / 100)) << "blue iris pixels";
}

// The hair takes the colour chosen for it: the colour link writes the chosen
// colour over the part's tone, and the lit side of the hair reads back as that
// colour (a tone of the part's own colour under it drew a chosen 253, 235, 63
// as about 91, 47, 8).
TEST_F(AssembledDancerFrame, the_hair_draws_in_the_colour_chosen_for_it) {
  ASSERT_TRUE(AllocEffectBuffers(1));
  struct Chosen {
    int r, g, b;
  };
  for (const Chosen c : {Chosen{253, 235, 63}, Chosen{70, 150, 230}, Chosen{200, 60, 90}}) {
    for (int type = 8; type <= 11; ++type) SetPartColor(0, type, c.r, c.g, c.b);
    ASSERT_GT(LoadCharacterParts(0, kBody, 0), kBody + 5);
    SetInstanceVisible(kBody, 1);
    CSkinMesh9* body = GetSkinMeshSlot(kBody);
    body->AdvanceAndPose(0, nullptr);
    // The top of the head from the front, lit from the front.
    const d3dx::Vector3 head = body->GetFrameWorldPosition("DanceBiped_Head");
    const float top = head.y + 1.6f;
    SetCameraF(head.x, top + 2, head.z + 14, head.x, top, head.z, 0, 1, 0, 12);
    SetDirectionalLight(0, 0.3f, 0.6f, 1.0f);
    SetDirectionalLight(1, -1, 0.5f, 1);
    Render();
    const gfx::Image picture = Read(Output().surface);
    gfx::SaveImagePng(picture, std::filesystem::current_path() / ("hair_" + std::to_string(c.r) + ".png"));
    uint32_t close = 0;
    for (uint32_t y = 0; y < picture.height; ++y)
      for (uint32_t x = 0; x < picture.width; ++x) {
        const gfx::Color32 p = picture.Pixel(x, y);
        const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
        if (std::abs(r - c.r) <= 30 && std::abs(g - c.g) <= 30 && std::abs(b - c.b) <= 30) ++close;
      }
    const gfx::Color32 crown = picture.Pixel(kW / 2, kH / 6);
    EXPECT_GT(close, uint32_t(kW * kH / 20)) << "hair pixels within 30 of " << c.r << ", " << c.g << ", " << c.b
                                            << "; the crown reads " << ((crown >> 16) & 0xFF) << ", "
                                            << ((crown >> 8) & 0xFF) << ", " << (crown & 0xFF);
    DeleteMeshInstance(kBody);
    FreeSkinMeshSlot(kBody);
  }
}

// The three listed presets, each in the default costume it owns, assembled
// from their parts: every one loads and merges whole, and side by side the
// three pictures differ in most of the dancer (hair, colours, outfit), so a
// user tells them apart at a glance. The pictures are left for a look.
TEST_F(AssembledDancerFrame, the_three_sample_presets_assemble_and_look_unlike_each_other) {
  ASSERT_TRUE(AllocEffectBuffers(1));
  std::vector<gfx::Image> pictures;
  for (int preset : {1, 2, 4}) {
    SCOPED_TRACE(preset);
    ASSERT_GE(LoadPresetCharacter(0, preset), 0);
    LoadPresetCostume(0, preset);
    ASSERT_GT(LoadCharacterParts(0, kBody, 0), kBody + 5);
    ASSERT_NE(GetMeshInstance(kBody), nullptr);
    SetInstanceVisible(kBody, 1);
    GetSkinMeshSlot(kBody)->AdvanceAndPose(0, nullptr);
    SetCameraF(0, 9.5f, 24, 0, 9.5f, 0, 0, 1, 0, 45);
    SetDirectionalLight(0, 1.2f, 0.6f, 1.0f);
    SetDirectionalLight(1, -1, 0.5f, 1);
    Render();
    pictures.push_back(Read(Output().surface));
    gfx::SaveImagePng(pictures.back(), std::filesystem::current_path() / ("sample_preset_" + std::to_string(preset) + ".png"));
    EXPECT_GT(Covered(pictures.back()), uint32_t(kW * kH / 25)) << "the dancer stands in the picture";
    DeleteMeshInstance(kBody);
    FreeSkinMeshSlot(kBody);
  }
  for (size_t a = 0; a < pictures.size(); ++a)
    for (size_t b = a + 1; b < pictures.size(); ++b) {
      const testsupport::ImageDiff d = testsupport::CompareImages(pictures[a], pictures[b], 40, true);
      EXPECT_GT(d.differingPixels, std::min(Covered(pictures[a]), Covered(pictures[b])) / 3) << a << " and " << b;
    }
}

// The sample dancer through the engine's own path on the GPU: loaded into a
// mesh slot with its material list, a dance and the idle motion registered on
// it from their DXANM files, posed by the controller and drawn through the
// main effect at three moments of the dance, and idling through the face
// preview's camera. The pictures are written beside the test for people to
// look at; the test checks that the dancer fills the frame in its colours
// and that the poses differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/character/mesh_materials.h"
#include "engine/graphics/device_holder.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/part_texture_table.h"
#include "engine/graphics/renderer_state.h"
#include "engine/model/mesh_slot_loading.h"
#include "engine/model/mesh_slots.h"
#include "engine/model/skin_mesh.h"
#include "engine/package/data_file.h"
#include "engine/scene/camera.h"
#include "platform/gfx/image.h"
#include "tests/support/gfx_device.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"

namespace {

constexpr int kSlot = 12;
constexpr std::uint32_t kWidth = 320, kHeight = 480;
constexpr std::uint32_t kBackground = 0xFF303848;

class SampleDancerOnGpu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_device.Ok()) << "no headless gfx device (EGL surfaceless / GL 4.5)";
    CD3DDeviceHolder::SetDevice(m_device.Get());
    ResetRendererState();
    SetDepthMake(true);  // the opaque pass
    ASSERT_EQ(LoadMainEffectFile(kEffectFileShaderModel2), 0);
    ASSERT_TRUE(CreatePixelTexture());
    MainEffect::SetTechnique(kTechT0);
  }
  void TearDown() override {
    FreeSkinMeshSlot(kSlot);
    ResetMeshMaterials(kSlot);
    ReleaseAllPartTextures();
    MainEffect::Release();
    ResetRendererState();
    CD3DDeviceHolder::SetDevice(nullptr);
  }

  // The dance posed `seconds` after its start, seen from `eye`.
  gfx::Image Picture(CSkinMesh9& mesh, double seconds, d3dx::Vector3 eye, d3dx::Vector3 target) {
    SetCameraF(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0, 1, 0, 40);
    CameraState camera{};
    GetCameraState(&camera);
    d3dx::Matrix world, projection;
    d3dx::MatrixIdentity(&world);
    d3dx::MatrixPerspectiveFovRH(&projection, d3dx::ToRadian(40), float(kWidth) / float(kHeight), 1, 500);
    const d3dx::Vector4 directions[2] = {{-0.3f, -0.6f, -0.75f, 0}, {0.8f, -0.2f, -0.4f, 0}};
    const d3dx::Color colours[2] = {{0.9f, 0.9f, 0.9f, 1}, {0.35f, 0.35f, 0.35f, 1}};
    mesh.RewindMeshAnimation();
    m_device->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, kBackground, 1, 0);
    m_device->SetRenderState(gfx::rs::kZEnable, 1);
    mesh.UpdateAndDraw(m_device.Get(), seconds, &world, &camera.view, &projection, directions, colours,
                       mesh.GetAnimationController(), 1, &camera.view, 0, 0, 0);
    return m_device.ReadTarget();
  }

  testsupport::HeadlessDevice m_device{kWidth, kHeight};
  testsupport::ScopedAppFolder m_app{testsupport::SampleDataPath().parent_path()};
};

TEST_F(SampleDancerOnGpu, three_moments_of_a_dance_draw_the_whole_dancer_in_its_colours) {
  ASSERT_EQ(LoadSkinMeshSlot("data/ui/Thumbnail/step_003.x", kSlot, 0, 0, 0), d3dx::S_OK);
  CSkinMesh9* mesh = GetSkinMeshSlot(kSlot);
  ASSERT_NE(mesh, nullptr);
  // The model brings no motion of its own: an empty controller takes the dance.
  ASSERT_EQ(CreateMeshAnimationController(kSlot, 128, 2, 2, 8), d3dx::S_OK);
  // The dance as set 0 and the idle motion as set 1, from their DXANM files.
  d3dx::KeyframedAnimationSet* sets[2] = {};
  const char* motions[2] = {"data/mot/dance_003.anm", "data/mot/taiki_mo.anm"};
  for (int i = 0; i < 2; ++i) {
    char* image = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(LoadDataFile(motions[i], &image, &size), S_OK);
    float displacement[9] = {}, length = 0;
    sets[i] = mesh->LoadAnimetionSetInMemory(image, size, motions[i], displacement, &length, nullptr, 0);
    FreeDataFile(&image);
    ASSERT_NE(sets[i], nullptr) << motions[i];
  }
  ASSERT_EQ(mesh->SetupAnimationSets(2, sets), 0);
  for (auto* set : sets) set->Release();

  struct Shot {
    const char* name;
    double seconds;
    std::uint32_t set;
    d3dx::Vector3 eye, target;
    bool face;
  };
  // A punch, a knee lift and the jump of the third dance, and the face through
  // the face preview's camera.
  const Shot shots[] = {{"punch", 0.0, 0, {0, 11.8f, 40}, {0, 9.7f, 0}, false},
                        {"knee_lift", 1.0, 0, {21, 10.6f, 32}, {0, 9.7f, 0}, false},
                        {"jump", 3.0, 0, {-16.5f, 13, 35.4f}, {0, 9.7f, 0}, false},
                        {"face", 0.0, 1, {0, 17.5f, 5.5f}, {0, 17.5f, 0}, true}};
  std::vector<gfx::Image> pictures;
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.name);
    ChangeMeshAnimation(kSlot, s.set);  // on track 0, enabled at full weight
    const gfx::Image picture = Picture(*mesh, s.seconds, s.eye, s.target);
    std::uint32_t covered = 0, skin = 0, red = 0;
    for (std::uint32_t y = 0; y < picture.height; ++y)
      for (std::uint32_t x = 0; x < picture.width; ++x) {
        const std::uint32_t p = picture.Pixel(x, y);
        if (p == kBackground) continue;
        ++covered;
        const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
        if (r > 150 && g > 100 && b > 80 && r > g && g > b && r - b < 110) ++skin;
        if (r > 120 && g < 80 && b < 90) ++red;
      }
    if (s.face) {
      EXPECT_GT(covered, kWidth * kHeight / 2) << "the face fills the face preview";
      EXPECT_GT(skin, covered / 5) << "skin shows in its own tone";
    } else {
      EXPECT_GT(covered, kWidth * kHeight / 20) << "the dancer fills a good part of the frame";
      EXPECT_LT(covered, kWidth * kHeight / 2);
      EXPECT_GT(skin, covered / 20) << "skin shows in its own tone";
      EXPECT_GT(red, covered / 50) << "the red top shows";
    }
    EXPECT_TRUE(gfx::SaveImagePng(picture, std::filesystem::current_path() /
                                               (std::string("mkdata_gpu_") + s.name + ".png")));
    pictures.push_back(picture);
  }
  EXPECT_NE(pictures[0].bgra, pictures[1].bgra);
  EXPECT_NE(pictures[1].bgra, pictures[2].bgra);
}

}  // namespace

// The sample models through the engine's own path on the GPU, each loaded into
// a mesh slot with its material list and drawn through the main effect. The
// dancer, with a dance and the idle motion registered on it from their DXANM
// files and posed by the controller, at three moments of the dance and idling
// through the face preview's camera: it fills the frame in its colours and the
// poses differ. The stage through the frame tests' camera, drawn as usual and
// as the glare's glow draw sees it: its light strip frames the screen in both,
// and nothing else glows. The pictures are written beside the test for people
// to look at.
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
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slot_loading.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/package/data_file.h"
#include "engine/view/camera.h"
#include "platform/gfx/image.h"
#include "tests/support/gfx_device.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"

namespace {

constexpr int kSlot = 12;
constexpr std::uint32_t kBackground = 0xFF303848;

int Red(std::uint32_t p) { return int(p >> 16 & 0xFF); }
int Green(std::uint32_t p) { return int(p >> 8 & 0xFF); }
int Blue(std::uint32_t p) { return int(p & 0xFF); }

// A headless device of kWidth x kHeight with the sample effect's character
// technique, drawing the opaque pass.
template <std::uint32_t W, std::uint32_t H>
class ModelOnGpu : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kWidth = W, kHeight = H;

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

  // The model posed `seconds` after the start of its motion, seen from `eye`;
  // a glow draw when `glow` is set.
  gfx::Image Picture(CSkinMesh9& mesh, double seconds, d3dx::Vector3 eye, d3dx::Vector3 target, int glow = 0) {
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
                       mesh.GetAnimationController(), 1, &camera.view, 0, glow, 0);
    return m_device.ReadTarget();
  }

  testsupport::HeadlessDevice m_device{kWidth, kHeight};
  testsupport::ScopedAppFolder m_app{testsupport::SampleDataPath().parent_path()};
};

class SampleDancerOnGpu : public ModelOnGpu<320, 480> {};
// At the frame tests' picture size.
class SampleStageOnGpu : public ModelOnGpu<360, 203> {};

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
        const int r = Red(p), g = Green(p), b = Blue(p);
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

TEST_F(SampleStageOnGpu, the_light_strip_frames_the_screen_in_the_frame_camera_and_alone_glows) {
  ASSERT_EQ(LoadSkinMeshSlot("data/stage/stage_000.x", kSlot, 0, 0, 0), d3dx::S_OK);
  CSkinMesh9* stage = GetSkinMeshSlot(kSlot);
  ASSERT_NE(stage, nullptr);
  // A rigid model draws with the cull mode it finds; in a frame the
  // characters' main passes leave it culling back faces.
  m_device->SetRenderState(gfx::rs::kCullMode, gfx::cull::kCw);
  // The frame tests' camera.
  const d3dx::Vector3 eye{0, 11, 42}, target{0, 9, 0};
  const gfx::Image plain = Picture(*stage, 0, eye, target);
  const gfx::Image glow = Picture(*stage, 0, eye, target, 1);
  EXPECT_TRUE(gfx::SaveImagePng(plain, std::filesystem::current_path() / "mkdata_gpu_stage.png"));
  EXPECT_TRUE(gfx::SaveImagePng(glow, std::filesystem::current_path() / "mkdata_gpu_stage_glow.png"));

  // In the glow draw every material but the glowing one is black; the strip
  // comes out at full brightness.
  std::uint32_t left = kWidth, right = 0, top = kHeight, bottom = 0, bright = 0, black = 0, other = 0;
  for (std::uint32_t y = 0; y < kHeight; ++y)
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      const std::uint32_t p = glow.Pixel(x, y);
      if (p == kBackground) continue;
      if ((p & 0xFFFFFF) == 0) {
        ++black;
      } else if (Green(p) > 230 && Blue(p) > 230) {
        ++bright;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      } else {
        ++other;
      }
    }
  ASSERT_GT(bright, 400u);
  EXPECT_GT(black, kWidth * kHeight / 3) << "the floor and the screen are drawn black";
  EXPECT_EQ(other, 0u) << "nothing but the strip glows";
  // The strip stands whole in the picture, wide across the back of the stage.
  EXPECT_GT(left, 0u);
  EXPECT_LT(right, kWidth - 1);
  EXPECT_GT(top, 0u);
  EXPECT_GT(right - left, kWidth / 3);
  EXPECT_GT(bottom - top, kHeight / 4);
  // A frame: the screen inside it is black, and each of its four sides shows.
  const std::uint32_t cx = (left + right) / 2, cy = (top + bottom) / 2;
  EXPECT_EQ(glow.Pixel(cx, cy) & 0xFFFFFF, 0u);
  const auto lit = [&](std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1) {
    for (std::uint32_t y = y0; y <= y1; ++y)
      for (std::uint32_t x = x0; x <= x1; ++x)
        if (Green(glow.Pixel(x, y)) > 230) return true;
    return false;
  };
  EXPECT_TRUE(lit(cx - 4, top, cx + 4, top + 3)) << "top";
  EXPECT_TRUE(lit(cx - 4, bottom - 3, cx + 4, bottom)) << "bottom";
  EXPECT_TRUE(lit(left, cy - 4, left + 3, cy + 4)) << "left";
  EXPECT_TRUE(lit(right - 3, cy - 4, right, cy + 4)) << "right";
  EXPECT_FALSE(lit(left + 6, top + 6, right - 6, bottom - 6)) << "inside the frame";
  // In the ordinary draw the strip shows in its own colour, a light cyan.
  std::uint32_t cyan = 0, strip = 0;
  for (std::uint32_t y = top; y <= bottom; ++y)
    for (std::uint32_t x = left; x <= right; ++x) {
      if (Green(glow.Pixel(x, y)) <= 230) continue;
      ++strip;
      const std::uint32_t p = plain.Pixel(x, y);
      if (Blue(p) > 200 && Green(p) > 200 && Red(p) < Blue(p) - 60) ++cyan;
    }
  EXPECT_GT(cyan, strip * 9 / 10);
}

}  // namespace

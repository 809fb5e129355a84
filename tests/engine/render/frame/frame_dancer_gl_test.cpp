// The sample dancer mid-dance on the sample stage through the whole frame
// renderer, under the default settings and with every setting on. The golden
// picture of the default settings comes from a reference path: the posed
// instances drawn straight into a render-size target with the same effect and
// the same opaque and translucent passes, without the frame renderer around
// them. With every setting on the picture is held against that golden one.
// Both pictures are written beside the test binary for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/graphics/device_holder.h"
#include "engine/render/draw_table.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/frame_scene.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/mesh_shadow_targets.h"
#include "engine/graphics/render_hooks.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/render_states.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/screen_targets.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/instance_slots.h"
#include "platform/gfx/device.h"
#include "platform/os/paths.h"
#include "tests/engine/render/frame/frame_fixture.h"
#include "tests/engine/render/frame/reference_picture.h"
#include "tests/engine/render/frame/sample_dancers.h"
#include "tests/support/image_compare.h"
#include "tests/support/sample_data.h"

namespace {

constexpr int kW = 360, kH = 203;
constexpr int kStageSlot = 40;
constexpr double kMidDance = 2.25;  // seconds into the dance
constexpr gfx::Color32 kBackground = 0xFF303848;

struct Stats {
  uint32_t covered = 0;   // pixels clearly off the background (a faint glare halo is not)
  double luminance = 0;   // mean over the picture, 0..255
  double edges = 0;       // mean absolute horizontal step
};

int Channel(gfx::Color32 c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
double Luma(gfx::Color32 c) { return 0.299 * Channel(c, 16) + 0.587 * Channel(c, 8) + 0.114 * Channel(c, 0); }

Stats Measure(const gfx::Image& image) {
  Stats s;
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x) {
      const gfx::Color32 c = image.Pixel(x, y);
      bool covered = false;
      for (int shift : {0, 8, 16}) covered = covered || std::abs(Channel(c, shift) - Channel(kBackground, shift)) > 24;
      s.covered += covered;
      s.luminance += Luma(c);
      if (x > 0) s.edges += std::abs(Luma(c) - Luma(image.Pixel(x - 1, y)));
    }
  s.luminance /= image.width * image.height;
  s.edges /= image.width * image.height;
  return s;
}

// How a picture changed against another: pixels clearly darker or brighter
// (luma by more than 12 levels), and the total gain of the brighter ones.
struct Change {
  uint32_t darker = 0, brighter = 0;
  double gain = 0;
};

Change Compare(const gfx::Image& before, const gfx::Image& after) {
  Change c;
  for (uint32_t y = 0; y < before.height; ++y)
    for (uint32_t x = 0; x < before.width; ++x) {
      const double d = Luma(after.Pixel(x, y)) - Luma(before.Pixel(x, y));
      if (d < -12) ++c.darker;
      if (d > 12) {
        ++c.brighter;
        c.gain += d;
      }
    }
  return c;
}

class DancerFrameTest : public frametest::FrameEngineTest {
 protected:
  void SetUp() override {
    FrameEngineTest::SetUp();
    // The sample content tree is the application folder: models, motions, effect.
    os::SetAppFolderForTesting(testsupport::SampleDataPath().parent_path());
    SetClearColor(0xFF, 0x30, 0x38, 0x48);
    SetRenderSize(kW, kH);
    SetBackBufferSize(kW, kH);
    // A fixed map size (the free-memory choice would give the largest maps):
    // what the pictures need, at a fraction of the fill.
    SetShadowMapWidth(1024);
    SetShadowMapHeight(1024);
    // The bone physics runs beside the drawing; a still picture needs it off.
    SetEnginePhysicsFlag(0);
    // The dancers are character 0: its record gives their linked materials
    // their colours every frame. Its skin tone is the sample skin's own (the
    // toon passes with the colours unchanged), which these pictures were made
    // with.
    CharacterRecord record;
    ResetCharacterRecord(&record);
    for (std::size_t i = 0; i < 3; ++i) record.SetByteAt(chr::kSkinToneBytes + i, 255);
    CopyCharacterRecordIn(0, &record);
    ASSERT_TRUE(Start());
    // The preview window of view 0, at the picture's size: the projection
    // takes its aspect from the view's window.
    m_main.Resize(kW, kH);
    SetViewRenderCallback(0, &m_main, nullptr);
  }
  void TearDown() override {
    FreeSampleDancer(m_dancer);
    DeleteMeshInstance(kStageSlot);
    FrameEngineTest::TearDown();
  }
  // The dancer at mid-dance on the stage, with buffers at factor.
  void Scene(int factor) {
    ASSERT_TRUE(AllocEffectBuffers(factor));
    std::string error;
    ASSERT_TRUE(LoadSampleDancer(0, 0, 0.0f, "data/mot/dance_001.anm", &m_dancer, &error)) << error;
    ASSERT_TRUE(LoadSampleStage(kStageSlot, &error)) << error;
    AllocAllDropShadowMaps();
    PlaceSampleCamera();
    PoseSampleDancer(m_dancer, kMidDance);
  }
  // The buffers made again for the current settings, as the settings dialog does.
  static void RebuildBuffers() {
    FreeAllDropShadowMaps();
    FreeEffectBuffers();
    ASSERT_TRUE(AllocEffectBuffers(1));
    AllocAllDropShadowMaps();
  }
  static gfx::Image Frame() {
    Render();
    return Read(Output().surface);
  }
  // The reference path: the instances as the frame posed them, drawn by the
  // opaque and translucent passes straight into a plain target.
  static gfx::Image Reference() { return DrawReferencePicture(kW, kH); }
  static void Save(const gfx::Image& image, const char* name) {
    gfx::SaveImagePng(image, std::filesystem::current_path() / name);
  }

  SampleDancer m_dancer;
};

TEST_F(DancerFrameTest, under_the_default_settings_the_frame_is_the_posed_scene_as_drawn) {
  Scene(1);
  const gfx::Image frame = Frame();
  Save(frame, "dancer_default.png");
  const gfx::Image golden = Reference();
  Save(golden, "dancer_default_golden.png");
  EXPECT_TRUE(testsupport::ImagesMatch(golden, frame, 1));
  const Stats s = Measure(frame);
  // The dancer and the stage fill a good part of the picture.
  EXPECT_GT(s.covered, kW * kH / 6u);
}

TEST_F(DancerFrameTest, with_every_setting_on_the_frame_keeps_the_scene_and_adds_shadow_glow_and_softness) {
  RenderSettings& r = GetRenderSettings();
  r.ShadowSetting = r.HdrSetting = r.DepthSetting = r.SoftFilterSetting = r.AntiAliasSetting = r.BlurSetting = 1;
  Scene(2);
  gfx::Image frame;
  for (int i = 0; i < 6; ++i) frame = Frame();  // the motion blur settles on the still pose
  Save(frame, "dancer_all_on.png");
  // The golden picture of the same pose under the default settings.
  const gfx::Image golden = Reference();
  Save(golden, "dancer_all_on_golden.png");
  const Stats on = Measure(frame), off = Measure(golden);
  // The same scene stands where it stood.
  EXPECT_NEAR(static_cast<double>(on.covered), static_cast<double>(off.covered), 0.15 * off.covered);
  // Shadows darken, glow brightens: the mean stays close.
  EXPECT_NEAR(on.luminance, off.luminance, 25.0);
  // Supersampling, the soft filter and the depth of field smooth every edge.
  EXPECT_LT(on.edges, off.edges);
  const testsupport::ImageDiff d = testsupport::CompareImages(golden, frame, 48, true);
  EXPECT_LT(d.differingPixels, kW * kH / 4u) << "most of the picture stays close to the plain one";
}

// One setting at a time against the default picture of the same pose: the
// shadows only darken (the dancer's drop shadow on the floor and the screen,
// her own shadow on herself), the glare only brightens, around what glows.
TEST_F(DancerFrameTest, shadows_darken_the_stage_and_the_dancer_and_the_glare_brightens_what_glows) {
  Scene(1);
  const gfx::Image plain = Frame();
  RenderSettings& r = GetRenderSettings();
  r.ShadowSetting = 1;
  RebuildBuffers();
  const gfx::Image shadowed = Frame();
  Save(shadowed, "dancer_shadows.png");
  const Change shadow = Compare(plain, shadowed);
  EXPECT_GT(shadow.darker, kW * kH / 100u) << "a visible shadow";
  EXPECT_LT(shadow.brighter, kW * kH / 1000u) << "shadows add no light";

  r.ShadowSetting = 0;
  r.HdrSetting = 1;
  RebuildBuffers();
  const gfx::Image glowing = Frame();
  Save(glowing, "dancer_glare.png");
  const Change glare = Compare(plain, glowing);
  EXPECT_GT(glare.brighter, kW * kH / 200u) << "a visible glare";
  EXPECT_LT(glare.darker, kW * kH / 1000u) << "the glare takes no light away";
}

}  // namespace

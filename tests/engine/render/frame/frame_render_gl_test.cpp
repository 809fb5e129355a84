// The frame renderer on a started engine with the sample effect: what each
// path and each post-processing step leaves in the output, with scripted
// instances whose draws paint known colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "engine/render/depth_of_field.h"
#include "engine/graphics/device_holder.h"
#include "engine/runtime/engine_startup.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/render/frame_renderer.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/mesh_shadow_targets.h"
#include "engine/graphics/render_hooks.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/screen_targets.h"
#include "engine/graphics/texture_table.h"
#include "engine/scene/sprite_table.h"
#include "platform/gfx/device.h"
#include "platform/gfx/shader.h"
#include "tests/engine/render/frame/frame_fixture.h"
#include "tests/engine/render/frame/scripted_scene.h"
#include "tests/support/image_compare.h"

namespace {

using frametest::DrawCall;
using frametest::ScriptedScene;
using testsupport::RegionIs;

constexpr gfx::Color32 kClear = 0xFF0A141E;
constexpr gfx::Color32 kRed = 0xFFE02010;


gfx::Device* D() { return GetD3DDevice(); }

gfx::Surface* CurrentTarget() {
  gfx::Ref<gfx::Surface> t;
  D()->GetRenderTarget(0, t.Out());
  return t.Get();
}

// Fills the part (fractions of the width and height) of the current target.
void PaintRect(float x0, float y0, float x1, float y1, gfx::Color32 colour) {
  gfx::Surface* t = CurrentTarget();
  const float w = static_cast<float>(t->Desc().width), h = static_cast<float>(t->Desc().height);
  const gfx::Rect r{static_cast<int32_t>(x0 * w), static_cast<int32_t>(y0 * h), static_cast<int32_t>(x1 * w),
                    static_cast<int32_t>(y1 * h)};
  D()->ColorFill(t, &r, colour);
}

// Paints the part of the current target with a value beyond the 0..1 of a
// colour (for the floating-point HDR scene), through a pixel shader that
// writes it, made once a device and value and kept (the device knows its
// linked programs by their shaders' names, which a freed shader gives back).
void PaintValue(float x0, float y0, float x1, float y1, float value) {
  static std::map<std::pair<gfx::Device*, float>, gfx::Shader*> shaders;
  gfx::Shader*& shader = shaders[{D(), value}];
  if (!shader) {
    const std::string body = "void main() { gfx_Color = vec4(vec3(" + std::to_string(value) + "), 1.0); }";
    ASSERT_EQ(D()->CreatePixelShader(body.c_str(), &shader), gfx::Result::Ok);
  }
  gfx::Surface* t = CurrentTarget();
  const float w = static_cast<float>(t->Desc().width), h = static_cast<float>(t->Desc().height);
  struct V {
    float x, y, z, rhw;
  };
  const V quad[4] = {{x0 * w - 0.5f, y0 * h - 0.5f, 0.5f, 1}, {x1 * w - 0.5f, y0 * h - 0.5f, 0.5f, 1},
                     {x0 * w - 0.5f, y1 * h - 0.5f, 0.5f, 1}, {x1 * w - 0.5f, y1 * h - 0.5f, 0.5f, 1}};
  D()->SetVertexShader(nullptr);
  D()->SetPixelShader(shader);
  D()->SetRenderState(gfx::rs::kZEnable, 0);
  D()->SetRenderState(gfx::rs::kAlphaBlendEnable, 0);
  D()->SetFVF(gfx::fvf::kXyzRhw);
  D()->DrawPrimitiveUP(gfx::prim::kTriangleStrip, 2, quad, sizeof(V));
  D()->SetPixelShader(nullptr);
  D()->SetRenderState(gfx::rs::kZEnable, 1);
}

// A one-pixel checkerboard of white on black over the current target.
void PaintCheckerboard() {
  gfx::Surface* t = CurrentTarget();
  D()->ColorFill(t, nullptr, 0xFF000000);
  for (int32_t y = 0; y < static_cast<int32_t>(t->Desc().height); ++y)
    for (int32_t x = (y & 1); x < static_cast<int32_t>(t->Desc().width); x += 2) {
      const gfx::Rect r{x, y, x + 1, y + 1};
      D()->ColorFill(t, &r, 0xFFFFFFFF);
    }
}

int EffectInt(int index) {
  int v = -1;
  MainEffect::GetEffect()->GetInt(MainEffect::Handle(MainEffectTable::Int, index), &v);
  return v;
}

bool IsOpaqueSceneDraw(const DrawCall& d) {
  return !d.flags.shadowView && !d.flags.passA && !d.flags.passB && !GetHdrObjectPassFlag() &&
         !GetDepthOfFieldPassFlag();
}

int Channel(gfx::Color32 c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

::testing::AssertionResult Near(gfx::Color32 actual, gfx::Color32 expected, int tolerance) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance)
      return ::testing::AssertionFailure() << testsupport::ColourText(actual) << " is not near "
                                           << testsupport::ColourText(expected);
  }
  return ::testing::AssertionSuccess();
}

class FrameRenderTest : public frametest::FrameEngineTest {
 protected:
  void SetUp() override {
    FrameEngineTest::SetUp();
    SetClearColor(0xFF, 0x0A, 0x14, 0x1E);
  }
  // Starts the engine at the render size and makes the buffers at factor.
  bool StartWith(int factor, int w = kWidth, int h = kHeight) {
    SetRenderSize(w, h);
    SetBackBufferSize(w, h);
    if (!Start()) return false;
    const bool ok = AllocEffectBuffers(factor);
    EXPECT_TRUE(ok);
    EXPECT_EQ(AntiAliasFactorX, factor);
    return ok;
  }
  // Character 0 in slot 1, painting the middle of whatever it is drawn into red.
  void AddPaintedCharacter() {
    m_scene.Add(1, 0, 0);
    m_scene.onDraw = [](const DrawCall& d) {
      if (IsOpaqueSceneDraw(d)) PaintRect(0.25f, 0.25f, 0.75f, 0.75f, kRed);
    };
  }
  ScriptedScene m_scene;
};

TEST_F(FrameRenderTest, with_everything_off_the_output_is_a_copy_of_the_scene_target) {
  ASSERT_TRUE(StartWith(1));
  AddPaintedCharacter();
  Render();
  const gfx::Image out = Read(Output().surface);
  EXPECT_TRUE(testsupport::ImagesMatch(Read(GetEffectBuffers().MultiSampleTarget), out));
  EXPECT_TRUE(RegionIs(out, 16, 12, 48, 36, kRed));
  EXPECT_TRUE(RegionIs(out, 0, 0, 64, 12, kClear));
  // Opaque, then translucent, and nothing else: no shadows, no HDR, no depth.
  int opaque = 0, translucent = 0;
  for (const DrawCall& d : m_scene.draws) {
    if (d.flags.advance) continue;
    EXPECT_FALSE(d.flags.shadowView || d.flags.passA);
    (d.flags.passB ? translucent : opaque) += 1;
  }
  EXPECT_EQ(opaque, 1);
  EXPECT_EQ(translucent, 1);
}

TEST_F(FrameRenderTest, motion_blur_blends_the_new_picture_half_over_the_previous_one) {
  ASSERT_TRUE(StartWith(1));
  GetRenderSettings().BlurSetting = 1;
  AddPaintedCharacter();
  const gfx::Color32 previous = 0xFF406080;
  D()->ColorFill(Output().surface, nullptr, previous);
  Render();
  const gfx::Image out = Read(Output().surface);
  auto half = [](gfx::Color32 a, gfx::Color32 b) {
    gfx::Color32 c = 0xFF000000;
    for (int shift : {0, 8, 16}) c |= static_cast<gfx::Color32>((Channel(a, shift) + Channel(b, shift)) / 2) << shift;
    return c;
  };
  EXPECT_TRUE(Near(out.Pixel(32, 24), half(kRed, previous), 2));
  EXPECT_TRUE(Near(out.Pixel(2, 2), half(kClear, previous), 2));
  // A second frame moves another half of the way.
  Render();
  EXPECT_TRUE(Near(Read(Output().surface).Pixel(32, 24), half(kRed, half(kRed, previous)), 2));
}

TEST_F(FrameRenderTest, fading_characters_are_drawn_nearest_first_and_keep_their_pose) {
  ASSERT_TRUE(StartWith(1));
  m_scene.eye = {0, 0, 0};
  const float distances[3] = {5, 2, 9};
  for (int c = 0; c < 3; ++c) {
    frametest::ScriptedInstance& i = m_scene.Add(1 + c, 0, c);
    i.cog = {0, 0, distances[c]};
    SetCharacterFlagA(c, 0, 1);
    SetFadeLevel(c, 0, 1.0f);
  }
  // Character 1 also fades through its second layer at an override pose.
  frametest::ScriptedInstance& one = m_scene.slots[2];
  one.offset = {1, 2, 3};
  one.rotation = {0, 90, 0};
  one.pinned = true;
  one.pin = {10, 0, 0};
  SetCharacterFlagA(1, 1, 1);
  SetCharacterFlagB(1, 1, 1);
  SetPoseOverridePosition(1, 4, 2, 3);
  SetPoseOverrideRotation(1, 0, 45, 0);
  m_scene.onDraw = [](const DrawCall& d) {
    if (IsOpaqueSceneDraw(d)) PaintRect(0, 0, 1, 1, kRed);
  };
  Render();

  std::vector<int> order;
  const DrawCall* overridden = nullptr;
  for (const DrawCall& d : m_scene.draws) {
    if (!IsOpaqueSceneDraw(d) || d.flags.advance || d.first > 3) continue;
    if (order.empty() || order.back() != d.first) order.push_back(d.first);
    if (d.target == GetEffectBuffers().m_pTexCharactor[1 + 3].surface) overridden = &d;
  }
  // Distances 2, 5, 9 are characters 1, 0, 2 in slots 2, 1, 3.
  EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
  ASSERT_NE(overridden, nullptr) << "layer 1 of character 1 was drawn into its own target";
  EXPECT_FLOAT_EQ(overridden->offset.x, 4.0f);
  EXPECT_FLOAT_EQ(overridden->rotation.y, 45.0f);
  EXPECT_FLOAT_EQ(one.offset.x, 1.0f) << "the pose is put back after the frame";
  EXPECT_FLOAT_EQ(one.rotation.y, 90.0f);
  EXPECT_FLOAT_EQ(one.pin.x, 10.0f);
  // The layers were composited: the red characters cover the picture.
  EXPECT_TRUE(RegionIs(Read(Output().surface), 0, 0, 64, 48, kRed, 1, true));
}

TEST_F(FrameRenderTest, a_half_faded_layer_lets_half_of_the_background_through) {
  ASSERT_TRUE(StartWith(1));
  AddPaintedCharacter();
  SetCharacterFlagA(0, 0, 1);
  SetFadeLevel(0, 0, 0.5f);
  Render();
  const gfx::Image out = Read(Output().surface);
  EXPECT_TRUE(Near(out.Pixel(32, 24), 0xFF000000 | (((0xE0 + 0x0A) / 2) << 16) | (((0x20 + 0x14) / 2) << 8) |
                                          ((0x10 + 0x1E) / 2), 2));
  // Outside the character its layer is clear and shows nothing.
  EXPECT_TRUE(Near(out.Pixel(2, 2), kClear, 1));
}

TEST_F(FrameRenderTest, hdr_glare_on_a_black_frame_adds_nothing) {
  ASSERT_TRUE(StartWith(1, 128, 96));
  SetClearColor(0xFF, 0, 0, 0);
  GetRenderSettings().HdrSetting = 1;
  Render();
  EXPECT_TRUE(RegionIs(Read(Output().surface), 0, 0, 128, 96, 0xFF000000, 0, true));
}

TEST_F(FrameRenderTest, a_two_times_resolve_of_a_one_pixel_checkerboard_is_half_grey) {
  ASSERT_TRUE(StartWith(2));
  GetRenderSettings().AntiAliasSetting = 1;
  SetMultiSampleFlag(0);
  SetClearColor(0xFF, 0, 0, 0);
  m_scene.Add(1, 0, 0);
  m_scene.onDraw = [](const DrawCall& d) {
    if (!IsOpaqueSceneDraw(d)) return;
    ASSERT_EQ(CurrentTarget()->Desc().width, 2u * kWidth) << "drawn at the native size";
    PaintCheckerboard();
  };
  Render();
  const gfx::Image out = Read(Output().surface);
  EXPECT_TRUE(RegionIs(out, 0, 0, kWidth, kHeight, 0xFF808080, 1, true));
}

TEST_F(FrameRenderTest, hdr_glare_streaks_a_bright_spot_along_its_star_directions) {
  ASSERT_TRUE(StartWith(1, 256, 192));
  SetClearColor(0xFF, 0, 0, 0);
  GetRenderSettings().HdrSetting = 1;
  m_scene.Add(1, 0, 0);
  // Bright only in the HDR scene: what the output shows is the glare alone.
  m_scene.onDraw = [](const DrawCall& d) {
    if (d.flags.passA && !d.flags.passB) PaintValue(0.46f, 0.46f, 0.54f, 0.54f, 4.0f);
  };
  Render();
  const gfx::Image out = Read(Output().surface);
  auto level = [&](int dx, int dy) { return Channel(out.Pixel(128 + dx, 96 + dy), 8); };
  EXPECT_GT(level(0, 0), 40) << "the spot itself glows";
  // Along the streak at 0 degrees the glow reaches further than straight down,
  // which lies between the streaks at 60 and 120 degrees.
  for (int r : {12, 20}) {
    EXPECT_GT(level(r, 0), level(0, r) + 4) << r;
    EXPECT_GT(level(-r, 0), level(0, -r) + 4) << r;
  }
  EXPECT_EQ(level(100, 80), 0) << "far away nothing is added";
}

TEST_F(FrameRenderTest, depth_of_field_blurs_what_lies_behind_the_focus_and_keeps_the_focus_sharp) {
  ASSERT_TRUE(StartWith(1));
  GetRenderSettings().DepthSetting = 1;
  SetClearColor(0xFF, 0, 0, 0);
  AddPaintedCharacter();
  m_scene.Add(2, 2, 0);  // the stage: a checkerboard far behind, drawn first
  SetStageFirst(true);
  m_scene.onDraw = [](const DrawCall& d) {
    const bool stage = d.first == 2;
    if (GetDepthOfFieldPassFlag()) {
      // The depth map: the character at the focus, the stage left at the far clear.
      if (!stage) PaintRect(0.25f, 0.25f, 0.75f, 0.75f, 0xFF808080);
    } else if (IsOpaqueSceneDraw(d)) {
      if (stage) PaintCheckerboard();
      else PaintRect(0.25f, 0.25f, 0.75f, 0.75f, kRed);
    }
  };
  Render();
  const gfx::Image out = Read(Output().surface);
  EXPECT_TRUE(RegionIs(out, 20, 16, 44, 32, kRed, 2, true)) << "in focus";
  // Behind: the checkerboard turned to an even grey.
  for (auto [x, y] : {std::pair{4, 4}, std::pair{5, 4}, std::pair{58, 40}, std::pair{59, 41}})
    EXPECT_TRUE(Near(out.Pixel(x, y), 0xFF808080, 24)) << x << "," << y;
  d3dx::Vector3 focus;
  GetDofFocusPoint(&focus);
  EXPECT_EQ(focus.x, 0.0f);
}

TEST_F(FrameRenderTest, the_soft_filter_softens_edges_but_leaves_flat_colour_alone) {
  ASSERT_TRUE(StartWith(1));
  GetRenderSettings().SoftFilterSetting = 1;
  AddPaintedCharacter();
  Render();
  const gfx::Image out = Read(Output().surface);
  EXPECT_TRUE(Near(out.Pixel(32, 24), kRed, 1)) << "inside the flat area";
  EXPECT_TRUE(Near(out.Pixel(8, 8), kClear, 1));
  // Across the left edge of the rectangle at x = 16 the step is spread out.
  const int inside = Channel(out.Pixel(16, 24), 16), outside = Channel(out.Pixel(15, 24), 16);
  EXPECT_LT(inside, 0xE0 - 8);
  EXPECT_GT(outside, 0x0A + 8);
}

TEST_F(FrameRenderTest, every_setting_on_renders_a_complete_frame_on_both_paths) {
  for (int factor : {1, 2}) {
    ASSERT_TRUE(StartWith(factor));
    RenderSettings& s = GetRenderSettings();
    s.HdrSetting = s.ShadowSetting = s.DepthSetting = s.SoftFilterSetting = s.BlurSetting = 1;
    s.AntiAliasSetting = factor > 1 ? 1 : 0;
    RenderTexture charMap;
    ASSERT_TRUE(charMap.Create(32, 32, gfx::fmt::kA8R8G8B8));
    m_scene.Add(1, 0, 0).charMap = charMap;
    m_scene.onDraw = [](const DrawCall& d) {
      if (GetDepthOfFieldPassFlag()) PaintRect(0.25f, 0.25f, 0.75f, 0.75f, 0xFF808080);  // at the focus
      else if (IsOpaqueSceneDraw(d)) PaintRect(0.25f, 0.25f, 0.75f, 0.75f, kRed);
    };
    // The motion blur needs a few frames to settle on a still picture.
    for (int frame = 0; frame < 6; ++frame) Render();
    static std::vector<std::string> steps;
    steps.clear();
    SetFrameStepObserver([](const char* step) {
      if (steps.empty() || steps.back() != step) steps.push_back(step);
    });
    Render();
    SetFrameStepObserver(nullptr);
    const std::vector<std::string> direct = {"pose",  "character data and physics", "shadow maps", "hdr scene",
                                             "hdr glare", "scene", "hdr objects", "post-processing", "end"};
    const std::vector<std::string> supersampled = {
        "pose", "character data and physics", "shadow maps", "hdr scene", "scene", "post-processing",
        "hdr glare", "hdr objects", "post-processing", "end"};
    EXPECT_EQ(steps, factor == 1 ? direct : supersampled);
    const gfx::Image out = Read(Output().surface);
    EXPECT_TRUE(Near(out.Pixel(32, 24), kRed, 12)) << factor;
    EXPECT_TRUE(Near(out.Pixel(2, 2), kClear, 12)) << factor;
    bool shadowPass = false;
    for (const DrawCall& d : m_scene.draws) shadowPass = shadowPass || d.flags.shadowView;
    EXPECT_TRUE(shadowPass) << "the character map was drawn";
    charMap.Release();
    FreeEffectBuffers();
    ShutdownEngine();
    m_scene.draws.clear();
  }
}

TEST_F(FrameRenderTest, self_shadow_maps_follow_the_setting_and_the_camera_model_goes_without) {
  ASSERT_TRUE(StartWith(1));
  RenderTexture bodyMap, cameraMap, stageMap;
  ASSERT_TRUE(bodyMap.Create(32, 32, gfx::fmt::kA8R8G8B8) && cameraMap.Create(32, 32, gfx::fmt::kA8R8G8B8) &&
              stageMap.Create(32, 32, gfx::fmt::kA8R8G8B8));
  m_scene.Add(1, 0, 0).charMap = bodyMap;
  m_scene.Add(2, 4, 0).charMap = cameraMap;
  m_scene.Add(3, 2, 0).charMap = stageMap;
  // Self-shadow flag 1 (own map) and 4 (the stage's map) as each opaque draw saw them.
  static std::vector<std::pair<int, int>> seen[4];
  for (auto& v : seen) v.clear();
  m_scene.onDraw = [](const DrawCall& d) {
    if (IsOpaqueSceneDraw(d) && d.first < 4)
      seen[d.first].push_back({EffectInt(kFxSelfShadowFLG1), EffectInt(kFxSelfShadowFLG4)});
  };
  const struct {
    bool shadow;
    int bodyOwn, bodyStage, camera;
  } cases[] = {{true, 1, 1, 0}, {false, 0, 0, 0}};
  for (const auto& c : cases) {
    GetRenderSettings().ShadowSetting = c.shadow ? 1 : 0;
    for (auto& v : seen) v.clear();
    m_scene.draws.clear();
    Render();
    ASSERT_EQ(seen[1].size(), 1u);
    EXPECT_EQ(seen[1][0].first, c.bodyOwn) << c.shadow;
    // Without shadows the stage's map holds no picture and is not sampled.
    EXPECT_EQ(seen[1][0].second, c.bodyStage) << c.shadow;
    ASSERT_EQ(seen[2].size(), 1u);
    EXPECT_EQ(seen[2][0].first, c.camera) << "the camera-motion model has no self-shadow";
    // The body's and the stage's maps; the camera model's is never sampled.
    int shadowMaps = 0;
    for (const DrawCall& d : m_scene.draws) shadowMaps += d.flags.shadowView && !d.flags.kind2Light;
    EXPECT_EQ(shadowMaps, c.shadow ? 2 : 0);
  }
  // With the stage char-map switch off the stage gets no map of its own.
  GetRenderSettings().ShadowSetting = 1;
  SetStageCharMap(false);
  for (auto& v : seen) v.clear();
  m_scene.draws.clear();
  Render();
  EXPECT_EQ(seen[1][0].second, 0);
  int shadowMaps = 0;
  for (const DrawCall& d : m_scene.draws) shadowMaps += d.flags.shadowView && !d.flags.kind2Light;
  EXPECT_EQ(shadowMaps, 1);
  bodyMap.Release();
  cameraMap.Release();
  stageMap.Release();
}

// A character whose parts stand in slots after its body: one map of its own
// (the passes read only the body's), one drop-shadow draw that takes the parts
// along, and every shadow draw inside the character technique. A part shown
// in another view is not covered by the body's draw and casts on its own.
TEST_F(FrameRenderTest, a_character_spread_over_part_slots_is_drawn_once_into_each_shadow_map) {
  ASSERT_TRUE(StartWith(1));
  GetRenderSettings().ShadowSetting = 1;
  RenderTexture maps[5];
  for (RenderTexture& m : maps) ASSERT_TRUE(m.Create(32, 32, gfx::fmt::kA8R8G8B8));
  for (int s = 0; s < 3; ++s) m_scene.Add(1 + s, 0, 0).charMap = maps[s];  // body and two parts
  m_scene.Add(4, 0, 1).charMap = maps[3];                                  // a second character
  m_scene.Add(9, 2, 0).dropShadow = maps[4];                            // the stage
  static std::vector<int> techniques;
  techniques.clear();
  m_scene.onDraw = [](const DrawCall& d) {
    if (d.flags.shadowView) techniques.push_back(MainEffect::GetTechnique());
  };
  const auto shadowDraws = [&](bool dropShadow) {
    std::vector<int> firsts;
    for (const DrawCall& d : m_scene.draws)
      if (d.flags.shadowView && d.flags.kind2Light == dropShadow) firsts.push_back(d.first);
    return firsts;
  };
  SetStageCharMap(false);
  Render();
  EXPECT_EQ(shadowDraws(false), (std::vector<int>{1, 4}));
  EXPECT_EQ(shadowDraws(true), (std::vector<int>{1, 4}));
  for (int t : techniques) EXPECT_EQ(t, kTechT0);
  EXPECT_EQ(techniques.size(), 4u);

  m_scene.slots[3].view = 1;
  m_scene.draws.clear();
  Render();
  EXPECT_EQ(shadowDraws(true), (std::vector<int>{1, 3, 4}));
  for (RenderTexture& m : maps) m.Release();
}

// Only the maps a pass samples are drawn: those of the character, kind-3 and
// effect entries. Slots the passes never draw with their own map (the camera
// model, the kinds without passes, owners beyond their kind's entries) get no
// character-map draw, while every character still casts its drop shadow.
TEST_F(FrameRenderTest, a_character_map_is_drawn_only_where_a_pass_samples_it) {
  ASSERT_TRUE(StartWith(1));
  GetRenderSettings().ShadowSetting = 1;
  SetStageCharMap(false);
  const struct {
    int slot, kind, owner;
    bool drawn;
  } slots[] = {
      {1, 0, 0, true},    // a character entry
      {2, 4, 0, false},   // the camera-motion model
      {3, 3, 0, true},    // a kind-3 entry
      {4, 1, 0, true},    // an effect entry
      {5, 5, 0, false},   // the stage's effect objects: no pass draws them
      {6, 0, 20, false},  // a character owner beyond the entries
      {7, 1, 10, false},  // an effect owner beyond the entries
  };
  RenderTexture maps[std::size(slots) + 1];
  for (RenderTexture& m : maps) ASSERT_TRUE(m.Create(32, 32, gfx::fmt::kA8R8G8B8));
  std::vector<int> expected;
  for (size_t i = 0; i < std::size(slots); ++i) {
    m_scene.Add(slots[i].slot, slots[i].kind, slots[i].owner).charMap = maps[i];
    if (slots[i].drawn) expected.push_back(slots[i].slot);
  }
  m_scene.Add(9, 2, 0).dropShadow = maps[std::size(slots)];
  Render();
  std::vector<int> characterMaps;
  for (const DrawCall& d : m_scene.draws)
    if (d.flags.shadowView && !d.flags.kind2Light) characterMaps.push_back(d.first);
  EXPECT_EQ(characterMaps, expected);
  for (RenderTexture& m : maps) m.Release();
}

TEST_F(FrameRenderTest, the_depth_of_field_composite_refuses_without_its_setting_or_a_loaded_focus) {
  ASSERT_TRUE(StartWith(1));
  ScreenTargets& st = GetScreenTargets();
  gfx::Surface* target = st.targets[MAIN_FRAME_DRAW0].surface;
  gfx::Texture* picture = st.targets[MAIN_FRAME_DRAW1].texture;
  m_scene.Add(1, 0, 0);
  EXPECT_FALSE(RenderDepthOfFieldPass(1, target, picture)) << "setting off";
  GetRenderSettings().DepthSetting = 1;
  EXPECT_TRUE(RenderDepthOfFieldPass(1, target, picture));
  m_scene.slots[1].meshLoaded = false;
  EXPECT_FALSE(RenderDepthOfFieldPass(1, target, picture)) << "no mesh";
  m_scene.slots[1].meshLoaded = true;
  DepthOfFieldReady = 0;
  EXPECT_FALSE(RenderDepthOfFieldPass(1, target, picture)) << "buffers missing";
}

TEST_F(FrameRenderTest, the_settings_dialog_rebuild_releases_and_remakes_the_screen_targets_between_frames) {
  ASSERT_TRUE(StartWith(1));
  AddPaintedCharacter();
  Render();
  // The order the render-settings dialog uses when the user confirms.
  GetRenderSettings().SoftFilterSetting = 1;
  FreeAllDropShadowMaps();
  FreeEffectBuffers();
  ReleaseScreenTargets();
  ScreenTargets& st = GetScreenTargets();
  for (const RenderTexture& t : st.targets) EXPECT_FALSE(t.Exists());
  for (const RenderTexture& t : GetEffectBuffers().m_pTexCharactor) EXPECT_FALSE(t.Exists());
  EXPECT_EQ(st.lpRenderZ, nullptr);
  EXPECT_EQ(GetTextureSlotRecord(kFixedTextureSlotMain)->texture, nullptr);

  ASSERT_EQ(RecreateScreenTargets(), 0);
  EXPECT_EQ(GetTextureSlotRecord(kFixedTextureSlotMain)->texture, st.targets[MAIN_FRAME_MAIN].texture);
  EXPECT_EQ(GetTextureSlotRecord(kFixedTextureSlotSub)->texture, st.targets[MAIN_FRAME_SUB].texture);
  ASSERT_TRUE(AllocEffectBuffers(AntiAliasFactorX));
  AllocAllDropShadowMaps();
  Render();
  EXPECT_TRUE(Near(Read(Output().surface).Pixel(32, 24), kRed, 1));
}

TEST_F(FrameRenderTest, the_scene_passes_draw_inside_the_character_technique_on_both_paths_with_hdr) {
  for (int factor : {1, 2}) {
    ASSERT_TRUE(StartWith(factor));
    GetRenderSettings().HdrSetting = 1;
    GetRenderSettings().AntiAliasSetting = factor > 1 ? 1 : 0;
    m_scene.Add(1, 0, 0);
    static std::vector<int> techniques;
    techniques.clear();
    m_scene.onDraw = [](const DrawCall& d) {
      if (!d.flags.passA && !d.flags.shadowView) techniques.push_back(MainEffect::GetTechnique());
    };
    Render();
    // Opaque, translucent and HDR object passes.
    EXPECT_EQ(techniques, (std::vector<int>{kTechT0, kTechT0, kTechT0})) << factor;
    FreeEffectBuffers();
    ShutdownEngine();
    m_scene.draws.clear();
  }
}

TEST_F(FrameRenderTest, the_editors_frame_keeps_layered_sprites_under_the_characters_only) {
  ASSERT_TRUE(StartWith(1));
  AddPaintedCharacter();
  // A green layered sprite over the whole frame: the sprite layer puts it
  // under the scene, and the main pass draws it once more over the characters.
  gfx::Ref<gfx::Texture> texture;
  ASSERT_EQ(D()->CreateTexture(8, 8, 1, 0, gfx::fmt::kA8R8G8B8, gfx::pool::kManaged, texture.Out()), gfx::Result::Ok);
  gfx::LockedRect lr;
  ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), gfx::Result::Ok);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) static_cast<uint32_t*>(lr.bits)[y * lr.pitch / 4 + x] = 0xFF00FF00;
  texture->UnlockRect(0);
  SetBorrowedTexture(texture.Get(), 30, 8, 8);
  SetSpriteImage(0, 30, 0, 0, 8, 8);
  SetSprite(0, 1, 0, 0, 0.5, 0, 0, 0);
  SetSpriteScale(0, 16, 16);
  SetSpriteLayered(0, 1);
  Render();
  EXPECT_TRUE(RegionIs(Read(Output().surface), 16, 12, 48, 36, 0xFF00FF00));
  SetEditorFrameMode(true);
  Render();
  SetEditorFrameMode(false);
  const gfx::Image editor = Read(Output().surface);
  EXPECT_TRUE(RegionIs(editor, 16, 12, 48, 36, kRed));
  EXPECT_TRUE(RegionIs(editor, 0, 0, 8, 8, 0xFF00FF00));  // the layer is 1024 x 768, scaled to the frame
  ResetSprites();
  ResetSpriteImages();
  ReleaseTextureSlot(30);
}

}  // namespace

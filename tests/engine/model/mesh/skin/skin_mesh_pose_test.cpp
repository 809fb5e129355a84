// Posing a skinned mesh: the two passes with attach points, the frame pin,
// the toe clamp and the per-frame update's use of the controller.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/render_settings.h"
#include "engine/model/mesh/frames/allocate_hierarchy.h"
#include "engine/graphics/skin_engine_values.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/view/camera.h"
#include "platform/d3dx/xfile.h"
#include "tests/engine/model/mesh/skin/recording_effect.h"

namespace {

// Root > DanceBiped_COG (y 1) > Pin (y 0.5), both toes, Scaled (scale 2,
// turned 90 degrees about y) > Attached (x 1). The right toe rests 0.05 below
// the floor, the left one 0.1. Set "Walk" moves the COG from y 1 at 0 s to
// y 2 at 1 s (4800 ticks).
const char kDancerX[] =
    "xof 0303txt 0032\n"
    "Frame Root {\n"
    " Frame DanceBiped_COG { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,1,0,1;; }\n"
    "  Frame Pin { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0.5,0,1;; } }\n"
    "  Frame DanceBiped_RightToe { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0.2,-1.05,0,1;; } }\n"
    "  Frame DanceBiped_LeftToe { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, -0.2,-1.1,0,1;; } }\n"
    "  Frame Scaled { FrameTransformMatrix { 0,0,-2,0, 0,2,0,0, 2,0,0,0, 0,0,0,1;; }\n"
    "   Frame Attached { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 1,0,0,1;; } }\n"
    "  }\n"
    " }\n"
    "}\n"
    "AnimationSet Walk {\n"
    " Animation { {DanceBiped_COG}\n"
    "  AnimationKey { 2; 2; 0;3;0,1,0;;, 4800;3;0,2,0;;; }\n"
    " }\n"
    "}\n";

// Gives each test a freshly loaded copy of the dancer in a mesh of its own. The tests share global
// state too, namely the bound effect handles, which TearDown clears.
class PosedMesh : public testing::Test {
 protected:
  void SetUp() override {
    CAllocateHierarchy allocator(&mesh);
    d3dx::Frame* root = nullptr;
    d3dx::AnimationController* controller = nullptr;
    // The size leaves out the string's terminating zero, so the loader sees just the text.
    ASSERT_EQ(d3dx::LoadMeshHierarchyFromXInMemory(kDancerX, sizeof kDancerX - 1, 0, &allocator, nullptr, &root,
                                                   &controller),
              d3dx::S_OK);
    mesh.SetFrameRoot(static_cast<SkinFrame*>(root));
    mesh.SetAnimationController(controller);
    // The mesh holds its own reference, so the local one can go. A later test still fetches the
    // controller through the mesh.
    d3dx::SafeRelease(controller);
    mesh.CreateLock();
  }
  // The bound handles are global and would otherwise still point at a test's effect when the next
  // test draws.
  void TearDown() override { BindEffectHandles(nullptr); }

  // One update at world translation (0, y, 0), posing only unless asked.
  void Update(float y, bool poseOnly = true) {
    // No controller is passed and the advance flag is 0, so the frames keep the rest pose of the
    // text model. World y then adds straight onto the heights in the file: at y 2 the COG stands
    // at 3 and Pin at 3.5.
    d3dx::Matrix world, identity;
    d3dx::MatrixTranslation(&world, 0, y, 0);
    d3dx::MatrixIdentity(&identity);
    mesh.SetPoseOnly(poseOnly ? 1 : 0);
    const d3dx::Vector4 directions[2] = {{0, 0, 1, 0}, {0, 0, 1, 0}};
    const d3dx::Color colours[2] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    mesh.UpdateAndDraw(nullptr, 0.0, &world, &identity, &identity, directions, colours, nullptr, 0, &identity, 0,
                       0, 0, 0, 0);
  }
  float WorldY(const char* frame) const { return mesh.GetFrameWorldPosition(frame).y; }

  CSkinMesh9 mesh{nullptr, 4};
};

void ExpectVector(const d3dx::Vector3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}

}  // namespace

// The pin compares the posed frame with its target and subtracts the difference from the world
// translation: 3.5 - 3.2 = 0.3, and 2 - 0.3 = 1.7. The toes stay well above the floor here, so the
// clamp adds nothing.
TEST_F(PosedMesh, a_pinned_frame_above_its_target_moves_the_whole_model_down) {
  mesh.PinFrame(0, 3.2f, 0, "Pin");  // at world y 2, Pin sits at 3.5
  Update(2.0f);
  EXPECT_NEAR(WorldY("Pin"), 3.2f, 1e-5f);
  EXPECT_NEAR(WorldY("DanceBiped_COG"), 2.7f, 1e-5f);
  // The pin output is the final world translation; the difference is kept apart.
  ExpectVector(mesh.GetPinOutput(), 0, 1.7f, 0);
  // The displacement is the posed position minus the target, so a positive y means that the model
  // was moved down.
  ExpectVector(mesh.GetPinDisplacement(), 0, 0.3f, 0);
}

TEST_F(PosedMesh, a_pinned_frame_already_at_its_target_leaves_the_world_as_given) {
  mesh.PinFrame(0, 3.5f, 0, "Pin");
  Update(2.0f);
  ExpectVector(mesh.GetPinOutput(), 0, 2.0f, 0);
  ExpectVector(mesh.GetPinDisplacement(), 0, 0, 0);
  // Without the unpin the next update, at y 2.5, would be pulled back to 2.0 to keep Pin at 3.5.
  // The output of 2.5 shows that the target is forgotten.
  mesh.UnpinFrame();
  Update(2.5f);
  ExpectVector(mesh.GetPinOutput(), 0, 2.5f, 0);
}

TEST_F(PosedMesh, toes_below_the_floor_raise_the_model_right_toe_first_then_left) {
  // At world y 0 the right toe is at 1 - 1.05 = -0.05 and the left one at 1 - 1.1 = -0.1. The left
  // toe is measured after the first lift, so the two lifts add up to 0.1 and not 0.15.
  Update(0.0f);
  // The right toe lifts everything by 0.05; the left one, still 0.05 under, by 0.05 more.
  EXPECT_NEAR(WorldY("DanceBiped_LeftToe"), 0.0f, 1e-5f);
  // The right toe was on the floor after its own lift and is carried up by the second one.
  EXPECT_NEAR(WorldY("DanceBiped_RightToe"), 0.05f, 1e-5f);
  // The toe lift ends up in the pin output even though no frame is pinned.
  ExpectVector(mesh.GetPinOutput(), 0, 0.1f, 0);
}

TEST_F(PosedMesh, an_attach_offset_scales_the_frames_own_axes_and_drops_the_parents_scale) {
  // The point has to be registered before the update, since the offset is applied while the frames
  // are being posed.
  ASSERT_EQ(mesh.RegisterAttachPoint(0, "Attached", 1, 2, 1), 1);
  Update(5.0f);
  const d3dx::Matrix& m = static_cast<SkinFrame*>(d3dx::FrameFind(mesh.GetFrameRoot(), "Attached"))
                              ->CombinedTransformationMatrix;
  // Rows: the parent's quarter turn about y without its scale 2, y doubled by the offset.
  const float expected[4][4] = {{0, 0, -1, 0}, {0, 2, 0, 0}, {1, 0, 0, 0}, {0, 6, -1, 1}};
  // Row 4 is the position: the COG's height 5 + 1 = 6, and the local x offset of 1 turned onto -z.
  // With the parent's scale kept it would be -2.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], expected[r][c], 1e-5f) << r << "," << c;

  // Without the point the frame inherits the parent's scale as usual.
  CSkinMesh9 plain{nullptr, 5};
  {
    CAllocateHierarchy allocator(&plain);
    d3dx::Frame* root = nullptr;
    ASSERT_EQ(d3dx::LoadMeshHierarchyFromXInMemory(kDancerX, sizeof kDancerX - 1, 0, &allocator, nullptr, &root,
                                                   nullptr),
              d3dx::S_OK);
    plain.SetFrameRoot(static_cast<SkinFrame*>(root));
  }
  d3dx::Matrix world;
  // Calls the frame walk directly, without the pin or toe steps of a full update.
  // MatrixTranslation returns its output pointer, so the world matrix can be built inside the
  // call.
  plain.UpdateFrameMatrices(plain.GetFrameRoot(), d3dx::MatrixTranslation(&world, 0, 5, 0));
  const d3dx::Matrix& p =
      static_cast<SkinFrame*>(d3dx::FrameFind(plain.GetFrameRoot(), "Attached"))->CombinedTransformationMatrix;
  // Both values carry the parent's scale of 2: the y axis has length 2, and the x offset of 1
  // lands at z -2 instead of -1.
  EXPECT_NEAR(p._22, 2.0f, 1e-5f);
  EXPECT_NEAR(p._43, -2.0f, 1e-5f);
}

TEST_F(PosedMesh, an_update_that_does_not_advance_still_poses_from_the_controllers_time) {
  d3dx::AnimationController* c = mesh.GetAnimationController();
  ASSERT_NE(c, nullptr);
  // Track 0 plays "Walk". It is enabled before the advance so that the COG follows the set.
  c->SetTrackEnable(0, 1);
  c->AdvanceTime(0.5, nullptr);  // half-way: the COG at y 1.5
  d3dx::Matrix identity;
  d3dx::MatrixIdentity(&identity);
  mesh.SetPoseOnly(1);
  // The step of 10 s comes with the advance flag at 0, so it must be ignored. The pose is still
  // taken from the controller's current 0.5 s.
  mesh.UpdateAndDraw(nullptr, 10.0, &identity, &identity, &identity, nullptr, nullptr, c, 0, &identity, 0, 0, 0, 0,
                     0);
  EXPECT_NEAR(c->GetTime(), 0.5, 1e-9);
  // The world is the identity, and at COG height 1.5 the lower toe is at 0.4, so neither world nor
  // clamp changes the height.
  EXPECT_NEAR(WorldY("DanceBiped_COG"), 1.5f, 1e-4f);
  // With the flag at 1 the step counts: 0.5 + 0.25 = 0.75 s, which puts the COG at 1.75.
  mesh.UpdateAndDraw(nullptr, 0.25, &identity, &identity, &identity, nullptr, nullptr, c, 1, &identity, 0, 0, 0, 0,
                     0);
  EXPECT_NEAR(WorldY("DanceBiped_COG"), 1.75f, 1e-4f);
}

TEST_F(PosedMesh, pose_only_poses_and_writes_the_pin_output_without_touching_the_effect) {
  auto* effect = new testskin::RecordingEffect();
  BindEffectHandles(effect);
  // Reset after binding, so that calls made during the binding are not counted against the update.
  effect->setCalls = 0;
  Update(3.0f, true);
  EXPECT_EQ(effect->setCalls, 0);
  EXPECT_TRUE(effect->passes.empty());
  ExpectVector(mesh.GetPinOutput(), 0, 3.0f, 0);
  // The frames are posed in full although nothing is drawn: 3 + 1 + 0.5 = 4.5.
  EXPECT_NEAR(WorldY("Pin"), 4.5f, 1e-5f);

  Update(3.0f, false);  // drawing: the per-model constants arrive
  EXPECT_EQ(effect->Last("SpecMapMAG"), std::vector<float>{0.07f});
  EXPECT_EQ(effect->Last("Lines"), std::vector<float>{3.0f});
  EXPECT_EQ(effect->Last("ShadowAddFlag"), std::vector<float>{0.0f});
}

TEST_F(PosedMesh, a_drawing_update_sends_the_models_lights_shadow_samples_and_matrices) {
  auto* effect = new testskin::RecordingEffect();
  BindEffectHandles(effect);
  // Soft shadow samples need the setting and the shader model flag below. Both are globals, as are
  // the shadow map sizes and the camera, so the end of the test puts settings back.
  GetRenderSettings().SoftShadowSetting = 1;
  ShaderModel3FlagA = 1;
  SetShadowMapWidth(512);  // the sample radius becomes 512 / 20
  SetShadowMapHeight(256);
  SetCameraF(1, 2, 3, 0, 0, 0, 0, 1, 0, 90);
  d3dx::Matrix world, view, projection;
  d3dx::MatrixIdentity(&world);
  d3dx::MatrixRotationY(&view, d3dx::kPi / 2);  // turns +z into +x
  d3dx::MatrixIdentity(&projection);
  // The second light points along +x, so a mix-up of the two lights or a missing view rotation
  // shows in the values.
  const d3dx::Vector4 directions[2] = {{0, 0, 1, 0}, {1, 0, 0, 0}};
  const d3dx::Color colours[2] = {{0.5f, 0.5f, 0.5f, 1}, {0.25f, 0, 0, 1}};
  mesh.SetPoseOnly(0);
  mesh.UpdateAndDraw(nullptr, 0.0, &world, &view, &projection, directions, colours, nullptr, 0, &view, 0, 0, 0);

  EXPECT_EQ(effect->Last("EyePos"), (std::vector<float>{1, 2, 3, 1}));
  const std::vector<float>& light = effect->Last("LightDirection");
  // Two lights of four floats each: indices 0 to 3 are the first light, 4 to 7 the second.
  ASSERT_EQ(light.size(), 8u);
  EXPECT_NEAR(light[0], 1.0f, 1e-6f);  // the first light turned into view space
  EXPECT_NEAR(light[2], 0.0f, 1e-6f);
  EXPECT_NEAR(light[6], -1.0f, 1e-6f) << "the second: +x becomes -z";
  // Index 4 is the red value of the second colour.
  EXPECT_EQ(effect->Last("LightDiffuse")[4], 0.25f);
  // The flag carries the number of samples, 12, and each sample takes four floats, hence the 48
  // values below.
  EXPECT_EQ(effect->Last("ShadowAddFlag"), std::vector<float>{12});
  const std::vector<float>& samples = effect->Last("ShadowAdd");
  ASSERT_EQ(samples.size(), 48u);
  // Offsets are in texture units, so x is divided by the width and y by the height. With radius
  // 25.6 the factors are 0.05 and 0.1, which the unequal map sizes keep apart.
  EXPECT_FLOAT_EQ(samples[0], -0.326212f * 25.6f / 512);
  EXPECT_FLOAT_EQ(samples[1], -0.40581f * 25.6f / 256);
  // Index 44 is the x of the twelfth and last sample, 11 * 4.
  EXPECT_FLOAT_EQ(samples[44], -0.79155f * 25.6f / 512);
  EXPECT_EQ(effect->Last("ShadowRoundFlag"), std::vector<float>{0});
  const std::vector<float>& bias = effect->Last("mSB");
  // Moves clip space -1..1 to texture space 0..1 and adds half a texel: 0.5 + 0.5 / 512 in x, 0.5
  // + 0.5 / 256 in y. The negative y scale below turns the picture over, because texture v runs
  // downwards.
  EXPECT_FLOAT_EQ(bias[12], 0.5f + 0.5f / 512);
  EXPECT_FLOAT_EQ(bias[13], 0.5f + 0.5f / 256);
  EXPECT_EQ(bias[5], -0.5f);
  // The camera's 90 degrees arrive in radians.
  EXPECT_NEAR(effect->Last("Parse")[0], 1.5707963f, 1e-6f);
  EXPECT_EQ(effect->Last("mSP6").size(), 16u);

  // These values outlive the test, and later tests in the same program would draw with them.
  GetRenderSettings().SoftShadowSetting = 0;
  ShaderModel3FlagA = 0;
  ResetRenderSettings();
  SetShadowMapScale(120.0f);
}

// The billboards' scene pass and the scene-object pass on a headless device:
// runs of equal texture and flags, the lit colour, the upright picture, and
// the states the passes leave.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/device_holder.h"
#include "engine/graphics/texture_table.h"
#include "engine/scene/billboards.h"
#include "engine/scene/scene_objects.h"
#include "engine/scene/sprite_table.h"
#include "engine/view/camera.h"
#include "engine/view/lights.h"
#include "platform/gfx/device.h"
#include "tests/support/gfx_device.h"
#include "tests/support/image_compare.h"

namespace {

using testsupport::RegionIs;

// Runs the billboard pass and the scene-object pass on a headless device and checks their run
// lists, device states and pixels. The passes take their input from shared tables, so the fixture
// fills in a texture slot, three sprite images, one light and a camera, and resets those tables
// afterwards. A billboard names a sprite image, which in turn names a texture slot; that chain
// decides how billboards are grouped and whether they are textured. The tests fill the billboard
// table, call the pass, then read the results back.
constexpr gfx::Color32 kBlack = 0xFF000000;

class ScenePass : public testsupport::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    CD3DDeviceHolder::SetDevice(m_device.Get());
    ClearTextureTable();
    ResetSpriteImages();
    ResetBillboards();
    ResetLightTable();
    SetDirectionalLight(0, 0, 0, -1);  // white diffuse
    ResetCameraRecord();
    SetCameraF(0, 0, 10, 0, 0, 0, 0, 1, 0, 60);
    gfx::Image quadrants(32, 32);
    // Four different quadrants make a flipped or turned picture show: red and green above, blue
    // and white below.
    for (uint32_t y = 0; y < 32; ++y)
      for (uint32_t x = 0; x < 32; ++x)
        quadrants.SetPixel(x, y, y < 16 ? (x < 16 ? 0xFFFF0000 : 0xFF00FF00) : (x < 16 ? 0xFF0000FF : 0xFFFFFFFF));
    m_texture = m_device.MakeTexture(quadrants);
    // The table only borrows the texture, so m_texture has to keep it alive until TearDown has
    // cleared the table.
    SetBorrowedTexture(m_texture.Get(), 3, 32, 32);
    SetSpriteImage(0, 3, 0, 0, 32, 32);   // textured
    SetSpriteImage(1, -1, 0, 0, 32, 32);  // no texture
    SetSpriteImage(2, 7, 0, 0, 32, 32);   // a slot that holds nothing
    m_device->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, kBlack, 1.0f, 0);
  }
  void TearDown() override {
    ResetBillboards();
    ResetSpriteImages();
    ClearTextureTable();
    ResetLightTable();
    ResetCameraRecord();
    CD3DDeviceHolder::SetDevice(nullptr);
  }
  // A 3.2-unit square centred on the origin, facing the camera on +z.
  static void Centred(int n, uint32_t image, double x = 0) {
    // The position is the square's lower corner, not its centre: 32 picture pixels at scale 0.1
    // make 3.2 units, so starting at -1.6 puts the middle on the origin.
    SetBillboard(n, image, x - 1.6, -1.6, 0, kBillboardDrawn);
    SetBillboardScale(n, 0.1, 0.1);
  }
  uint32_t Rs(uint32_t s) {
    uint32_t v = 0;
    m_device->GetRenderState(s, &v);
    return v;
  }
  gfx::Ref<gfx::Texture> m_texture;
};

TEST_F(ScenePass, billboards_draw_in_runs_by_texture_then_flags_keeping_table_order_within_a_run) {
  SetBillboard(0, 0, 0, 0, 0, 48);
  SetBillboard(1, 1, 0, 0, 0, 16);
  SetBillboard(2, 0, 0, 0, 0, 16);
  SetBillboard(3, 0, 0, 0, 0, 16);
  SetBillboard(4, 2, 0, 0, 0, 16);  // its slot holds no texture: drawn untextured
  SetBillboard(5, 0, 0, 0, 0, 32);  // not marked for the pass
  SetBillboard(6, 0, 0, 0, 0, 16);
  SetBillboardInUse(6, 0);
  EXPECT_EQ(RenderScene(), 1);
  const BillboardRun* runs = nullptr;
  ASSERT_EQ(GetLastBillboardRuns(&runs), 3);
  // Billboard 4 names slot 7, which is empty, so it joins billboard 1 in the untextured run
  // instead of getting a run for slot 7.
  EXPECT_EQ(runs[0].textureSlot, -1);
  EXPECT_EQ(runs[0].flags, 16u);
  EXPECT_EQ(runs[0].count, 2);
  EXPECT_EQ(runs[1].textureSlot, 3);
  EXPECT_EQ(runs[1].flags, 16u);
  EXPECT_EQ(runs[1].count, 2);
  EXPECT_EQ(runs[2].textureSlot, 3);
  EXPECT_EQ(runs[2].flags, 48u);
  const uint16_t* order = nullptr;
  ASSERT_EQ(GetLastBillboardOrder(&order), 5);
  // Five of the seven qualify: 5 lacks the flag 16 and 6 is out of use. Untextured 1 and 4 come
  // first, then slot 3 with flags 16 (2 and 3), then slot 3 with flags 48 (0).
  EXPECT_EQ(std::vector<uint16_t>(order, order + 5), (std::vector<uint16_t>{1, 4, 2, 3, 0}));
}

TEST_F(ScenePass, without_billboards_the_pass_sets_its_states_and_draws_nothing) {
  // Both states start at the opposite value, so the zeros read below can only come from the pass.
  m_device->SetRenderState(gfx::rs::kLighting, 1);
  m_device->SetRenderState(gfx::rs::kZWriteEnable, 1);
  SetBillboard(0, 0, 0, 0, 0, 32);  // in use but not for the pass
  EXPECT_EQ(RenderScene(), 1);
  // A null pointer is accepted when just the count is wanted.
  EXPECT_EQ(GetLastBillboardRuns(nullptr), 0);
  EXPECT_EQ(Rs(gfx::rs::kLighting), 0u);
  EXPECT_EQ(Rs(gfx::rs::kZWriteEnable), 0u);
  EXPECT_EQ(Rs(gfx::rs::kCullMode), gfx::cull::kNone);
  uint32_t fvf = 0;
  m_device->GetFVF(&fvf);
  EXPECT_EQ(fvf, 0x142u);
  d3dx::Matrix view;
  m_device->GetTransform(gfx::ts::kView, &view);
  // _43 is the view matrix's translation along z, which changes with the camera's distance.
  EXPECT_EQ(view._43, CameraRecord().view._43);
  EXPECT_TRUE(RegionIs(m_device.ReadTarget(), 0, 0, 64, 64, kBlack));
}

TEST_F(ScenePass, the_picture_stands_upright_and_an_untextured_billboard_shows_its_lit_colour) {
  Centred(0, 0);
  SetBillboardMode(0, 1);  // the camera looks straight along z: no turning
  RenderScene();
  gfx::Image out = m_device.ReadTarget();
  // At distance 10 with a 60 degree field, half the view is 10 * tan 30 = 5.77 units for 32
  // pixels. The half side of 1.6 units is then nearly 9 pixels, so the square runs from about 23
  // to 41. The regions stay inside that and clear of the middle at 32, where filtering may mix the
  // colours.
  EXPECT_TRUE(RegionIs(out, 26, 26, 30, 30, 0xFFFF0000));
  EXPECT_TRUE(RegionIs(out, 34, 26, 38, 30, 0xFF00FF00));
  EXPECT_TRUE(RegionIs(out, 26, 34, 30, 38, 0xFF0000FF));
  EXPECT_TRUE(RegionIs(out, 34, 34, 38, 38, 0xFFFFFFFF));
  EXPECT_TRUE(RegionIs(out, 0, 0, 64, 16, kBlack));

  // Under white light 100 becomes 156 and 200 is held at 255; light 0 at 0.5 gives 106.
  struct Case {
    float diffuse;
    uint8_t value;
    uint8_t shown;
  };
  // At value 100, halving the diffuse takes 50 off the result, 156 to 106, so the light's diffuse
  // scales the billboard's colour and 56 is left that does not depend on it.
  for (const Case& c : {Case{1, 100, 156}, Case{1, 200, 255}, Case{0.5f, 100, 106}}) {
    gfx::Light l;
    // The record is read first so that only the diffuse changes and the light keeps its direction
    // and other fields.
    GetLightRecord(0, &l);
    l.diffuse = {c.diffuse, c.diffuse, c.diffuse, 1};
    SetLightRecord(0, &l);
    // Depth is cleared along with colour, so nothing from the previous round can affect this one.
    m_device->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, kBlack, 1.0f, 0);
    Centred(0, 1);
    SetBillboardColour(0, 255, c.value, c.value, c.value);
    RenderScene();
    out = m_device.ReadTarget();
    EXPECT_TRUE(RegionIs(out, 26, 26, 38, 38, gfx::MakeArgb(255, c.shown, c.shown, c.shown))) << int(c.value);
  }
}

TEST_F(ScenePass, the_scene_object_pass_sets_its_states_with_an_empty_table) {
  // With no objects to draw, the states read below come from the pass itself.
  ResetSceneObjects();
  // Depth testing is switched off first so that the pass can be seen to switch it on.
  m_device->SetRenderState(gfx::rs::kZEnable, 0);
  DrawSceneObjects();
  uint32_t fvf = 0;
  m_device->GetFVF(&fvf);
  EXPECT_EQ(fvf, 0x1D2u);
  EXPECT_EQ(Rs(gfx::rs::kZEnable), 1u);
  EXPECT_EQ(Rs(gfx::rs::kZWriteEnable), 1u);
  uint32_t op = 0;
  m_device->GetTextureStageState(0, gfx::tss::kAlphaOp, &op);
  EXPECT_EQ(op, gfx::top::kModulate);
  // A left-handed projection: its _34 is +1 where a right-handed one has -1.
  d3dx::Matrix projection;
  m_device->GetTransform(gfx::ts::kProjection, &projection);
  EXPECT_EQ(projection._34, 1.0f);
}

}  // namespace

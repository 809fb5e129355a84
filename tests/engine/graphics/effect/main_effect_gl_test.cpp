// The sample effect files through the main effect: both load through the
// data-file loader, every name binds, and the passes draw what they should.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/graphics/device_holder.h"
#include "engine/graphics/main_effect.h"
#include "tests/support/gfx_device.h"
#include "tests/support/image_compare.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"

namespace {

using testsupport::RegionIs;

// Position, three blend weights, four bone indices, normal, texture coordinates.
struct SkinVertex {
  float x, y, z;
  float w[3];
  uint8_t bones[4];
  float nx, ny, nz;
  float u, v;
};

class SampleEffect : public testsupport::GfxTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    CD3DDeviceHolder::SetDevice(m_device.Get());
    m_app = std::make_unique<testsupport::ScopedAppFolder>(testsupport::SampleDataPath().parent_path());
    ASSERT_EQ(LoadMainEffectFile(GetParam()), 0) << "messages: " << m_boxes.Count();
    m_device->SetRenderState(gfx::rs::kZEnable, 0);
    m_device->SetRenderState(gfx::rs::kCullMode, gfx::cull::kNone);
  }
  void TearDown() override {
    MainEffect::Release();
    CD3DDeviceHolder::SetDevice(nullptr);
  }

  // A quad over the left half of clip space, skinned by bones 0 and 1 with the
  // given first weight (the second is what is left), facing the viewer: the
  // skinned meshes' layout, three weights and the four index bytes after the
  // position, then the normal and one set of coordinates.
  void DrawSkinnedQuad(int pass, float firstWeight) {
    auto v = [&](float x, float y) {
      return SkinVertex{x, y, 0.5f, {firstWeight, 0.9f, 0.9f}, {0, 1, 0, 0}, 0, 0, 1, 0, 0};
    };
    const SkinVertex quad[4] = {v(-1, 1), v(0, 1), v(-1, -1), v(0, -1)};
    m_device->SetFVF(gfx::fvf::kXyzB4 | gfx::fvf::kLastBetaUByte4 | gfx::fvf::kNormal | gfx::fvf::kTex1);
    MainEffect::SetTechnique(kTechT0);
    uint32_t passes = 0;
    ASSERT_EQ(MainEffect::Begin(&passes, d3dx::FX_DONOTSAVESTATE), 0);
    ASSERT_EQ(MainEffect::BeginPass(static_cast<uint32_t>(pass)), 0);
    ASSERT_EQ(m_device->DrawPrimitiveUP(gfx::prim::kTriangleStrip, 2, quad, sizeof quad[0]), gfx::Result::Ok);
    MainEffect::EndPass();
    MainEffect::End();
  }

  void SetPalette() {
    d3dx::Matrix palette[26];
    for (auto& m : palette) d3dx::MatrixIdentity(&m);
    d3dx::MatrixTranslation(&palette[1], 1.0f, 0.0f, 0.0f);
    MainEffect::SetMatrixArray(kFxWorldMatrixArray, palette, 26);
    MainEffect::SetMatrixArray(kFxWorldMatrixArrayNoView, palette, 26);
    MainEffect::SetInt(kFxCurNumBones, 1);  // two influences
  }

  testsupport::MessageBoxScript m_boxes;
  std::unique_ptr<testsupport::ScopedAppFolder> m_app;
};

TEST_P(SampleEffect, every_technique_and_parameter_name_binds) {
  for (int i = 0; i < kTechniqueCount - 1; ++i)
    EXPECT_NE(MainEffect::Handle(MainEffectTable::Technique, i), nullptr) << kMainEffectTechniqueNames[i];
  EXPECT_EQ(MainEffect::Handle(MainEffectTable::Technique, kUnboundTechnique), nullptr);
  const struct {
    MainEffectTable table;
    int count;
  } tables[] = {{MainEffectTable::Int, kMainEffectIntCount},       {MainEffectTable::Highlight, 1},
                {MainEffectTable::Texture, kMainEffectTextureCount}, {MainEffectTable::Float, kMainEffectFloatCount},
                {MainEffectTable::Vector, kMainEffectVectorCount}, {MainEffectTable::VectorArray, kMainEffectVectorArrayCount},
                {MainEffectTable::Matrix, kMainEffectMatrixCount}, {MainEffectTable::MatrixArray, kMainEffectMatrixArrayCount}};
  for (const auto& t : tables)
    for (int i = 0; i < t.count; ++i)
      EXPECT_NE(MainEffect::Handle(t.table, i), nullptr) << "table " << static_cast<int>(t.table) << " entry " << i;
}

TEST_P(SampleEffect, techniques_have_the_passes_the_renderer_draws) {
  for (int i = 0; i < kTechniqueCount - 1; ++i) {
    MainEffect::SetTechnique(i);
    uint32_t passes = 0;
    ASSERT_EQ(MainEffect::Begin(&passes, 0), 0) << kMainEffectTechniqueNames[i];
    const uint32_t expected = i == kTechT0 ? 14u : i == kTechDepthOfField ? 2u : 1u;
    EXPECT_EQ(passes, expected) << kMainEffectTechniqueNames[i];
    for (uint32_t p = 0; p < passes; ++p) {
      EXPECT_EQ(MainEffect::BeginPass(p), 0) << kMainEffectTechniqueNames[i] << " pass " << p;
      MainEffect::EndPass();
    }
    MainEffect::End();
  }
}

TEST_P(SampleEffect, skinning_gives_the_last_influence_what_the_others_leave) {
  SetPalette();
  const d3dx::Vector4 red{1, 0, 0, 1};
  MainEffect::SetVector(kFxMaterialDiffuse, &red);
  // First weight 0: everything follows bone 1, one clip unit to the right.
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF000000, 1, 0);
  DrawSkinnedQuad(0, 0.0f);
  EXPECT_TRUE(RegionIs(m_device.ReadTarget(), 34, 2, 62, 62, 0xFFFF0000));
  EXPECT_TRUE(RegionIs(m_device.ReadTarget(), 0, 0, 30, 64, 0xFF000000));
  // First weight 1: nothing is left for bone 1.
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF000000, 1, 0);
  DrawSkinnedQuad(0, 1.0f);
  EXPECT_TRUE(RegionIs(m_device.ReadTarget(), 2, 2, 30, 62, 0xFFFF0000));
  EXPECT_TRUE(RegionIs(m_device.ReadTarget(), 34, 0, 64, 64, 0xFF000000));
}

TEST_P(SampleEffect, toon_shading_keeps_a_shadow_tone_where_plain_lighting_goes_dark) {
  SetPalette();
  const d3dx::Vector4 grey{0.5f, 0.5f, 0.5f, 1}, none{0, 0, 0, 0};
  MainEffect::SetVector(kFxMaterialDiffuse, &grey);
  MainEffect::SetVector(kFxMaterialAmbient, &none);
  // Light directions point from the surface towards the light (view space).
  const d3dx::Vector4 towardViewer[4] = {{0, 0, 1, 0}}, away[4] = {{0, 0, -1, 0}};
  struct Case {
    const d3dx::Vector4* light;
    int pass;
    uint32_t expected;
  } cases[] = {{towardViewer, 7, 0xFF808080}, {towardViewer, 8, 0xFF808080}, {away, 7, 0xFF595959}, {away, 8, 0xFF000000}};
  for (const Case& c : cases) {
    MainEffect::SetVectorArray(kFxLightDirection, c.light, 4);
    m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF0000FF, 1, 0);
    DrawSkinnedQuad(c.pass, 1.0f);
    EXPECT_TRUE(RegionIs(m_device.ReadTarget(), 2, 2, 30, 62, c.expected, 2)) << "pass " << c.pass;
  }
}

TEST_P(SampleEffect, post_processing_passes_read_the_texture_on_stage_zero) {
  gfx::Image picture(64, 64, 0xFF336699);
  gfx::Ref<gfx::Texture> source = m_device.MakeTexture(picture);
  float offsets[32] = {};
  float weights[64] = {};
  weights[0] = weights[1] = weights[2] = weights[3] = 1.0f;
  MainEffect::SetSampleTable(0, offsets, sizeof offsets);
  MainEffect::SetSampleTable(1, weights, sizeof weights);
  MainEffect::SetTexture(kFxTexture0, nullptr);
  m_device->SetTexture(0, source.Get());
  MainEffect::SetTechnique(kTechGaussBlur5x5);
  uint32_t passes = 0;
  MainEffect::Begin(&passes, 0);
  MainEffect::BeginPass(0);
  struct V {
    float x, y, z, rhw, u, v;
  } quad[4] = {{-0.5f, -0.5f, 0, 1, 0, 0}, {63.5f, -0.5f, 0, 1, 1, 0}, {-0.5f, 63.5f, 0, 1, 0, 1}, {63.5f, 63.5f, 0, 1, 1, 1}};
  m_device->SetFVF(gfx::fvf::kXyzRhw | gfx::fvf::kTex1);
  m_device->DrawPrimitiveUP(gfx::prim::kTriangleStrip, 2, quad, sizeof quad[0]);
  MainEffect::EndPass();
  MainEffect::End();
  EXPECT_TRUE(RegionIs(m_device.ReadTarget(), 0, 0, 64, 64, 0xFF336699, 1));
}

// Shadow maps: the silhouette pass keeps a caster's distance from the light in
// the colour bits, and the self-shadowed pass darkens what lies behind it.
TEST_P(SampleEffect, a_silhouette_keeps_its_light_distance_and_shades_what_lies_behind_it) {
  // Light view = camera view; a projection that keeps x and y and puts every
  // point at depth 0.5, so that only the stored distance tells near from far.
  const d3dx::Matrix flat(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 1);
  const d3dx::Matrix toMap(0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 0, 0, 0.5f + 0.5f / 64, 0.5f + 0.5f / 64, 0, 1);
  d3dx::Matrix identity;
  d3dx::MatrixIdentity(&identity);
  MainEffect::SetMatrix(kFxmP, &flat);
  MainEffect::SetMatrix(kFxmSP, &flat);
  MainEffect::SetMatrix(kFxmSB, &toMap);
  MainEffect::SetMatrix(kFxmV, &identity);
  MainEffect::SetMatrix(kFxmVL, &identity);
  MainEffect::SetInt(kFxCurNumBones, 1);
  const auto place = [](float scaleY, float shiftY, float z) {
    d3dx::Matrix palette[26], shift;
    for (auto& m : palette) d3dx::MatrixIdentity(&m);
    d3dx::MatrixScaling(&palette[0], 1, scaleY, 1);
    d3dx::MatrixTranslation(&shift, 0, shiftY, z);
    d3dx::MatrixMultiply(&palette[0], &palette[0], &shift);
    MainEffect::SetMatrixArray(kFxWorldMatrixArray, palette, 26);
    MainEffect::SetMatrixArray(kFxWorldMatrixArrayNoView, palette, 26);
  };

  // The caster: the upper left quarter, 9.5 units from the light.
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFFFFFFFF, 1, 0);
  place(0.5f, 0.5f, -10.0f);
  DrawSkinnedQuad(3, 1.0f);
  const gfx::Image map = m_device.ReadTarget();
  const gfx::Color32 stored = map.Pixel(16, 16);
  const double distance = static_cast<double>(stored & 0xFFFFFF) / 16777215.0 * 512.0;
  EXPECT_NEAR(distance, 9.5, 0.01);
  EXPECT_EQ(map.Pixel(16, 48), 0xFFFFFFFFu) << "the rest of the map keeps the clear colour";
  gfx::Ref<gfx::Texture> mapTexture = m_device.MakeTexture(map);

  // Receivers over the whole left half, lit head-on, grey.
  const d3dx::Vector4 grey{0.5f, 0.5f, 0.5f, 1}, none{0, 0, 0, 0}, towardViewer[4] = {{0, 0, 1, 0}};
  MainEffect::SetVector(kFxMaterialDiffuse, &grey);
  MainEffect::SetVector(kFxMaterialAmbient, &none);
  MainEffect::SetVectorArray(kFxLightDirection, towardViewer, 4);
  MainEffect::SetTexture(kFxShadowMap1, mapTexture.Get());
  MainEffect::SetInt(kFxSelfShadowFLG0, 1);
  MainEffect::SetInt(kFxSelfShadowFLG1, 1);
  const struct {
    float z;
    gfx::Color32 upper, lower;
  } cases[] = {
      {-12.0f, 0xFF595959, 0xFF808080},  // behind the caster: the upper quarter lies in its shadow
      {-8.0f, 0xFF808080, 0xFF808080},   // in front of it: all lit
  };
  for (const auto& c : cases) {
    m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF0000FF, 1, 0);
    place(1.0f, 0.0f, c.z);
    DrawSkinnedQuad(1, 1.0f);
    const gfx::Image picture = m_device.ReadTarget();
    EXPECT_TRUE(RegionIs(picture, 4, 4, 28, 28, c.upper, 2)) << "receiver at " << c.z;
    EXPECT_TRUE(RegionIs(picture, 4, 36, 28, 60, c.lower, 2)) << "receiver at " << c.z;
  }
  // A material that does not self-shadow ignores the map.
  MainEffect::SetInt(kFxSelfShadowFLG0, 0);
  place(1.0f, 0.0f, -12.0f);
  DrawSkinnedQuad(1, 1.0f);
  EXPECT_TRUE(RegionIs(m_device.ReadTarget(), 4, 4, 28, 28, 0xFF808080, 2));
}

INSTANTIATE_TEST_SUITE_P(BothProfiles, SampleEffect, ::testing::Values("data/fx/chi2.fx", "data/fx/chi3.fx"));

}  // namespace

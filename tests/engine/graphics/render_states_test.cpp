// Render-state shortcuts and the device holder, against a headless device.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/graphics/device_holder.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/render_states.h"
#include "platform/gfx/device.h"
#include "platform/gfx/program_cache.h"
#include "tests/support/gfx_device.h"

namespace {

// The shortcuts take no device argument and reach it through the static holder, so the fixture
// puts its device there for each test and takes it out again, leaving no pointer to a device whose
// test is over.
class RenderStates : public testsupport::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    CD3DDeviceHolder::SetDevice(m_device.Get());
  }
  void TearDown() override { CD3DDeviceHolder::SetDevice(nullptr); }
  uint32_t Rs(uint32_t s) {
    // The odd start value makes a getter that writes nothing show up as a mismatch; a start of 0
    // would pass wherever 0 is expected.
    uint32_t v = 0xDEAD;
    EXPECT_EQ(CD3DDeviceHolder::GetRenderState(s, &v), gfx::Result::Ok);
    return v;
  }
  uint32_t Tss(uint32_t stage, uint32_t t) {
    uint32_t v = 0xDEAD;
    EXPECT_EQ(CD3DDeviceHolder::GetTextureStageState(stage, t, &v), gfx::Result::Ok);
    return v;
  }
  // Reads sampler 0 straight from the device and does not check the result, so a failed read can
  // show only as 0xDEAD.
  uint32_t Ss(uint32_t t) {
    uint32_t v = 0xDEAD;
    m_device->GetSamplerState(0, t, &v);
    return v;
  }
};

TEST_F(RenderStates, shortcuts_set_their_states_through_the_holder) {
  struct Row {
    const char* name;
    // A plain function pointer is enough because a lambda without captures converts to it, which
    // lets a shortcut with an argument stand in the same table.
    void (*apply)();
    std::vector<std::pair<uint32_t, uint32_t>> renderStates;  // state, value
  };
  const Row rows[] = {
      {"DisableDepth", DisableDepth, {{7, 0}, {14, 0}}},
      {"EnableDepth", EnableDepth, {{7, 1}, {14, 1}}},
      {"SetDefaultRaster", SetDefaultRaster, {{22, gfx::cull::kCcw}, {8, gfx::fill::kSolid}}},
      {"DisableAlphaBlend", DisableAlphaBlend, {{27, 0}, {206, 0}, {19, gfx::blend::kOne}, {20, gfx::blend::kZero}}},
      {"EnableAlphaBlend(1)", [] { EnableAlphaBlend(1); },
       {{27, 1}, {171, gfx::blendop::kAdd}, {19, gfx::blend::kSrcAlpha}, {20, gfx::blend::kInvSrcAlpha}, {206, 1},
        {209, gfx::blendop::kMax}, {207, gfx::blend::kSrcAlpha}, {208, gfx::blend::kDestAlpha}}},
  };
  for (const Row& row : rows) {
    // Culling and fill start each row at values SetDefaultRaster must change, so its row cannot
    // pass on defaults. The other states carry over from row to row: EnableDepth has to turn the
    // zeros of DisableDepth into ones, and EnableAlphaBlend has to undo DisableAlphaBlend.
    m_device->SetRenderState(22, gfx::cull::kNone);
    m_device->SetRenderState(8, gfx::fill::kWireframe);
    row.apply();
    for (auto [state, value] : row.renderStates) EXPECT_EQ(Rs(state), value) << row.name << " state " << state;
  }
}

TEST_F(RenderStates, texture_stage_shortcuts) {
  SetTextureOnly();
  EXPECT_EQ(Tss(0, gfx::tss::kColorOp), gfx::top::kSelectArg1);
  EXPECT_EQ(Tss(0, gfx::tss::kColorArg1), gfx::ta::kTexture);
  EXPECT_EQ(Tss(1, gfx::tss::kColorOp), gfx::top::kDisable);
  gfx::Ref<gfx::Texture> t1;
  m_device->GetTexture(1, t1.Out());
  EXPECT_FALSE(t1);

  // A nonzero argument multiplies the texture by the diffuse colour; 0 below goes back to the
  // texture alone, as SetTextureOnly left it.
  SetTextureModulate(1);
  EXPECT_EQ(Tss(0, gfx::tss::kColorOp), gfx::top::kModulate);
  EXPECT_EQ(Tss(0, gfx::tss::kColorArg2), gfx::ta::kDiffuse);
  SetTextureModulate(0);
  EXPECT_EQ(Tss(0, gfx::tss::kColorOp), gfx::top::kSelectArg1);

  DisableAlphaBlend();
  EXPECT_EQ(Tss(1, gfx::tss::kColorOp), gfx::top::kDisable);
  EXPECT_EQ(Tss(1, gfx::tss::kAlphaOp), gfx::top::kDisable);

  // With 1 the alpha is texture times diffuse, so both alpha arguments of stage 0 matter and are
  // checked.
  EnableAlphaBlend(1);
  EXPECT_EQ(Tss(0, gfx::tss::kAlphaOp), gfx::top::kModulate);
  EXPECT_EQ(Tss(0, gfx::tss::kAlphaArg1), gfx::ta::kTexture);
  EXPECT_EQ(Tss(0, gfx::tss::kAlphaArg2), gfx::ta::kDiffuse);
}

TEST_F(RenderStates, enable_alpha_blend_without_modulation_leaves_stage_0_alpha_arg2_alone) {
  // kTFactor serves as a marker. Without modulation the stage selects argument 1, so argument 2
  // has no part in the result and must keep whatever the caller had set.
  m_device->SetTextureStageState(0, gfx::tss::kAlphaArg2, gfx::ta::kTFactor);
  EnableAlphaBlend(0);
  EXPECT_EQ(Tss(0, gfx::tss::kAlphaOp), gfx::top::kSelectArg1);
  EXPECT_EQ(Tss(0, gfx::tss::kAlphaArg1), gfx::ta::kTexture);
  EXPECT_EQ(Tss(0, gfx::tss::kAlphaArg2), gfx::ta::kTFactor);
}

TEST_F(RenderStates, sampler_shortcuts) {
  SetTextureClamp();
  EXPECT_EQ(Ss(gfx::ss::kAddressU), gfx::address::kClamp);
  EXPECT_EQ(Ss(gfx::ss::kAddressV), gfx::address::kClamp);
  SetLinearFilter();
  EXPECT_EQ(Ss(gfx::ss::kMagFilter), gfx::filter::kLinear);
  EXPECT_EQ(Ss(gfx::ss::kMinFilter), gfx::filter::kLinear);
  // Point follows linear on the same sampler, so both filters have to change for these checks to
  // pass.
  SetPointFilter();
  EXPECT_EQ(Ss(gfx::ss::kMagFilter), gfx::filter::kPoint);
  EXPECT_EQ(Ss(gfx::ss::kMinFilter), gfx::filter::kPoint);
}

TEST_F(RenderStates, viewport_size_is_truncated_toward_zero) {
  SetViewportSize(719.9f, 405.5f);
  gfx::Viewport vp;
  m_device->GetViewport(&vp);
  // The 64 x 64 back buffer is too small for it: the device refuses, as it must.
  EXPECT_EQ(vp.width, 64u);

  gfx::Ref<gfx::Surface> big;
  // The target is one pixel larger each way than the expected viewport. Rounding up would give 720
  // x 406, which also fits, so the checks for 719 and 405 really tell truncation from rounding.
  gfx::Ref<gfx::Texture> tex = m_device.MakeRenderTexture(720, 406, &big);
  m_device->SetRenderTarget(0, big.Get());
  SetViewportSize(719.9f, 405.5f);
  m_device->GetViewport(&vp);
  EXPECT_EQ(vp.x, 0u);
  EXPECT_EQ(vp.y, 0u);
  EXPECT_EQ(vp.width, 719u);
  EXPECT_EQ(vp.height, 405u);
  EXPECT_EQ(vp.minZ, 0.0f);
  EXPECT_EQ(vp.maxZ, 1.0f);

  SetViewportSize(-3.0f, 10.0f);  // refused, viewport unchanged
  m_device->GetViewport(&vp);
  EXPECT_EQ(vp.width, 719u);

  gfx::Ref<gfx::Surface> small;
  gfx::Ref<gfx::Texture> smallTex = m_device.MakeRenderTexture(100, 50, &small);
  // The 100 x 50 surface is not bound as the target; it only supplies the size. The large target
  // is still bound, so the device accepts the smaller viewport.
  SetViewportFromSurface(small.Get());
  m_device->GetViewport(&vp);
  EXPECT_EQ(vp.width, 100u);
  EXPECT_EQ(vp.height, 50u);
}

TEST_F(RenderStates, clear_shaders_drops_both_shaders_and_selects_technique_14) {
  gfx::Ref<gfx::Shader> vs, ps;
  ASSERT_EQ(m_device->CreateVertexShader("layout(location = 0) in vec4 p;\n"
                                         "void main() { gl_Position = gfx_ToWindow(p); }\n",
                                         vs.Out()),
            gfx::Result::Ok);
  ASSERT_EQ(m_device->CreatePixelShader("void main() { gfx_Color = vec4(1.0); }\n", ps.Out()), gfx::Result::Ok);
  m_device->SetVertexShader(vs.Get());
  m_device->SetPixelShader(ps.Get());
  // Starts from a technique other than 14, so the value checked later must come from ClearShaders.
  MainEffect::SetTechnique(3);
  ClearShaders();
  gfx::Ref<gfx::Shader> now;
  m_device->GetVertexShader(now.Out());
  EXPECT_FALSE(now);
  m_device->GetPixelShader(now.Out());
  EXPECT_FALSE(now);
  EXPECT_EQ(MainEffect::GetTechnique(), 14);
  // The choice made by ClearShaders is not sticky: a later SetTechnique still takes effect.
  MainEffect::SetTechnique(5);
  EXPECT_EQ(MainEffect::GetTechnique(), 5);
}

TEST(DeviceHolder, without_a_device_every_call_is_refused_and_shortcuts_do_nothing) {
  // This test has no fixture, and the holder is static, so the empty state is set explicitly.
  CD3DDeviceHolder::SetDevice(nullptr);
  uint32_t v = 0;
  EXPECT_EQ(CD3DDeviceHolder::SetRenderState(7, 1), gfx::Result::InvalidCall);
  EXPECT_EQ(CD3DDeviceHolder::GetRenderState(7, &v), gfx::Result::InvalidCall);
  EXPECT_EQ(CD3DDeviceHolder::GetFVF(&v), gfx::Result::InvalidCall);
  // With no device these calls have nothing to act on and must simply return; the technique still
  // reads 14 afterwards.
  EnableAlphaBlend(1);
  SetViewportSize(10, 10);
  ClearShaders();
  EXPECT_EQ(MainEffect::GetTechnique(), 14);
}

TEST_F(RenderStates, holder_forwards_fvf_texture_and_stretch_rect) {
  EXPECT_EQ(CD3DDeviceHolder::SetFVF(0x144), gfx::Result::Ok);
  uint32_t fvf = 0;
  CD3DDeviceHolder::GetFVF(&fvf);
  EXPECT_EQ(fvf, 0x144u);
  gfx::Ref<gfx::Surface> a, b;
  gfx::Ref<gfx::Texture> ta = m_device.MakeRenderTexture(8, 8, &a), tb = m_device.MakeRenderTexture(8, 8, &b);
  EXPECT_EQ(CD3DDeviceHolder::SetTexture(0, ta.Get()), gfx::Result::Ok);
  // Only the source is filled. Both surfaces are 8 x 8 and the filter is point, so the exact
  // colour at (3, 3) of the second one proves that the copy went through the holder.
  m_device->ColorFill(a.Get(), nullptr, 0xFF445566);
  EXPECT_EQ(CD3DDeviceHolder::StretchRect(a.Get(), nullptr, b.Get(), nullptr, gfx::filter::kPoint), gfx::Result::Ok);
  EXPECT_EQ(m_device.Read(b.Get()).Pixel(3, 3), 0xFF445566u);
  // A device is set here, so the refusal is due to the state number and not to an empty holder.
  EXPECT_EQ(CD3DDeviceHolder::SetRenderState(gfx::rs::kCount, 0), gfx::Result::InvalidCall);
}

}  // namespace

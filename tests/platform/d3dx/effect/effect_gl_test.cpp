/*
 * Draws with a small effect on a real device and compares the pixels read back from the target.
 * The fixture creates one effect from kEffect for each test; a test sets parameters by name, draws
 * through Run or through its own Begin, BeginPass, EndPass and End sequence, and then checks
 * regions of the frame. Values set inside a pass reach the shaders at CommitChanges, while values
 * set outside are picked up when the next pass begins. Further tests cover state restored by End,
 * handles that do not fit, and an effect whose shader fails to compile.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/d3dx/effect.h"
#include "platform/math/math.h"
#include "platform/gfx/program_cache.h"
#include "tests/support/gfx_device.h"
#include "tests/support/image_compare.h"

namespace {

using testsupport::RegionIs;

// The fields must keep the order Direct3D expects for kScreenFvf: position with rhw, then diffuse,
// then one pair of texture coordinates. The vertices are handed over as raw memory with this
// struct's size as the stride.
struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};
constexpr uint32_t kScreenFvf = gfx::fvf::kXyzRhw | gfx::fvf::kDiffuse | gfx::fvf::kTex1;

// Takes a rectangle in pixels, with the right and bottom edges excluded. Direct3D 9 puts pixel
// centres at whole coordinates, so the corners are moved by half a pixel to make the edges fall
// between pixels. Without that, texture coordinates would be sampled off centre and the exact
// region checks could miss by a pixel. The corners go top left, top right, bottom left, bottom
// right, as a strip of two triangles needs them.
void DrawQuad(gfx::Device* d, float x0, float y0, float x1, float y1) {
  const ScreenVertex q[4] = {{x0 - 0.5f, y0 - 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                             {x1 - 0.5f, y0 - 0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                             {x0 - 0.5f, y1 - 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                             {x1 - 0.5f, y1 - 0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
  d->SetFVF(kScreenFvf);
  d->DrawPrimitiveUP(gfx::prim::kTriangleStrip, 2, q, sizeof q[0]);
}

// Pixel stages that follow the device's pre-transformed vertex stage read its outputs.
const char* const kEffect = R"(tevora-effect 1
param float4 Colour = 1 0 0 1
param float Scale = 1
param int Pick
param static int Mode
param float2 Offsets[16]
param float4x4 mWVP
texture Tex point clamp
technique flat
  pass p0 - ps_colour
technique textured
  pass p0 - ps_texture
technique transformed
  pass p0 vs_transform ps_colour
technique picked
  pass p0 - ps_pick
technique switched
  pass p0 - ps_switch
shader common
vec4 Scaled(vec4 c) { return vec4(c.rgb * Scale, c.a); }
end
shader pixel ps_colour
void main() { gfx_Color = Scaled(Colour); }
end
shader pixel ps_texture
layout(location = VARYING_TEXCOORD0) in vec4 v_tex0;
void main() { gfx_Color = texture(Tex, v_tex0.xy); }
end
shader pixel ps_pick
void main() { gfx_Color = vec4(Offsets[Pick], 0.0, 1.0); }
end
shader pixel ps_switch
// A branch on the switch, and its value itself in the red channel.
void main() { gfx_Color = Mode == 1 ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(float(Mode) / 255.0, 0.0, 1.0, 1.0); }
end
shader vertex vs_transform
layout(location = LOC_POSITION) in vec4 a_pos;
void main() { gl_Position = gfx_ToWindow(mWVP * vec4(a_pos.xyz, 1.0)); }
end
)";

class EffectGl : public testsupport::GfxTest {
 protected:
  void SetUp() override {
    // The base class has to run first, because it provides the m_device used below.
    GfxTest::SetUp();
    std::string errors;
    ASSERT_EQ(d3dx::CreateEffect(m_device.Get(), kEffect, static_cast<uint32_t>(std::string(kEffect).size()),
                                 &m_effect, &errors),
              d3dx::S_OK)
        << errors;
    // With the depth test and culling off, neither old depth values nor the winding of a quad can
    // hide what a test draws.
    m_device->SetRenderState(gfx::rs::kZEnable, 0);
    m_device->SetRenderState(gfx::rs::kCullMode, gfx::cull::kNone);
  }
  void TearDown() override { d3dx::SafeRelease(m_effect); }

  // Runs every pass of the technique over the given rectangle.
  void Run(const char* technique, float x0 = 0, float y0 = 0, float x1 = 64, float y1 = 64) {
    // An unknown technique name gives a null handle, which SetTechnique accepts with S_OK. A
    // misspelt name therefore fails at the Begin check below, not here.
    ASSERT_EQ(m_effect->SetTechnique(m_effect->GetTechniqueByName(technique)), d3dx::S_OK);
    uint32_t passes = 0;
    // FX_DONOTSAVESTATE tells the effect not to save device state, so End leaves what the passes
    // have set. Tests about restoring state call Begin with 0 instead.
    ASSERT_EQ(m_effect->Begin(&passes, d3dx::FX_DONOTSAVESTATE), d3dx::S_OK);
    for (uint32_t p = 0; p < passes; ++p) {
      m_effect->BeginPass(p);
      DrawQuad(m_device.Get(), x0, y0, x1, y1);
      m_effect->EndPass();
    }
    m_effect->End();
  }
  // Returns null for an unknown name, and the setters answer a null handle with
  // D3DERR_INVALIDCALL.
  d3dx::EffectHandle P(const char* name) { return m_effect->GetParameterByName(nullptr, name); }
  gfx::Image Frame() { return m_device.ReadTarget(); }

  // Stays null if creation fails in SetUp; TearDown still runs then.
  d3dx::Effect* m_effect = nullptr;
};

TEST_F(EffectGl, a_pass_draws_with_the_declared_default_and_then_with_set_values) {
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF000000, 1, 0);
  Run("flat", 0, 0, 32, 64);
  // Colour and Scale have not been set yet, so the declared defaults 1 0 0 1 and 1 give opaque
  // red. The right half keeps the clear colour, which shows that the quad ends at x = 32.
  EXPECT_TRUE(RegionIs(Frame(), 0, 0, 32, 64, 0xFFFF0000));
  EXPECT_TRUE(RegionIs(Frame(), 32, 0, 64, 64, 0xFF000000));
  const d3dx::Vector4 green{0, 1, 0, 1};
  m_effect->SetVector(P("Colour"), &green);
  m_effect->SetFloat(P("Scale"), 0.5f);
  Run("flat");
  // Green times 0.5 is 127.5 of 255, between 0x7F and 0x80, so RegionIs is given an extra 1 here.
  EXPECT_TRUE(RegionIs(Frame(), 0, 0, 64, 64, 0xFF008000, 1));
}

TEST_F(EffectGl, changes_inside_a_pass_take_effect_at_commit_changes) {
  ASSERT_EQ(m_effect->SetTechnique(m_effect->GetTechniqueByName("flat")), d3dx::S_OK);
  uint32_t passes = 0;
  m_effect->Begin(&passes, 0);
  m_effect->BeginPass(0);
  DrawQuad(m_device.Get(), 0, 0, 32, 64);
  const d3dx::Vector4 blue{0, 0, 1, 1};
  m_effect->SetVector(P("Colour"), &blue);
  // The pass is already active, so without this call the second quad would not be sure to see the
  // new colour.
  m_effect->CommitChanges();
  DrawQuad(m_device.Get(), 32, 0, 64, 64);
  m_effect->EndPass();
  m_effect->End();
  EXPECT_TRUE(RegionIs(Frame(), 0, 0, 32, 64, 0xFFFF0000));
  EXPECT_TRUE(RegionIs(Frame(), 32, 0, 64, 64, 0xFF0000FF));
}

// A stage is built anew for each switch value it meets, up to a limit, and
// reads the value from the block past it: every value draws alike either way.
TEST_F(EffectGl, a_switch_draws_its_value_whether_built_in_or_read_from_the_block) {
  for (int mode = 0; mode < 24; ++mode) {
    ASSERT_EQ(m_effect->SetInt(P("Mode"), mode), d3dx::S_OK);
    Run("switched");
    // Mode 1 takes the green branch. Any other value is written as value / 255 into red beside
    // full blue, so mode 5 must give 0xFF0500FF, and a value left over from an earlier round would
    // show as a different red byte.
    const uint32_t expected = mode == 1 ? 0xFF00FF00u : 0xFF0000FFu | static_cast<uint32_t>(mode) << 16;
    EXPECT_TRUE(RegionIs(Frame(), 0, 0, 64, 64, expected)) << "Mode " << mode;
    int back = -1;
    EXPECT_EQ(m_effect->GetInt(P("Mode"), &back), d3dx::S_OK);
    EXPECT_EQ(back, mode);
  }
}

TEST_F(EffectGl, a_switch_changed_inside_a_pass_takes_effect_at_commit_changes) {
  m_effect->SetInt(P("Mode"), 1);
  ASSERT_EQ(m_effect->SetTechnique(m_effect->GetTechniqueByName("switched")), d3dx::S_OK);
  uint32_t passes = 0;
  m_effect->Begin(&passes, d3dx::FX_DONOTSAVESTATE);
  m_effect->BeginPass(0);
  DrawQuad(m_device.Get(), 0, 0, 32, 64);
  m_effect->SetInt(P("Mode"), 0);
  DrawQuad(m_device.Get(), 32, 0, 48, 64);  // not committed yet: still the first value
  m_effect->CommitChanges();
  DrawQuad(m_device.Get(), 48, 0, 64, 64);
  m_effect->EndPass();
  m_effect->End();
  // The first two quads cover x from 0 to 48 and both use Mode 1. The last one uses Mode 0, whose
  // red byte is 0, so it is pure blue.
  EXPECT_TRUE(RegionIs(Frame(), 0, 0, 48, 64, 0xFF00FF00));
  EXPECT_TRUE(RegionIs(Frame(), 48, 0, 64, 64, 0xFF0000FF));
}

TEST_F(EffectGl, values_persist_across_techniques_and_begin_end) {
  const d3dx::Vector4 white{1, 1, 1, 1};
  m_effect->SetVector(P("Colour"), &white);
  Run("textured");  // no texture set: samples black
  Run("flat");
  EXPECT_TRUE(RegionIs(Frame(), 0, 0, 64, 64, 0xFFFFFFFF));
  float scale = 0;
  EXPECT_EQ(m_effect->GetValue(P("Scale"), &scale, sizeof scale), d3dx::S_OK);
  // Scale was never set, so reading it returns the declared default, even after two techniques
  // have run.
  EXPECT_EQ(scale, 1.0f);
}

TEST_F(EffectGl, texture_parameters_sample_with_the_declared_filter) {
  gfx::Image img(2, 1);
  img.SetPixel(0, 0, 0xFF102030);
  img.SetPixel(1, 0, 0xFF405060);
  gfx::Ref<gfx::Texture> tex = m_device.MakeTexture(img);
  EXPECT_EQ(m_effect->SetTexture(P("Tex"), tex.Get()), d3dx::S_OK);
  Run("textured");
  const gfx::Image frame = Frame();
  // The two texels are stretched over 64 pixels. Pixel 31 samples at 31.5 / 64, still in the first
  // texel, and pixel 32 at 32.5 / 64, in the second. Linear filtering would blend the colours
  // around the middle and fail both checks.
  EXPECT_TRUE(RegionIs(frame, 0, 0, 32, 64, 0xFF102030));
  EXPECT_TRUE(RegionIs(frame, 32, 0, 64, 64, 0xFF405060));
}

TEST_F(EffectGl, packed_values_of_a_float2_array_land_element_by_element) {
  float offsets[32];
  for (int i = 0; i < 32; ++i) offsets[i] = static_cast<float>(i) / 64.0f;
  // The caller's array is packed at 8 bytes per element, while a float2 array in the block has a
  // stride of 16. SetValue has to spread the elements out and GetValue has to gather them again; a
  // plain copy would put the wrong pair at index 15.
  ASSERT_EQ(m_effect->SetValue(P("Offsets"), offsets, sizeof offsets), d3dx::S_OK);
  m_effect->SetInt(P("Pick"), 15);
  Run("picked");
  // Element 15 is (30/64, 31/64).
  EXPECT_TRUE(RegionIs(Frame(), 0, 0, 64, 64, gfx::MakeArgb(255, 120, 124, 0), 1));
  float back[32] = {};
  m_effect->GetValue(P("Offsets"), back, sizeof back);
  EXPECT_EQ(back[31], 31.0f / 64.0f);
}

TEST_F(EffectGl, matrices_are_row_vector_transforms) {
  // A world quad over the left half of clip space, moved right by half the target.
  d3dx::Matrix m;
  d3dx::MatrixTranslation(&m, 0.5f, 0.0f, 0.0f);
  // The matrix keeps its translation in the fourth row, as Direct3D does for row vectors, while
  // the shader multiplies matrix by column. The rows must therefore arrive as GLSL columns. If
  // they were swapped, the 0.5 would go into w instead of moving x.
  m_effect->SetMatrix(P("mWVP"), &m);
  struct V {
    float x, y, z;
  };
  const V q[4] = {{-1, 1, 0.5f}, {0, 1, 0.5f}, {-1, -1, 0.5f}, {0, -1, 0.5f}};
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF000000, 1, 0);
  m_effect->SetTechnique(m_effect->GetTechniqueByName("transformed"));
  uint32_t passes = 0;
  m_effect->Begin(&passes, 0);
  m_effect->BeginPass(0);
  // The vertex stage of this pass reads untransformed positions, so Run, which draws
  // pre-transformed vertices, cannot be used.
  m_device->SetFVF(gfx::fvf::kXyz);
  m_device->DrawPrimitiveUP(gfx::prim::kTriangleStrip, 2, q, sizeof q[0]);
  m_effect->EndPass();
  m_effect->End();
  // Moving x from -1..0 to -0.5..0.5 puts the quad on pixels 16 to 48 of 64. The checks leave a
  // pixel free on either side of each edge.
  EXPECT_TRUE(RegionIs(Frame(), 17, 1, 47, 63, 0xFFFF0000));
  EXPECT_TRUE(RegionIs(Frame(), 0, 0, 15, 64, 0xFF000000));
  EXPECT_TRUE(RegionIs(Frame(), 49, 0, 64, 64, 0xFF000000));
}

TEST_F(EffectGl, end_without_no_save_flags_puts_back_the_fixed_function_stages) {
  m_effect->SetTechnique(m_effect->GetTechniqueByName("transformed"));
  uint32_t passes = 0;
  // Flags of 0 make Begin save the state that End puts back. The vertex shader must be set within
  // the pass and gone after End.
  m_effect->Begin(&passes, 0);
  m_effect->BeginPass(0);
  gfx::Ref<gfx::Shader> vs;
  m_device->GetVertexShader(vs.Out());
  EXPECT_TRUE(vs);
  m_effect->EndPass();
  m_effect->End();
  m_device->GetVertexShader(vs.Out());
  EXPECT_FALSE(vs);
}

TEST_F(EffectGl, null_and_foreign_handles_are_ignored_and_no_technique_cannot_begin) {
  const d3dx::Vector4 v{1, 1, 1, 1};
  EXPECT_EQ(m_effect->GetParameterByName(nullptr, "Missing"), nullptr);
  EXPECT_EQ(m_effect->GetTechniqueByName("Missing"), nullptr);
  EXPECT_EQ(m_effect->SetVector(nullptr, &v), d3dx::D3DERR_INVALIDCALL);
  // 999 is no handle of this effect, and it has to be rejected by its value, since reading memory
  // at that address would crash.
  EXPECT_EQ(m_effect->SetInt(reinterpret_cast<d3dx::EffectHandle>(uintptr_t{999}), 1), d3dx::D3DERR_INVALIDCALL);
  // Colour is a float4, so neither the texture setter nor the matrix setter may accept it.
  EXPECT_EQ(m_effect->SetTexture(P("Colour"), nullptr), d3dx::D3DERR_INVALIDCALL);
  EXPECT_EQ(m_effect->SetMatrix(P("Colour"), nullptr), d3dx::D3DERR_INVALIDCALL);
  EXPECT_EQ(m_effect->SetTechnique(nullptr), d3dx::S_OK);
  // Starts at a value other than 0 to prove that the failing Begin writes 0, so a caller that
  // loops over the count runs no pass.
  uint32_t passes = 7;
  EXPECT_EQ(m_effect->Begin(&passes, 0), d3dx::D3DERR_INVALIDCALL);
  EXPECT_EQ(passes, 0u);
  EXPECT_EQ(m_effect->BeginPass(0), d3dx::D3DERR_INVALIDCALL);
}

TEST_F(EffectGl, a_stage_that_does_not_compile_fails_creation_with_the_compiler_log) {
  // The text is well formed as an effect, so parsing succeeds and the failure comes from compiling
  // the shader body.
  const std::string bad = "tevora-effect 1\ntechnique t\n  pass p - ps\nshader pixel ps\nvoid main() { nonsense; }\nend\n";
  d3dx::Effect* e = nullptr;
  std::string errors;
  EXPECT_EQ(d3dx::CreateEffect(m_device.Get(), bad.data(), static_cast<uint32_t>(bad.size()), &e, &errors),
            d3dx::E_FAIL);
  EXPECT_EQ(e, nullptr);
  EXPECT_NE(errors.find("shader 'ps' does not compile"), std::string::npos) << errors;
}

}  // namespace

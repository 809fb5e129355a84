/*
 * Checks how effect text becomes an EffectDesc and how the described parameters are placed in a
 * uniform block. The format tests hand a string to Parse and look at the description or at the
 * error message. Two layout tests pass the parsed description on to LayoutEffectParams, whose
 * slots have the same order as the params, and the last one tries SourceUsesIdentifier on plain
 * strings. The tests need no graphics device and share nothing but the constant text kSmall.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/d3dx/effect_format.h"
#include "platform/d3dx/effect_layout.h"

namespace {

using d3dx::EffectDesc;
using d3dx::EffectValueType;

// Passes the pointer with the string's full length, so zero bytes inside the text reach the parser
// instead of ending the string early.
bool Parse(const std::string& text, EffectDesc* desc, std::string* error) {
  return d3dx::ParseEffectText(text.data(), text.size(), desc, error);
}

// Both passes name their shaders before the shader blocks appear, so names can be resolved only
// once the whole text has been read.
const char* const kSmall =
    "tevora-effect 1\n"
    "# a comment\n"
    "param int Flag = 3\n"
    "param float4 Colour = 1 0.5 0 1\n"
    "param float2 Offsets[16]\n"
    "param float4x4 Palette[26]\n"
    "texture Tex linear clamp\n"
    "technique first\n"
    "  pass p0 vs ps\n"
    "  pass p1 - ps\n"
    "technique second\n"
    "  pass only - -\n"
    "shader vertex vs\n"
    "void main() { gl_Position = vec4(0); }\n"
    "end\n"
    "shader pixel ps\n"
    "void main() { gfx_Color = Colour; }\n"
    "end\n";

TEST(EffectFormat, declarations_techniques_and_stages_are_read_in_order) {
  EffectDesc d;
  std::string error;
  ASSERT_TRUE(Parse(kSmall, &d, &error)) << error;
  ASSERT_EQ(d.params.size(), 5u);
  EXPECT_EQ(d.params[0].type, EffectValueType::Int);
  // Defaults are kept as floats whatever the declared type, so the int 3 is read back as 3.0f.
  EXPECT_EQ(d.params[0].defaults, std::vector<float>{3.0f});
  EXPECT_EQ(d.params[2].count, 16u);
  EXPECT_EQ(d.params[3].type, EffectValueType::Float4x4);
  EXPECT_EQ(d.params[4].type, EffectValueType::Texture);
  // Textures share the params list with the numeric values; 3 is the number Direct3D 9 gives to
  // clamp addressing.
  EXPECT_EQ(d.params[4].address, 3u);
  ASSERT_EQ(d.techniques.size(), 2u);
  ASSERT_EQ(d.techniques[0].passes.size(), 2u);
  EXPECT_EQ(d.techniques[0].passes[0].vertexShader, 0);
  EXPECT_EQ(d.techniques[0].passes[0].pixelShader, 1);
  // A dash in a pass means that the effect supplies no shader for that stage, and it is stored as
  // index -1.
  EXPECT_EQ(d.techniques[0].passes[1].vertexShader, -1);
  EXPECT_EQ(d.techniques[1].passes[0].pixelShader, -1);
}

TEST(EffectFormat, text_after_the_first_zero_byte_is_ignored) {
  std::string padded = kSmall;
  // The length given to Parse covers the zeros and the tail, so the parser itself has to stop at
  // the first zero.
  padded.append(64, '\0');
  padded += "garbage that would not parse\n";
  EffectDesc d;
  std::string error;
  EXPECT_TRUE(Parse(padded, &d, &error)) << error;
}

TEST(EffectFormat, malformed_files_are_refused_with_the_line_of_the_fault) {
  const std::string head = "tevora-effect 1\n";
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"", "empty"},
      {"tevora-effect 2\n", "version 1"},
      {head + "param float5 X\n", "line 2: unknown type"},
      {head + "param float X[0]\n", "line 2: bad array length"},
      {head + "param float X[99999999999999999999]\n", "line 2: bad array length"},
      {head + "param float X[257]\n", "line 2: bad array length"},
      {head + "param float X[4\n", "line 2: bad array length"},
      {head + "param float 9X\n", "line 2: bad parameter name"},
      {head + "param float X\nparam int X\n", "line 3: parameter 'X' declared twice"},
      {head + "param float X = 1 2\n", "line 2: too many default values"},
      {head + "param float X = abc\n", "line 2: bad number"},
      {head + "texture T blurry wrap\n", "line 2: unknown filter"},
      {head + "pass p - -\n", "line 2: pass outside a technique"},
      {head + "technique t\n  pass p vs -\n", "line 3: no vertex shader 'vs'"},
      {head + "technique t\n  pass p - ps\nshader vertex ps\nend\n", "line 3: no pixel shader 'ps'"},
      {head + "shader pixel ps\nvoid main() {}\n", "line 2: shader without 'end'"},
      {head + "frobnicate\n", "line 2: unknown statement"},
      {head + "param static float X\n", "line 2: a static parameter is a single int"},
      {head + "param static int X[4]\n", "line 2: a static parameter is a single int"},
      {head + "param static\n", "line 2: param needs a type and a name"},
  };
  for (const auto& c : cases) {
    EffectDesc d;
    std::string error;
    EXPECT_FALSE(Parse(c.text, &d, &error)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << "got '" << error << "' for:\n" << c.text;
    // The description must be empty even when valid statements came before the fault, as with the
    // first X of the duplicate case.
    EXPECT_TRUE(d.params.empty() && d.techniques.empty());
  }
}

TEST(EffectFormat, a_static_int_is_a_switch_with_its_default) {
  EffectDesc d;
  std::string error;
  ASSERT_TRUE(Parse("tevora-effect 1\nparam static int Mode = 2\nparam int Plain\n", &d, &error)) << error;
  ASSERT_EQ(d.params.size(), 2u);
  EXPECT_TRUE(d.params[0].isSwitch);
  EXPECT_EQ(d.params[0].type, EffectValueType::Int);
  EXPECT_EQ(d.params[0].defaults, std::vector<float>{2.0f});
  EXPECT_FALSE(d.params[1].isSwitch);
}

TEST(EffectFormat, stages_pull_in_libraries_by_include) {
  const std::string text =
      "tevora-effect 1\ntechnique t\n  pass p - ps\n"
      "shader library colours\nvec4 Red() { return vec4(1, 0, 0, 1); }\nend\n"
      "shader pixel ps\n#include colours\nvoid main() { gfx_Color = Red(); }\nend\n";
  EffectDesc d;
  std::string error;
  ASSERT_TRUE(Parse(text, &d, &error)) << error;
  // The library is pasted into the stage in place of its #include line and does not count as a
  // shader of its own.
  ASSERT_EQ(d.shaders.size(), 1u);
  EXPECT_NE(d.shaders[0].source.find("vec4 Red()"), std::string::npos);
  EXPECT_EQ(d.shaders[0].source.find("#include"), std::string::npos);
  const std::string missing = "tevora-effect 1\nshader pixel ps\n#include nowhere\nend\n";
  EXPECT_FALSE(Parse(missing, &d, &error));
  // This message names the shader and the library and carries no line number, unlike the statement
  // errors.
  EXPECT_EQ(error, "shader 'ps': no library 'nowhere'");
}

TEST(EffectFormat, more_than_sixteen_textures_are_refused) {
  std::string text = "tevora-effect 1\n";
  for (int i = 0; i < 17; ++i) text += "texture T" + std::to_string(i) + " point wrap\n";
  EffectDesc d;
  std::string error;
  EXPECT_FALSE(Parse(text, &d, &error));
  EXPECT_NE(error.find("line 18: too many textures"), std::string::npos) << error;
}

TEST(EffectLayout, parameters_follow_the_std140_rules) {
  EffectDesc d;
  std::string error;
  ASSERT_TRUE(Parse("tevora-effect 1\nparam int A\nparam float B\nparam float2 C\nparam float3 D\n"
                    "param float E[3]\nparam float2 F[16]\nparam float4x4 G\nparam float4x4 H[2]\n"
                    "texture T point wrap\n",
                    &d, &error))
      << error;
  d3dx::EffectLayout layout;
  ASSERT_TRUE(d3dx::LayoutEffectParams(d, &layout, &error)) << error;
  // D needs 16-byte alignment and moves from 16 to 28; E, being an array, starts at the next
  // multiple of 16, which is 32. Array elements are widened to 16 bytes, so E ends at 32 + 3 * 16
  // = 80 and F at 80 + 16 * 16 = 336. The matrices take 64 bytes each, which gives 400 and then
  // 528.
  const uint32_t offsets[] = {0, 4, 8, 16, 32, 80, 336, 400};
  const uint32_t strides[] = {4, 4, 8, 12, 16, 16, 64, 64};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(layout.slots[i].offset, offsets[i]) << d.params[i].name;
    EXPECT_EQ(layout.slots[i].stride, strides[i]) << d.params[i].name;
  }
  // The texture gets a stage number and takes no room in the block, which still ends where H does.
  EXPECT_EQ(layout.slots[8].textureStage, 0);
  EXPECT_EQ(layout.blockBytes, 528u);
}

TEST(EffectLayout, a_block_beyond_the_portable_size_is_refused) {
  EffectDesc d;
  std::string error;
  // A alone fills 256 * 64 = 16384 bytes, the smallest uniform block limit OpenGL guarantees; B
  // would bring the block to 16400.
  ASSERT_TRUE(Parse("tevora-effect 1\nparam float4x4 A[256]\nparam float4 B\n", &d, &error)) << error;
  d3dx::EffectLayout layout;
  EXPECT_FALSE(d3dx::LayoutEffectParams(d, &layout, &error));
}

TEST(EffectLayout, identifiers_are_matched_whole) {
  EXPECT_TRUE(d3dx::SourceUsesIdentifier("texture(Texture0, uv)", "Texture0"));
  EXPECT_FALSE(d3dx::SourceUsesIdentifier("texture(Texture01, uv)", "Texture0"));
  EXPECT_FALSE(d3dx::SourceUsesIdentifier("myTexture0", "Texture0"));
}

}  // namespace

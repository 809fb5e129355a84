#pragma once
// Our effect file format and its reader. An effect file is text, one statement a
// line ('#' starts a comment line):
//
//   tevora-effect 1
//   param <type> <name>[<count>] [= <number> ...]   type: int float float2 float3 float4 float4x4
//   param static int <name> [= <number>]
//   texture <name> <point|linear> <wrap|clamp|mirror|border>
//   technique <name>
//     pass <name> <vertex shader name or -> <pixel shader name or ->
//   shader common | shader vertex <name> | shader pixel <name> | shader library <name>
//     ... GLSL 4.50 lines ...
//   end
//
// Common text goes before every stage; a stage line "#include <library>" is
// replaced by that library's text. A pass binds the texture parameters that its
// two stages (with their libraries) and the common text name, so textures used
// by only some stages belong in libraries.
//
// A static int is a switch: stages read it as a constant, and each stage is
// built once for every set of values of the switches it names (the values at
// BeginPass or CommitChanges, when every value reaches the stages). A branch
// on a switch then costs nothing, where a software rasteriser would otherwise
// run both sides of it for every pixel.
//
// A pass names its stages; "-" leaves that stage to the device's fixed-function
// one (pre-transformed quads of the post-processing passes use it). Passes set no
// device state: render states belong to the drawing code. The reader treats the
// text as outside input: every count, length and name is checked and the first
// error ends the read with its line number.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace d3dx {

enum class EffectValueType : std::uint8_t { Int, Float, Float2, Float3, Float4, Float4x4, Texture };

struct EffectParamDesc {
  std::string name;
  EffectValueType type = EffectValueType::Float;
  std::uint32_t count = 0;          // 0 = not an array
  std::vector<float> defaults;      // packed values given after '=' (may be shorter)
  bool isSwitch = false;            // "param static int": read by the stages as a constant
  // Textures only: sampler filter (gfx filter number) and addressing (gfx address number).
  std::uint32_t filter = 2;
  std::uint32_t address = 1;
};

struct EffectPassDesc {
  std::string name;
  int vertexShader = -1;  // index into EffectDesc::shaders, -1 = fixed-function stage
  int pixelShader = -1;
};

struct EffectTechniqueDesc {
  std::string name;
  std::vector<EffectPassDesc> passes;
};

struct EffectShaderDesc {
  std::string name;
  bool vertex = true;
  std::string source;
};

struct EffectDesc {
  std::vector<EffectParamDesc> params;  // textures included, in declaration order
  std::vector<EffectTechniqueDesc> techniques;
  std::vector<EffectShaderDesc> shaders;
  std::string common;  // GLSL put before every stage
};

// Float components of one element of a value type (1 for int, 16 for a matrix, 0 for a texture).
std::uint32_t EffectTypeComponents(EffectValueType type);

// Parses effect text. True with *out filled; false with a message such as
// "line 12: unknown type 'float5'" in *error.
bool ParseEffectText(const char* text, std::size_t size, EffectDesc* out, std::string* error);

}  // namespace d3dx

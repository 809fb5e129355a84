/*
 * Turns an effect's parameter list into GLSL declarations plus a slot for each parameter, saying
 * where its value is written or which texture stage it uses. LayoutEffectParams walks the list
 * once and builds the block text and the std140 offsets side by side, so both follow parameter
 * order and must change together. Switches enter the block under a prefixed name;
 * SwitchDefinitions later binds the plain name, either to a constant or to that block member.
 * SourceUsesIdentifier is an independent text test.
 */
#include "platform/d3dx/effect_layout.h"

#include <cstdint>

#include "platform/d3dx/limits.h"

namespace d3dx {
namespace {

const char* GlslType(EffectValueType t) {
  switch (t) {
    case EffectValueType::Int: return "int";
    case EffectValueType::Float: return "float";
    case EffectValueType::Float2: return "vec2";
    case EffectValueType::Float3: return "vec3";
    case EffectValueType::Float4: return "vec4";
    case EffectValueType::Float4x4: return "mat4";
    default: return "";
  }
}

// Rounds v up to a multiple of a, which must not be zero: Align(20, 16) is 35 / 16 * 16 = 32.
std::uint32_t Align(std::uint32_t v, std::uint32_t a) { return (v + a - 1) / a * a; }

// A switch's block member, so that a stage can define the switch's own name.
std::string SwitchMember(const std::string& name) { return "tevora_switch_" + name; }

// Locations of vertex inputs (as the device's vertex layouts feed them) and of
// the values the device's fixed-function vertex stage hands on, so that effect
// stages pair with the device's own.
const char* const kLocations =
    "#define LOC_POSITION 0\n"
    "#define LOC_BLENDWEIGHT 1\n"
    "#define LOC_BLENDINDICES 2\n"
    "#define LOC_NORMAL 3\n"
    "#define LOC_COLOR0 4\n"
    "#define LOC_COLOR1 5\n"
    "#define LOC_TEXCOORD0 6\n"
    "#define LOC_TEXCOORD1 7\n"
    "#define LOC_TEXCOORD2 8\n"
    "#define LOC_TEXCOORD3 9\n"
    "#define VARYING_DIFFUSE 0\n"
    "#define VARYING_SPECULAR 1\n"
    "#define VARYING_TEXCOORD0 2\n";

}  // namespace

bool LayoutEffectParams(const EffectDesc& desc, EffectLayout* out, std::string* error) {
  *out = EffectLayout{};
  std::string block = "layout(std140, binding = " + std::to_string(kEffectBlockBinding) +
                      ") uniform TevoraEffectParams {\n";
  std::string samplers;
  std::uint32_t offset = 0;
  int stage = 0;
  bool anyValue = false;
  for (const EffectParamDesc& p : desc.params) {
    EffectParamSlot s;
    // A count of 0 means a plain value, while a count of 1 is still declared as a one-element
    // array and gets array alignment.
    s.elements = p.count ? p.count : 1;
    s.components = EffectTypeComponents(p.type);
    if (p.type == EffectValueType::Texture) {
      // A texture takes the next stage number and no room in the block, so its slot keeps offset
      // 0. The macro lets shader text use the parameter's own name for the sampler.
      s.textureStage = stage;
      samplers += "uniform sampler2D gfx_S" + std::to_string(stage) + ";\n#define " + p.name + " gfx_S" +
                  std::to_string(stage) + "\n";
      ++stage;
      out->slots.push_back(s);
      continue;
    }
    // std140: scalars align to 4, vec2 to 8, vec3/vec4/mat4 and every array element to 16.
    std::uint32_t align = 16, size = 16;
    switch (p.type) {
      case EffectValueType::Int:
      case EffectValueType::Float: align = 4; size = 4; break;
      case EffectValueType::Float2: align = 8; size = 8; break;
      // Alignment stays 16 but only 12 bytes are used, so a following float fills the gap: float3
      // at 0, float at 12, next vec2 at 16.
      case EffectValueType::Float3: size = 12; break;
      case EffectValueType::Float4x4: size = 64; break;
      default: break;
    }
    if (p.count) {
      align = 16;
      // The rounded size becomes the stride. A float[3] after a single float starts at 16, steps
      // by 16 and ends at 64.
      size = Align(size, 16);
    }
    offset = Align(offset, align);
    s.offset = offset;
    s.stride = size;
    offset += size * s.elements;
    // On failure the slots gathered so far stay in out, but blockBytes is 0 and the declarations
    // are empty.
    if (offset > kMaxEffectBlockBytes) {
      if (error) *error = "parameters exceed " + std::to_string(kMaxEffectBlockBytes) + " bytes";
      return false;
    }
    block += std::string("  ") + GlslType(p.type) + " " + (p.isSwitch ? SwitchMember(p.name) : p.name);
    if (p.count) block += "[" + std::to_string(p.count) + "]";
    block += ";\n";
    anyValue = true;
    out->slots.push_back(s);
  }
  // GLSL does not allow a block without members, so an effect with only textures, or with no
  // parameters, gets a filler.
  if (!anyValue) block += "  float tevora_unused;\n";
  block += "};\n";
  out->blockBytes = Align(offset > 0 ? offset : 16, 16);
  out->glslDeclarations = std::string(kLocations) + block + samplers;
  return true;
}

std::string SwitchDefinitions(const EffectDesc& desc, const std::vector<int>& constants,
                              const std::vector<std::int32_t>& values) {
  std::string out;
  for (size_t i = 0; i < desc.params.size(); ++i) {
    const EffectParamDesc& p = desc.params[i];
    if (!p.isSwitch) continue;
    // Entries of constants are indices into desc.params, not a count of switches; the position k
    // of the first match selects the value. An index without a matching value falls back to the
    // block member.
    size_t k = 0;
    while (k < constants.size() && constants[k] != static_cast<int>(i)) ++k;
    if (k < constants.size() && k < values.size()) {
      // The lowest int has no literal of its own in GLSL.
      const std::string v =
          values[k] == INT32_MIN ? std::string("(-2147483647 - 1)") : std::to_string(values[k]);
      out += "const int " + p.name + " = " + v + ";\n";
    } else {
      out += "#define " + p.name + " " + SwitchMember(p.name) + "\n";
    }
  }
  return out;
}

bool SourceUsesIdentifier(const std::string& source, const std::string& name) {
  auto isWord = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  size_t pos = 0;
  while ((pos = source.find(name, pos)) != std::string::npos) {
    const bool before = pos > 0 && isWord(source[pos - 1]);
    const size_t end = pos + name.size();
    const bool after = end < source.size() && isWord(source[end]);
    if (!before && !after) return true;
    // Resuming past the rejected match loses nothing for a name made of word characters, since an
    // overlapping match would have a word character before it. Searching "fog" in "fogColor * fog"
    // rejects the first hit and accepts the second.
    pos = end;
  }
  return false;
}

}  // namespace d3dx

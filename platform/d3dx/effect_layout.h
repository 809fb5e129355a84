#pragma once
// Where each effect parameter lives in the std140 parameter block that every
// stage of the effect reads, and the GLSL declarations that go with it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/effect_format.h"

namespace d3dx {

struct EffectParamSlot {
  std::uint32_t offset = 0;      // byte offset of element 0 in the block (values only)
  std::uint32_t stride = 0;      // bytes from one array element to the next
  std::uint32_t elements = 1;    // array length, 1 for a single value
  std::uint32_t components = 0;  // packed floats (or ints) per element
  int textureStage = -1;         // textures: the device stage they are bound to
};

struct EffectLayout {
  std::vector<EffectParamSlot> slots;  // one per EffectDesc::params entry
  std::uint32_t blockBytes = 0;        // multiple of 16, at least 16
  std::string glslDeclarations;        // block, samplers and input/varying locations
};

// Lays out the parameters of desc; false when the block would exceed the limit.
bool LayoutEffectParams(const EffectDesc& desc, EffectLayout* out, std::string* error);

// The GLSL that gives each switch ("param static int") of desc its name in a
// stage: switches listed in `constants` become the constants in `values` (the
// two lists run in parallel), every other one reads its block member.
std::string SwitchDefinitions(const EffectDesc& desc, const std::vector<int>& constants,
                              const std::vector<std::int32_t>& values);

// True when the GLSL text uses name as a whole identifier.
bool SourceUsesIdentifier(const std::string& source, const std::string& name);

}  // namespace d3dx

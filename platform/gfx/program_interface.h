#pragma once
// What a programmable (effect) stage written in GLSL can rely on.
//
// The device puts a prelude before the body handed to CreateVertexShader or
// CreatePixelShader:
//  - "#version 450 core";
//  - vertex stage: `uniform vec4 gfx_Viewport` (x, y, width, height in pixels) and
//    `vec4 gfx_ToWindow(vec4 clip)`, which the body must apply to its clip-space
//    position (Direct3D convention: depth 0..1, y up) before writing gl_Position;
//    it applies the half-pixel rule once, for all draws;
//  - pixel stage: samplers named
//    gfx_S0 .. gfx_S15 bound to texture stages 0 .. 15 when the body declares them,
//    and `layout(location = 0) out vec4 gfx_Color`.
// Vertex inputs use the locations of AttributeLocation below; values passed from
// the vertex to the pixel stage use the locations of the kVarying constants, so a
// programmable stage pairs with the fixed-function one on the other side.
#include <cstdint>

namespace gfx {

// Attribute location of a declaration usage and index, or -1 when not passed.
int AttributeLocation(uint8_t usage, uint8_t usageIndex);

inline constexpr int kVaryingDiffuse = 0;   // vec4 colour 0
inline constexpr int kVaryingSpecular = 1;  // vec4 colour 1
inline constexpr int kVaryingTexCoord0 = 2;  // vec4 texture coordinates 0..7 at 2..9

extern const char* const kVertexPrelude;
extern const char* const kPixelPrelude;

}  // namespace gfx

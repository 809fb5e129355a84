#pragma once
// What a draw hands the GL driver besides its program and its data, read
// back from the current context: the vertex layout, the targets, the bound
// textures with their samplers and the fixed pipeline states.
//
// A software rasteriser (Mesa's llvmpipe) compiles each program once more for
// every combination of these that it is drawn with (formats of the vertices,
// targets and textures, blending, depth, sampling), at the first draw that
// meets it. A draw replayed with the same program and an equal DrawState on
// tiny stand-in objects makes the driver compile the same code, which its
// shader cache then keeps (see draw_replay.h).
#include <epoxy/gl.h>

#include <array>
#include <cstdint>

namespace gfx {

inline constexpr uint32_t kDrawStateAttributes = 16;
inline constexpr uint32_t kDrawStateBindings = 16;
inline constexpr uint32_t kDrawStateColorTargets = 4;
inline constexpr uint32_t kDrawStateTextureUnits = 16;
inline constexpr uint32_t kDrawStateUniformBlocks = 4;

struct DrawState {
  struct Attribute {
    uint32_t enabled = 0, size = 0, type = 0, normalized = 0, integer = 0, relativeOffset = 0, binding = 0;
    bool operator==(const Attribute&) const = default;
  };
  struct Binding {
    // Bindings reading one buffer share a number (1, 2, ... in order of first
    // use); 0 = no buffer.
    uint32_t buffer = 0, offset = 0, stride = 0, divisor = 0;
    bool operator==(const Binding&) const = default;
  };
  struct Target {
    // kind: 0 none, 1 a texture level, 2 a renderbuffer.
    uint32_t kind = 0, internalFormat = 0, samples = 0;
    bool operator==(const Target&) const = default;
  };
  struct TextureUnit {
    // target 0 = nothing bound. Sizes are told by whether each is a power of
    // two, and the levels by whether more than one is sampled: a software
    // rasteriser compiles its sampling for those, not for the sizes and
    // counts themselves.
    uint32_t target = 0, internalFormat = 0, widthPowerOfTwo = 0, heightPowerOfTwo = 0, manyLevels = 0;
    std::array<uint32_t, 4> swizzle{};
    // The sampler object's states (or the texture's own without one); floats as their bits.
    uint32_t wrapS = 0, wrapT = 0, wrapR = 0, minFilter = 0, magFilter = 0, compareMode = 0, compareFunc = 0;
    uint32_t maxAnisotropy = 0, minLod = 0, maxLod = 0, lodBias = 0;
    std::array<uint32_t, 4> borderColor{};
    bool operator==(const TextureUnit&) const = default;
  };

  std::array<Attribute, kDrawStateAttributes> attributes{};
  std::array<Binding, kDrawStateBindings> bindings{};
  uint32_t indexBuffer = 0;  // 0 = none, else its buffer number as in Binding
  std::array<Target, kDrawStateColorTargets> colors{};
  Target depth{};
  std::array<uint32_t, kDrawStateColorTargets> drawBuffers{};
  std::array<TextureUnit, kDrawStateTextureUnits> textures{};
  std::array<uint32_t, kDrawStateUniformBlocks> uniformBlockSizes{};  // 0 = nothing bound

  uint32_t depthTest = 0, depthFunc = 0, depthMask = 0, depthClamp = 0;
  uint32_t stencilTest = 0;
  uint32_t blend = 0, blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
  uint32_t blendEquationRgb = 0, blendEquationAlpha = 0;
  std::array<uint32_t, 4> blendColor{};
  std::array<uint32_t, 4> colorMask{};
  uint32_t cullFace = 0, cullFaceMode = 0, frontFace = 0, polygonMode = 0;
  uint32_t multisample = 0, scissorTest = 0, framebufferSrgb = 0;
  uint32_t clipOrigin = 0, clipDepthMode = 0;

  bool operator==(const DrawState&) const = default;
};

// Calls f(uint32_t&) for every field of s, always in the same order: what the
// record files store and read.
template <class State, class F>
void ForEachDrawStateField(State& s, F&& f) {
  for (auto& a : s.attributes)
    for (auto* v : {&a.enabled, &a.size, &a.type, &a.normalized, &a.integer, &a.relativeOffset, &a.binding}) f(*v);
  for (auto& b : s.bindings)
    for (auto* v : {&b.buffer, &b.offset, &b.stride, &b.divisor}) f(*v);
  f(s.indexBuffer);
  for (auto& t : s.colors)
    for (auto* v : {&t.kind, &t.internalFormat, &t.samples}) f(*v);
  for (auto* v : {&s.depth.kind, &s.depth.internalFormat, &s.depth.samples}) f(*v);
  for (auto& v : s.drawBuffers) f(v);
  for (auto& t : s.textures) {
    for (auto* v : {&t.target, &t.internalFormat, &t.widthPowerOfTwo, &t.heightPowerOfTwo, &t.manyLevels}) f(*v);
    for (auto& v : t.swizzle) f(v);
    for (auto* v : {&t.wrapS, &t.wrapT, &t.wrapR, &t.minFilter, &t.magFilter,
                    &t.compareMode, &t.compareFunc, &t.maxAnisotropy, &t.minLod, &t.maxLod, &t.lodBias})
      f(*v);
    for (auto& v : t.borderColor) f(v);
  }
  for (auto& v : s.uniformBlockSizes) f(v);
  for (auto* v : {&s.depthTest, &s.depthFunc, &s.depthMask, &s.depthClamp, &s.stencilTest, &s.blend, &s.blendSrcRgb,
                  &s.blendDstRgb, &s.blendSrcAlpha, &s.blendDstAlpha, &s.blendEquationRgb, &s.blendEquationAlpha})
    f(*v);
  for (auto& v : s.blendColor) f(v);
  for (auto& v : s.colorMask) f(v);
  for (auto* v : {&s.cullFace, &s.cullFaceMode, &s.frontFace, &s.polygonMode, &s.multisample, &s.scissorTest,
                  &s.framebufferSrgb, &s.clipOrigin, &s.clipDepthMode})
    f(*v);
}

// The state the next draw on the current context would run with.
DrawState ReadDrawState();

}  // namespace gfx

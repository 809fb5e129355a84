#pragma once
// The device's state shadow: every state as last set, readable back at any time,
// and the objects bound to the pipeline (each binding holds a reference).
#include <array>
#include <cstdint>
#include <vector>

#include "platform/gfx/buffers.h"
#include "platform/gfx/limits.h"
#include "platform/gfx/program_cache.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/types.h"
#include "platform/gfx/vertex_declaration.h"

namespace gfx {

inline constexpr uint32_t kTransformSlots = 512;  // world matrices 256..511

struct StreamBinding {
  Ref<VertexBuffer> buffer;
  uint32_t offset = 0;
  uint32_t stride = 0;
};

struct DeviceState {
  std::array<uint32_t, rs::kCount> renderStates{};
  std::array<std::array<uint32_t, tss::kCount>, kMaxTextureStages> stageStates{};
  std::array<std::array<uint32_t, ss::kCount>, kMaxSamplers> samplerStates{};
  std::array<Ref<Texture>, kMaxSamplers> textures;
  std::vector<std::array<float, 16>> transforms = std::vector<std::array<float, 16>>(kTransformSlots);
  std::array<Light, kMaxLights> lights{};
  std::array<bool, kMaxLights> lightEnabled{};
  Material material;
  uint32_t fvf = 0;
  std::vector<VertexElement> fvfElements;
  uint32_t fvfStride = 0;
  std::array<StreamBinding, kMaxStreams> streams;
  Ref<IndexBuffer> indices;
  Ref<Shader> vertexShader, pixelShader;
  Viewport viewport;
  Rect scissor;
  std::array<Ref<Surface>, kMaxRenderTargets> renderTargets;
  Ref<Surface> depthStencil;
  // Samplers whose states changed since their GL sampler object last took them, one bit each.
  uint32_t dirtySamplers = ~0u;

  // Puts every state at the default a fresh device has; hasAutoDepth decides ZENABLE.
  void SetDefaults(bool hasAutoDepth);
  // The elements of the current vertex layout.
  const std::vector<VertexElement>& Elements() const { return fvfElements; }
};

}  // namespace gfx

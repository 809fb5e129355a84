#pragma once
// Compile-time limits of the gfx device, in one place.
#include <cstdint>

namespace gfx {

inline constexpr uint32_t kMaxRenderTargets = 4;
inline constexpr uint32_t kMaxTextureStages = 8;      // fixed-function stages
inline constexpr uint32_t kFixedFunctionStagesUsed = 2;  // stages the program generator blends
inline constexpr uint32_t kMaxSamplers = 16;
inline constexpr uint32_t kMaxStreams = 4;
inline constexpr uint32_t kMaxLights = 8;
inline constexpr uint32_t kMaxTextureSize = 8192;
inline constexpr uint32_t kMaxSwapChains = 8;
inline constexpr uint32_t kMaxTextureCoordSets = 8;
// Vertex array objects the device keeps, one per vertex layout and set of
// buffers drawn; past this many they are all made afresh.
inline constexpr uint32_t kMaxVertexArrays = 2048;
// Video memory assumed when the driver cannot tell.
inline constexpr uint64_t kDefaultVideoMemoryMiB = 512;

}  // namespace gfx

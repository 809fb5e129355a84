// The engine's frame record: the hierarchy frame with the matrices that
// posing keeps beside the local one, the bone physics block and the frame
// parameter block. Records are made with new and their names with new[] (by
// the allocator and by frame insertion alike).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3dx/frame.h"

// Bytes of a frame name the frame's own blocks keep (terminator included).
inline constexpr std::size_t kFrameBlockNameBytes = 128;

// The bone physics parameters and simulation state of one frame. The same
// 1,868-byte record is what a physics file holds per frame, so every offset is
// fixed (checked below).
struct BonePhysicsBlock {
  char name[kFrameBlockNameBytes];      // frame the block belongs to
  float swingLimit;
  float momentum;
  float gravity;
  float elastic;
  std::uint8_t enabled;
  std::uint8_t useCharacterFactor;
  char colliderNames[10][kFrameBlockNameBytes];
  std::uint8_t padding[2];
  float colliderRadius[10];
  float colliderPush[10];
  float colliderGrowth[10];
  d3dx::Matrix restLocal;
  d3dx::Matrix previousParentWorld;
  d3dx::Matrix previousWorld;
  d3dx::Matrix lastParentWorld;
  d3dx::Matrix lastWorld;
};
static_assert(sizeof(BonePhysicsBlock) == 1868);
static_assert(offsetof(BonePhysicsBlock, enabled) == 144);
static_assert(offsetof(BonePhysicsBlock, colliderNames) == 146);
static_assert(offsetof(BonePhysicsBlock, colliderRadius) == 1428);
static_assert(offsetof(BonePhysicsBlock, restLocal) == 1548);
static_assert(offsetof(BonePhysicsBlock, lastWorld) == 1804);

// A per-frame parameter record the frame constructor fills with fixed values;
// nothing reads it yet beyond copying.
struct FrameParameterBlock {
  char name[kFrameBlockNameBytes] = {};
  std::int32_t size = 956;
  std::int32_t index = -1;
  float weights[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  float offsets[4] = {0, 0, 0, 0};
  float scales[4] = {2.0f, 2.0f, 2.0f, 2.0f};
  std::int32_t flags = 0;
  std::uint8_t data[512] = {};
  std::uint8_t extra[256] = {};
};
static_assert(sizeof(FrameParameterBlock) == 956);

struct SkinFrame : d3dx::Frame {
  // Copy of the local matrix as loaded; the bone physics works on it as the
  // frame's physics local matrix.
  d3dx::Matrix AlternativeCombinedMatrix;
  d3dx::Matrix LoadedLocalMatrix;
  // Local x parent combined; what bones and attach points use.
  d3dx::Matrix CombinedTransformationMatrix;
  BonePhysicsBlock Physics{};
  FrameParameterBlock Parameters;
  d3dx::Matrix LoadedLocalMatrix3;
  std::uint8_t FrameState = 0;

  // The physics local matrix: the frame's local matrix as the bone physics
  // sees and simulates it.
  d3dx::Matrix& PhysicsLocal() { return AlternativeCombinedMatrix; }
  const d3dx::Matrix& PhysicsLocal() const { return AlternativeCombinedMatrix; }

  SkinFrame* Sibling() const { return static_cast<SkinFrame*>(pFrameSibling); }
  SkinFrame* FirstChild() const { return static_cast<SkinFrame*>(pFrameFirstChild); }
};

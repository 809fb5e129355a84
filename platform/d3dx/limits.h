// Compile-time limits of the d3dx layer, in one place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace d3dx {

// Callback keys one animation set may hold.
inline constexpr std::uint32_t kMaxCallbackKeys = 4096;
// Outputs, sets and tracks one animation controller may be created with.
inline constexpr std::uint32_t kMaxControllerOutputs = 65536;
inline constexpr std::uint32_t kMaxControllerSets = 4096;
inline constexpr std::uint32_t kMaxControllerTracks = 4096;
inline constexpr std::uint32_t kMaxControllerEvents = 65536;

// The text X reader: nesting depth of data objects, and the vertex, face and
// key counts one object may declare (each is also checked against the data
// actually present).
inline constexpr int kMaxXNestingDepth = 128;
inline constexpr std::uint32_t kMaxXVertices = 1u << 22;
inline constexpr std::uint32_t kMaxXFaces = 1u << 22;
inline constexpr std::uint32_t kMaxXFaceCorners = 64;
inline constexpr std::uint32_t kMaxXKeys = 1u << 22;
inline constexpr std::size_t kMaxXNameLength = 1024;
// Default ticks per second of X animation sets without AnimTicksPerSecond.
inline constexpr double kXDefaultTicksPerSecond = 4800.0;

}  // namespace d3dx

namespace d3dx {
// Largest X file LoadMeshHierarchyFromX reads from disk.
inline constexpr std::size_t kMaxXFileBytes = 512u << 20;
// The controller the X reader makes for a file's animation sets.
inline constexpr std::uint32_t kXControllerTracks = 2;
inline constexpr std::uint32_t kXControllerEvents = 30;

// Effect files: the largest file the reader takes, and what one effect may declare.
inline constexpr std::size_t kMaxEffectFileBytes = 4u << 20;
inline constexpr std::size_t kMaxEffectParams = 512;
inline constexpr std::uint32_t kMaxEffectArrayLength = 256;
inline constexpr std::size_t kMaxEffectTechniques = 256;
inline constexpr std::size_t kMaxEffectPasses = 64;
inline constexpr std::size_t kMaxEffectShaders = 512;
inline constexpr std::size_t kMaxEffectNameLength = 64;
// Texture parameters map to the device's texture stages 0..15.
inline constexpr std::size_t kMaxEffectTextures = 16;
// Builds of one stage for different values of the switches it reads; a stage
// that meets more combinations reads the rest from the parameter block.
inline constexpr std::size_t kMaxEffectSwitchBuilds = 16;
// The parameter block must fit the smallest uniform block every GL 4.5 context offers.
inline constexpr std::uint32_t kMaxEffectBlockBytes = 16384;
// The uniform binding point the effects use for their parameter block.
inline constexpr std::uint32_t kEffectBlockBinding = 0;

// Texture files: the largest file and image side the decoder takes.
inline constexpr std::size_t kMaxTextureFileBytes = 64u << 20;
inline constexpr int kMaxTextureSide = 8192;
// Most pixels a compressed texture file (PNG, JPEG, run-length TGA) may
// declare: its header can promise far more than its bytes hold.
inline constexpr std::uint64_t kMaxCompressedTexturePixels = std::uint64_t{4096} * 4096;
// What the PNG decoder may hold for one ancillary chunk (text, colour profile)
// and how many such chunks it keeps.
inline constexpr std::uint32_t kMaxPngChunkBytes = 1u << 20;
inline constexpr std::uint32_t kMaxPngCachedChunks = 128;
// The JPEG decoder's working memory (a progressive picture keeps all its
// coefficients, 2 bytes a pixel for each colour component: up to 8 bytes a
// pixel of the largest picture taken, with room for the padding) and the
// most scans a progressive file may have (each scan passes over the whole
// picture, so thousands of tiny ones would take minutes).
inline constexpr long kMaxJpegDecoderBytes = 160l << 20;
inline constexpr int kMaxJpegScans = 500;

}  // namespace d3dx

namespace d3dx {
// Bones one vertex of an indexed blended mesh keeps (four index bytes).
inline constexpr std::uint32_t kMaxBlendInfluences = 4;
// Palette entries one bone combination of an indexed blended mesh may use
// (the index bytes address at most 256 entries).
inline constexpr std::uint32_t kMaxPaletteSize = 256;
}  // namespace d3dx

namespace d3dx {
// Entries of the post-transform vertex cache that mesh optimisation orders faces for.
inline constexpr int kVertexCacheSize = 32;
// Faces left on one vertex above which that ordering neither rescores the
// vertex's faces nor searches them for the next face, which keeps it linear
// on fans and on meshes built to defeat it.
inline constexpr std::uint32_t kMaxCacheOrderValence = 32;
}  // namespace d3dx

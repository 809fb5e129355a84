#pragma once
// Value types and state numbers of the gfx device.
//
// The device is shaped after the Direct3D 9 device that the engine is written
// against, so every state, format and flag keeps the number that device gives it:
// callers may pass the named constants below or the raw numbers (the engine code
// uses both). Only the values something in the suite uses are named.
#include <cstdint>

namespace gfx {

// Outcome of a device call. Failures are negative so that a plain "< 0" test works.
enum class Result : int32_t {
  Ok = 0,
  Fail = -1,
  InvalidCall = -2,
  OutOfVideoMemory = -3,
  DeviceLost = -4,
  DeviceNotReset = -5,
  NotAvailable = -6,
};

inline bool Failed(Result r) { return static_cast<int32_t>(r) < 0; }
inline bool Succeeded(Result r) { return static_cast<int32_t>(r) >= 0; }

// A colour as 0xAARRGGBB.
using Color32 = uint32_t;

inline constexpr Color32 MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

// Pixel and index formats.
namespace fmt {
inline constexpr uint32_t kUnknown = 0;
inline constexpr uint32_t kA8R8G8B8 = 21;
inline constexpr uint32_t kX8R8G8B8 = 22;
inline constexpr uint32_t kD32 = 71;
inline constexpr uint32_t kD24S8 = 75;
inline constexpr uint32_t kD24X8 = 77;
inline constexpr uint32_t kD16 = 80;
inline constexpr uint32_t kIndex16 = 101;
inline constexpr uint32_t kIndex32 = 102;
inline constexpr uint32_t kG16R16F = 112;
inline constexpr uint32_t kA16B16G16R16F = 113;
inline constexpr uint32_t kR32F = 114;
inline constexpr uint32_t kA32B32G32R32F = 116;
}  // namespace fmt

// Resource usage bits.
namespace usage {
inline constexpr uint32_t kRenderTarget = 0x1;
inline constexpr uint32_t kDepthStencil = 0x2;
inline constexpr uint32_t kWriteOnly = 0x8;
inline constexpr uint32_t kDynamic = 0x200;
}  // namespace usage

// Memory pools. Only the loss protocol tells them apart: default-pool objects
// must be released before Reset, managed ones survive it.
namespace pool {
inline constexpr uint32_t kDefault = 0;
inline constexpr uint32_t kManaged = 1;
inline constexpr uint32_t kSystemMem = 2;
inline constexpr uint32_t kScratch = 3;
}  // namespace pool

// Lock flags.
namespace lock {
inline constexpr uint32_t kReadOnly = 0x10;
inline constexpr uint32_t kNoOverwrite = 0x1000;
inline constexpr uint32_t kDiscard = 0x2000;
}  // namespace lock

// Multisample types: 0 none, 2..16 samples per pixel.
namespace msaa {
inline constexpr uint32_t kNone = 0;
inline constexpr uint32_t kNonMaskable = 1;
inline constexpr uint32_t kMaxType = 16;
}  // namespace msaa

// Clear flags.
namespace clear {
inline constexpr uint32_t kTarget = 0x1;
inline constexpr uint32_t kZBuffer = 0x2;
inline constexpr uint32_t kStencil = 0x4;
}  // namespace clear

// Render states (the number is the index into the state shadow).
namespace rs {
inline constexpr uint32_t kZEnable = 7;
inline constexpr uint32_t kFillMode = 8;
inline constexpr uint32_t kShadeMode = 9;
inline constexpr uint32_t kZWriteEnable = 14;
inline constexpr uint32_t kAlphaTestEnable = 15;
inline constexpr uint32_t kLastPixel = 16;
inline constexpr uint32_t kSrcBlend = 19;
inline constexpr uint32_t kDestBlend = 20;
inline constexpr uint32_t kCullMode = 22;
inline constexpr uint32_t kZFunc = 23;
inline constexpr uint32_t kAlphaRef = 24;
inline constexpr uint32_t kAlphaFunc = 25;
inline constexpr uint32_t kDitherEnable = 26;
inline constexpr uint32_t kAlphaBlendEnable = 27;
inline constexpr uint32_t kFogEnable = 28;
inline constexpr uint32_t kSpecularEnable = 29;
inline constexpr uint32_t kFogColor = 34;
inline constexpr uint32_t kStencilEnable = 52;
inline constexpr uint32_t kTextureFactor = 60;
inline constexpr uint32_t kClipping = 136;
inline constexpr uint32_t kLighting = 137;
inline constexpr uint32_t kAmbient = 139;
inline constexpr uint32_t kColorVertex = 141;
inline constexpr uint32_t kNormalizeNormals = 143;
inline constexpr uint32_t kPointSize = 154;
inline constexpr uint32_t kMultisampleAntialias = 161;
inline constexpr uint32_t kMultisampleMask = 162;
inline constexpr uint32_t kColorWriteEnable = 168;
inline constexpr uint32_t kBlendOp = 171;
inline constexpr uint32_t kScissorTestEnable = 174;
inline constexpr uint32_t kSlopeScaleDepthBias = 175;
inline constexpr uint32_t kBlendFactor = 193;
inline constexpr uint32_t kDepthBias = 195;
inline constexpr uint32_t kSeparateAlphaBlendEnable = 206;
inline constexpr uint32_t kSrcBlendAlpha = 207;
inline constexpr uint32_t kDestBlendAlpha = 208;
inline constexpr uint32_t kBlendOpAlpha = 209;
inline constexpr uint32_t kCount = 210;  // states are 0 .. kCount-1
}  // namespace rs

// Values of the render states.
namespace blend {
inline constexpr uint32_t kZero = 1;
inline constexpr uint32_t kOne = 2;
inline constexpr uint32_t kSrcColor = 3;
inline constexpr uint32_t kInvSrcColor = 4;
inline constexpr uint32_t kSrcAlpha = 5;
inline constexpr uint32_t kInvSrcAlpha = 6;
inline constexpr uint32_t kDestAlpha = 7;
inline constexpr uint32_t kInvDestAlpha = 8;
inline constexpr uint32_t kDestColor = 9;
inline constexpr uint32_t kInvDestColor = 10;
inline constexpr uint32_t kSrcAlphaSat = 11;
inline constexpr uint32_t kBothSrcAlpha = 12;
inline constexpr uint32_t kBothInvSrcAlpha = 13;
inline constexpr uint32_t kBlendFactor = 14;
inline constexpr uint32_t kInvBlendFactor = 15;
}  // namespace blend

namespace blendop {
inline constexpr uint32_t kAdd = 1;
inline constexpr uint32_t kSubtract = 2;
inline constexpr uint32_t kRevSubtract = 3;
inline constexpr uint32_t kMin = 4;
inline constexpr uint32_t kMax = 5;
}  // namespace blendop

namespace cmp {
inline constexpr uint32_t kNever = 1;
inline constexpr uint32_t kLess = 2;
inline constexpr uint32_t kEqual = 3;
inline constexpr uint32_t kLessEqual = 4;
inline constexpr uint32_t kGreater = 5;
inline constexpr uint32_t kNotEqual = 6;
inline constexpr uint32_t kGreaterEqual = 7;
inline constexpr uint32_t kAlways = 8;
}  // namespace cmp

// Culling names the winding, as seen on the screen, of the faces that are dropped.
namespace cull {
inline constexpr uint32_t kNone = 1;
inline constexpr uint32_t kCw = 2;
inline constexpr uint32_t kCcw = 3;
}  // namespace cull

namespace fill {
inline constexpr uint32_t kPoint = 1;
inline constexpr uint32_t kWireframe = 2;
inline constexpr uint32_t kSolid = 3;
}  // namespace fill

// Texture-stage states, per stage 0..7.
namespace tss {
inline constexpr uint32_t kColorOp = 1;
inline constexpr uint32_t kColorArg1 = 2;
inline constexpr uint32_t kColorArg2 = 3;
inline constexpr uint32_t kAlphaOp = 4;
inline constexpr uint32_t kAlphaArg1 = 5;
inline constexpr uint32_t kAlphaArg2 = 6;
inline constexpr uint32_t kTexCoordIndex = 11;
inline constexpr uint32_t kTextureTransformFlags = 24;
inline constexpr uint32_t kColorArg0 = 26;
inline constexpr uint32_t kAlphaArg0 = 27;
inline constexpr uint32_t kResultArg = 28;
inline constexpr uint32_t kConstant = 32;
inline constexpr uint32_t kCount = 33;
}  // namespace tss

// Stage operations.
namespace top {
inline constexpr uint32_t kDisable = 1;
inline constexpr uint32_t kSelectArg1 = 2;
inline constexpr uint32_t kSelectArg2 = 3;
inline constexpr uint32_t kModulate = 4;
inline constexpr uint32_t kModulate2x = 5;
inline constexpr uint32_t kModulate4x = 6;
inline constexpr uint32_t kAdd = 7;
inline constexpr uint32_t kAddSigned = 8;
inline constexpr uint32_t kSubtract = 10;
inline constexpr uint32_t kBlendDiffuseAlpha = 12;
inline constexpr uint32_t kBlendTextureAlpha = 13;
inline constexpr uint32_t kBlendFactorAlpha = 14;
inline constexpr uint32_t kBlendCurrentAlpha = 16;
}  // namespace top

// Stage arguments; the two modifier bits may be or-ed in.
namespace ta {
inline constexpr uint32_t kDiffuse = 0;
inline constexpr uint32_t kCurrent = 1;
inline constexpr uint32_t kTexture = 2;
inline constexpr uint32_t kTFactor = 3;
inline constexpr uint32_t kSpecular = 4;
inline constexpr uint32_t kSelectMask = 0x0F;
inline constexpr uint32_t kComplement = 0x10;
inline constexpr uint32_t kAlphaReplicate = 0x20;
}  // namespace ta

// Sampler states, per sampler 0..15.
namespace ss {
inline constexpr uint32_t kAddressU = 1;
inline constexpr uint32_t kAddressV = 2;
inline constexpr uint32_t kAddressW = 3;
inline constexpr uint32_t kBorderColor = 4;
inline constexpr uint32_t kMagFilter = 5;
inline constexpr uint32_t kMinFilter = 6;
inline constexpr uint32_t kMipFilter = 7;
inline constexpr uint32_t kMipMapLodBias = 8;
inline constexpr uint32_t kMaxMipLevel = 9;
inline constexpr uint32_t kMaxAnisotropy = 10;
inline constexpr uint32_t kCount = 14;
}  // namespace ss

namespace address {
inline constexpr uint32_t kWrap = 1;
inline constexpr uint32_t kMirror = 2;
inline constexpr uint32_t kClamp = 3;
inline constexpr uint32_t kBorder = 4;
inline constexpr uint32_t kMirrorOnce = 5;
}  // namespace address

namespace filter {
inline constexpr uint32_t kNone = 0;
inline constexpr uint32_t kPoint = 1;
inline constexpr uint32_t kLinear = 2;
inline constexpr uint32_t kAnisotropic = 3;
}  // namespace filter

// Transform slots.
namespace ts {
inline constexpr uint32_t kView = 2;
inline constexpr uint32_t kProjection = 3;
inline constexpr uint32_t kTexture0 = 16;
inline constexpr uint32_t kWorld = 256;
}  // namespace ts

// Primitive types.
namespace prim {
inline constexpr uint32_t kPointList = 1;
inline constexpr uint32_t kLineList = 2;
inline constexpr uint32_t kLineStrip = 3;
inline constexpr uint32_t kTriangleList = 4;
inline constexpr uint32_t kTriangleStrip = 5;
inline constexpr uint32_t kTriangleFan = 6;
}  // namespace prim

// Flexible vertex format bits: the layout of a vertex named by what it holds.
namespace fvf {
inline constexpr uint32_t kXyz = 0x002;
inline constexpr uint32_t kXyzRhw = 0x004;
inline constexpr uint32_t kXyzB1 = 0x006;
inline constexpr uint32_t kXyzB2 = 0x008;
inline constexpr uint32_t kXyzB3 = 0x00A;
inline constexpr uint32_t kXyzB4 = 0x00C;
inline constexpr uint32_t kXyzB5 = 0x00E;
inline constexpr uint32_t kXyzW = 0x4002;
inline constexpr uint32_t kPositionMask = 0x400E;
inline constexpr uint32_t kNormal = 0x010;
inline constexpr uint32_t kPSize = 0x020;
inline constexpr uint32_t kDiffuse = 0x040;
inline constexpr uint32_t kSpecular = 0x080;
inline constexpr uint32_t kTexCountMask = 0xF00;
inline constexpr uint32_t kTexCountShift = 8;
inline constexpr uint32_t kTex1 = 0x100;
inline constexpr uint32_t kTex2 = 0x200;
inline constexpr uint32_t kTex3 = 0x300;
inline constexpr uint32_t kTex4 = 0x400;
inline constexpr uint32_t kLastBetaUByte4 = 0x1000;
inline constexpr uint32_t kLastBetaColor = 0x8000;
// Per coordinate set i, two bits at 16 + 2i: 0 two floats, 1 three, 2 four, 3 one.
inline constexpr uint32_t TexCoordSize3(uint32_t set) { return 1u << (16 + set * 2); }
inline constexpr uint32_t TexCoordSize4(uint32_t set) { return 2u << (16 + set * 2); }
inline constexpr uint32_t TexCoordSize1(uint32_t set) { return 3u << (16 + set * 2); }
}  // namespace fvf

// Vertex declaration element types and meanings.
namespace decltype_ {
inline constexpr uint8_t kFloat1 = 0;
inline constexpr uint8_t kFloat2 = 1;
inline constexpr uint8_t kFloat3 = 2;
inline constexpr uint8_t kFloat4 = 3;
inline constexpr uint8_t kColor = 4;  // four bytes B, G, R, A, read as 0..1
inline constexpr uint8_t kUByte4 = 5;
inline constexpr uint8_t kShort2 = 6;
inline constexpr uint8_t kShort4 = 7;
inline constexpr uint8_t kUByte4N = 8;
inline constexpr uint8_t kShort2N = 9;
inline constexpr uint8_t kShort4N = 10;
inline constexpr uint8_t kUShort2N = 11;
inline constexpr uint8_t kUShort4N = 12;
inline constexpr uint8_t kFloat16x2 = 15;
inline constexpr uint8_t kFloat16x4 = 16;
inline constexpr uint8_t kUnused = 17;
}  // namespace decltype_

namespace declusage {
inline constexpr uint8_t kPosition = 0;
inline constexpr uint8_t kBlendWeight = 1;
inline constexpr uint8_t kBlendIndices = 2;
inline constexpr uint8_t kNormal = 3;
inline constexpr uint8_t kPSize = 4;
inline constexpr uint8_t kTexCoord = 5;
inline constexpr uint8_t kTangent = 6;
inline constexpr uint8_t kBinormal = 7;
inline constexpr uint8_t kPositionT = 9;
inline constexpr uint8_t kColor = 10;
}  // namespace declusage

// One element of a vertex layout (ElementsFromFvf makes them).
struct VertexElement {
  uint16_t stream = 0;
  uint16_t offset = 0;
  uint8_t type = decltype_::kUnused;
  uint8_t method = 0;
  uint8_t usage = 0;
  uint8_t usageIndex = 0;
};

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct Viewport {
  uint32_t x = 0, y = 0, width = 0, height = 0;
  float minZ = 0.0f, maxZ = 1.0f;
};

struct SurfaceDesc {
  uint32_t format = fmt::kUnknown;
  uint32_t usage = 0;
  uint32_t pool = pool::kDefault;
  uint32_t multiSampleType = msaa::kNone;
  uint32_t multiSampleQuality = 0;
  uint32_t width = 0, height = 0;
};

// Where a lock gives access: bytes of the first locked row and the row pitch.
struct LockedRect {
  int32_t pitch = 0;
  void* bits = nullptr;
};

class PresentTarget;

namespace present {
inline constexpr uint32_t kIntervalDefault = 0;
inline constexpr uint32_t kIntervalOne = 1;
inline constexpr uint32_t kIntervalImmediate = 0x80000000u;
inline constexpr uint32_t kFlagLockableBackBuffer = 0x1;
}  // namespace present

// How a swap chain presents. Width or height 0 takes the size of the window.
struct PresentParameters {
  uint32_t backBufferWidth = 0;
  uint32_t backBufferHeight = 0;
  uint32_t backBufferFormat = fmt::kX8R8G8B8;
  uint32_t backBufferCount = 0;
  uint32_t multiSampleType = msaa::kNone;
  uint32_t multiSampleQuality = 0;
  PresentTarget* deviceWindow = nullptr;
  bool windowed = true;
  bool enableAutoDepthStencil = false;
  uint32_t autoDepthStencilFormat = fmt::kD24X8;
  uint32_t flags = 0;
  uint32_t presentationInterval = present::kIntervalDefault;
};

// What the device can do; versions are packed as (major << 8) | minor.
struct Caps {
  uint32_t vertexShaderVersion = 0;
  uint32_t pixelShaderVersion = 0;
  uint32_t maxTextureWidth = 0;
  uint32_t maxTextureHeight = 0;
  uint32_t maxSimultaneousTextures = 0;
  uint32_t numSimultaneousRenderTargets = 0;
  uint32_t maxStreams = 0;
  uint32_t maxPrimitiveCount = 0;
};

struct AdapterIdentifier {
  char driver[128] = {};
  char description[128] = {};
};

struct DisplayMode {
  uint32_t width = 0, height = 0, refreshRate = 0;
  uint32_t format = fmt::kX8R8G8B8;
};

// Cooperative level of the device as TestCooperativeLevel reports it.
enum class CooperativeLevel { Ok, Lost, NotReset };

// Fixed-function lighting is stored for read-back only: no draw of the suite is lit.
struct ColorValue {
  float r = 0, g = 0, b = 0, a = 0;
};
struct Vec3f {
  float x = 0, y = 0, z = 0;
};
struct Light {
  uint32_t type = 1;  // 1 point, 2 spot, 3 directional
  ColorValue diffuse, specular, ambient;
  Vec3f position, direction;
  float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0, theta = 0, phi = 0;
};
struct Material {
  ColorValue diffuse, ambient, specular, emissive;
  float power = 0;
};

}  // namespace gfx

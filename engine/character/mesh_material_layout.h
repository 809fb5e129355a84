#pragma once
// Byte layout of a mesh's material list (".mat") and texture animation table
// (".TXA"), the two companion files beside every model file. The loader, the
// skinned-mesh code that draws with the entries and the sample content writer
// all use these offsets and accessors, so every offset here is part of a file
// format and must never move.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/character/byte_image.h"

namespace mtl {

// [SECTION] Material list file
inline constexpr size_t kCount = 0;                 // int32 entry count, 0..256 used
inline constexpr size_t kEntries = 4;               // entries of kEntryBytes each
inline constexpr int kMaxEntries = 256;
inline constexpr size_t kEntryBytes = 706;
inline constexpr size_t kListBytes = kEntries + kMaxEntries * kEntryBytes;  // 180,740: the largest file

// [SECTION] Material list entry
inline constexpr size_t kMeshName = 0;              // char[328], the mesh container (case ignored)
inline constexpr size_t kMeshNameBytes = 328;
inline constexpr size_t kResetKind = 192;           // byte, 3 in a reset entry
inline constexpr uint8_t kResetKindValue = 3;
inline constexpr size_t kResetWordA = 193;          // int32, 0 in a reset entry
inline constexpr size_t kResetWordB = 197;          // int32, 0 in a reset entry
inline constexpr size_t kTexture = 328;             // char[64] each: main, second, third texture
inline constexpr size_t kTextureBytes = 64;
inline constexpr int kTextureCount = 3;
inline constexpr size_t kTwoSided = 520;            // int32, nonzero draws without culling
inline constexpr size_t kOutline = 524;             // int32, nonzero enables the outline pre-pass
inline constexpr size_t kSelfShadow = 528;          // int16, "SelfShadowFLG0"
inline constexpr size_t kSilhouetteHidden = 530;    // int16
inline constexpr size_t kGlow = 532;                // int32
inline constexpr size_t kReversedNormals = 536;     // int32, "RNor" = -1 when nonzero
inline constexpr size_t kWireframe = 540;           // int16
inline constexpr size_t kMaskVisibility = 542;      // int16
inline constexpr size_t kDepthFlag = 544;           // int16, "DepthFLG"
inline constexpr size_t kUnlit = 548;               // int16, the flat pass
inline constexpr size_t kLightsFollowChild = 550;   // int16
inline constexpr size_t kHidden = 552;              // int16, never drawn
inline constexpr size_t kGroupMaskHigh = 554;       // int16, visibility group mask bits 16..31
inline constexpr size_t kHdrObject = 556;           // int16
inline constexpr size_t kTranslucent = 560;         // byte
inline constexpr size_t kToonAdjust = 561;          // bytes R, G, B (0 in a reset entry)
inline constexpr size_t kToonAdjustBytes = 3;
inline constexpr size_t kGlowOnly = 564;            // int16
inline constexpr size_t kMaskMaterial = 566;        // int16
inline constexpr size_t kColourLink = 568;          // byte
inline constexpr size_t kSkinFlags = 569;           // byte, bit 0 skin
inline constexpr size_t kGroupMaskLow = 570;        // uint16, visibility group mask bits 0..15
inline constexpr size_t kOutlineWidth = 572;        // float, "Lines"
inline constexpr size_t kOutlineColour = 576;       // 4 floats RGBA, "LineColor"
inline constexpr size_t kSpecularColour = 592;      // 4 floats RGBA, "MaterialSpecular"
inline constexpr size_t kDepthBias = 608;           // float, "ZBias"
inline constexpr size_t kDepthAdjust = 612;         // float, "ZAdj"
inline constexpr size_t kGlowPower = 616;           // float, "HDR_POWER_OBJ"
inline constexpr size_t kColourCategory = 620;      // int32 0..28
inline constexpr size_t kTexColourAdjust = 624;     // 4 floats RGBA, "TexColorAdj" (1,1,1,1 reset)
inline constexpr size_t kExtraLightColours = 640;   // 2 x 4 floats RGBA
inline constexpr size_t kExtraLightDirections = 672;  // 2 x 4 floats (x, y, z, unused)
inline constexpr size_t kExtraLightEnabled = 704;   // 2 bytes
inline constexpr int kExtraLightCount = 2;
inline constexpr size_t kColourBytes = 16;

static_assert(kTexture + kTextureCount * kTextureBytes == kTwoSided);
static_assert(kExtraLightEnabled + kExtraLightCount == kEntryBytes);
static_assert(kListBytes == 180740);

// [SECTION] Texture animation file
inline constexpr size_t kTxaRecordBytes = 36;
inline constexpr size_t kTxaBytes = kMaxEntries * kTxaRecordBytes;  // 9,216, one record per entry
inline constexpr size_t kTxaEnabled = 0;            // int32, nonzero
inline constexpr size_t kTxaStart = 4;              // float64 seconds
inline constexpr size_t kTxaEnd = 12;               // float64 seconds
inline constexpr size_t kTxaFrameCount = 20;        // uint32
inline constexpr size_t kTxaUStep = 24;             // float, U per column
inline constexpr size_t kTxaColumns = 28;           // uint32 columns per row
inline constexpr size_t kTxaVStep = 32;             // float, V per row
static_assert(kTxaVStep + 4 == kTxaRecordBytes);

// Entries of a material list file of `size` bytes that a count word of `count`
// may use: the count clamped to 0..256 and to the whole entries the file holds.
constexpr int UsableEntryCount(int32_t count, size_t size) {
  const size_t whole = size < kEntries ? 0 : (size - kEntries) / kEntryBytes;
  const int limit = whole < static_cast<size_t>(kMaxEntries) ? static_cast<int>(whole) : kMaxEntries;
  return count < 0 ? 0 : (count > limit ? limit : count);
}

}  // namespace mtl

// One material list entry as its byte image. Text fields read from a file are
// terminated by TerminateTexts before anyone reads them as strings.
class MaterialEntry : public ByteImage<mtl::kEntryBytes> {
 public:
  // All zero except the reset values: kind 3 at 192 and the texture colour
  // adjustment (1, 1, 1, 1).
  void Reset() {
    Zero();
    SetByteAt(mtl::kResetKind, mtl::kResetKindValue);
    for (int i = 0; i < 4; ++i) SetFloatAt(mtl::kTexColourAdjust + 4 * i, 1.0f);
  }
  // Forces a zero into the last byte of the mesh name and the texture names.
  void TerminateTexts() {
    TerminateTextAt(mtl::kMeshName, mtl::kMeshNameBytes);
    for (int t = 0; t < mtl::kTextureCount; ++t) TerminateTextAt(TextureOffset(t), mtl::kTextureBytes);
  }

  const char* MeshName() const { return TextAt(mtl::kMeshName, mtl::kMeshNameBytes); }
  void SetMeshName(const char* name) { SetTextAt(mtl::kMeshName, mtl::kMeshNameBytes, name); }
  // Texture file t (0 main, 1 second, 2 third; empty = none), relative to the
  // model's folder; empty for other numbers.
  const char* TextureName(int t) const {
    return t >= 0 && t < mtl::kTextureCount ? TextAt(TextureOffset(t), mtl::kTextureBytes) : "";
  }
  void SetTextureName(int t, const char* name) {
    if (t >= 0 && t < mtl::kTextureCount) SetTextAt(TextureOffset(t), mtl::kTextureBytes, name);
  }

  // Colour of four floats at off (RGBA) into out[4].
  void ColourAt(size_t off, float out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = FloatAt(off + 4 * i);
  }
  void SetColourAt(size_t off, float r, float g, float b, float a) {
    SetFloatAt(off, r);
    SetFloatAt(off + 4, g);
    SetFloatAt(off + 8, b);
    SetFloatAt(off + 12, a);
  }

 private:
  static constexpr size_t TextureOffset(int t) { return mtl::kTexture + static_cast<size_t>(t) * mtl::kTextureBytes; }
};

// One texture animation record as its byte image.
class TxaRecord : public ByteImage<mtl::kTxaRecordBytes> {
 public:
  bool Enabled() const { return Int32At(mtl::kTxaEnabled) != 0; }
  double StartTime() const { return DoubleAt(mtl::kTxaStart); }
  double EndTime() const { return DoubleAt(mtl::kTxaEnd); }
  uint32_t FrameCount() const { return Uint32At(mtl::kTxaFrameCount); }
  float UStep() const { return FloatAt(mtl::kTxaUStep); }
  uint32_t Columns() const { return Uint32At(mtl::kTxaColumns); }
  float VStep() const { return FloatAt(mtl::kTxaVStep); }

  // Writes every field (the writer of the sample content and of tests).
  void Set(bool enabled, double start, double end, uint32_t frames, float uStep, uint32_t columns, float vStep) {
    SetInt32At(mtl::kTxaEnabled, enabled ? 1 : 0);
    SetDoubleAt(mtl::kTxaStart, start);
    SetDoubleAt(mtl::kTxaEnd, end);
    SetUint32At(mtl::kTxaFrameCount, frames);
    SetFloatAt(mtl::kTxaUStep, uStep);
    SetUint32At(mtl::kTxaColumns, columns);
    SetFloatAt(mtl::kTxaVStep, vStep);
  }

};

static_assert(sizeof(MaterialEntry) == mtl::kEntryBytes);
static_assert(sizeof(TxaRecord) == mtl::kTxaRecordBytes);

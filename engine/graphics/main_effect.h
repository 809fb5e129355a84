#pragma once
// The main effect: the one effect object all shaded drawing goes through, with
// every technique and parameter the engine uses looked up by name once and set
// by index afterwards, so that no drawing code passes names at run time.
//
// Indices are those of the tables below (the enums name them). A name the loaded
// effect lacks keeps a null handle, which the effect's setters ignore; a missing
// technique makes SetTechnique select none. Without an effect Begin, BeginPass
// and the device-loss pair return D3DERR_INVALIDCALL, End and EndPass 0, and the
// other setters do nothing (D3DERR_INVALIDCALL).
#include <cstdint>

#include "platform/d3dx/effect.h"
#include "platform/math/math.h"
#include "platform/d3dx/result.h"

namespace gfx {
class Texture;
}

inline constexpr int kTechniqueCount = 15;
inline constexpr int kUnboundTechnique = 14;  // never looked up: selects no technique

inline constexpr int kMainEffectIntCount = 16;
inline constexpr int kMainEffectTextureCount = 14;
inline constexpr int kMainEffectFloatCount = 23;
inline constexpr int kMainEffectVectorCount = 16;
inline constexpr int kMainEffectVectorArrayCount = 5;
inline constexpr int kMainEffectMatrixCount = 19;
inline constexpr int kMainEffectMatrixArrayCount = 3;

// The two effect files; the device chooses the shader-model-3 one where it can.
inline constexpr const char* kEffectFileShaderModel2 = "data/fx/chi2.fx";
inline constexpr const char* kEffectFileShaderModel3 = "data/fx/chi3.fx";

enum MainEffectTechnique {
  kTechT0, kTechAntiAlias, kTechConstantAlpha, kTechMonochrome, kTechMosaicMask, kTechMosaic, kTechAlphaDraw,
  kTechRevAlphaDraw, kTechDownScale4x4, kTechBrightPassFilter, kTechGaussBlur5x5, kTechStar, kTechMergeTextures,
  kTechDepthOfField,
};
enum MainEffectInt {
  kFxSelfShadowFLG0, kFxSelfShadowFLG1, kFxSelfShadowFLG2, kFxSelfShadowFLG3, kFxSelfShadowFLG4,
  kFxSelfShadowFLG5, kFxDepthFLGmake, kFxDirLightMAX, kFxDepthFLG, kFxCurNumBones, kFxiMosaicEnable,
  kFxTexture0FLG, kFxTexture1FLG, kFxTexColorAdjToonFlag, kFxShadowAddFlag, kFxShadowRoundFlag,
};
enum MainEffectTexture {
  kFxTexture0, kFxTexture1, kFxTexture2, kFxShadowMap1, kFxShadowMap2, kFxShadowMap3, kFxShadowMap4,
  kFxShadowMap5, kFxShadowMap6, kFxtMask, kFxtSrc, kFxSrcTex, kFxSrcTex2, kFxBlurTex,
};
enum MainEffectFloat {
  kFxWADJ, kFxSIMASIMA, kFxsinVal, kFxsinValX, kFxsinValY, kFxConstAlpha, kFxHDR_SAMPLEADJ_1, kFxHDR_SAMPLEADJ_2,
  kFxHDR_POWER, kFxHDR_POWER_OBJ, kFxZBias, kFxZAdj, kFxLines, kFxRNor, kFxSpecMapMAG, kFxSpecMapADD, kFxTexUoff,
  kFxTexVoff, kFxParse, kFxDepthMul, kFxDepthAdd, kFxDepthDiv, kFxDepthDivAdd,
};
enum MainEffectVector {
  kFxMonoDrawColor, kFxAlphaDrawColor, kFxvCenter, kFxvScale, kFxLineColor, kFxMaterialDiffuse,
  kFxMaterialAmbient, kFxTexColorAdj, kFxTexColorAdjToon, kFxMaterialSpecular, kFxEyePos, kFxDiffuseAdj,
  kFxMeshDiffuse, kFxLineDiffuse, kFxMeshNoToonSdwDiffuse, kFxMaskDiffuse,
};
enum MainEffectVectorArray { kFxLightDiffuse, kFxLightDirection, kFxShadowAdd, kFxSampleOffsets, kFxSampleWeights };
enum MainEffectMatrix {
  kFxCombinedMTRX, kFxmSP, kFxmSP2, kFxmSP3, kFxmSP4, kFxmSP5, kFxmSP6, kFxmP, kFxmV, kFxmVL, kFxmVL2, kFxmVL3,
  kFxmVL4, kFxmVL5, kFxmVL6, kFxmWV, kFxmWVP, kFxmWVPL, kFxmSB,
};
enum MainEffectMatrixArray { kFxWorldMatrixArray, kFxWorldMatrixArrayNoView, kFxWorldMatrixArrayShadow };

// The names the engine asks the effect for, by table and index.
extern const char* const kMainEffectTechniqueNames[kTechniqueCount - 1];
extern const char* const kMainEffectIntNames[kMainEffectIntCount];
extern const char* const kMainEffectHighlightName;
extern const char* const kMainEffectTextureNames[kMainEffectTextureCount];
extern const char* const kMainEffectFloatNames[kMainEffectFloatCount];
extern const char* const kMainEffectVectorNames[kMainEffectVectorCount];
extern const char* const kMainEffectVectorArrayNames[kMainEffectVectorArrayCount];
extern const char* const kMainEffectMatrixNames[kMainEffectMatrixCount];
extern const char* const kMainEffectMatrixArrayNames[kMainEffectMatrixArrayCount];

// Which handle table a handle lookup asks for.
enum class MainEffectTable { Int, Highlight, Technique, Texture, Float, Vector, VectorArray, Matrix, MatrixArray };

class MainEffect {
 public:
  // Remembers index as the current technique and selects its handle on the
  // effect (entry 14, or a missing technique, selects none).
  static void SetTechnique(int index);
  // The index passed last to SetTechnique (kUnboundTechnique at start).
  static int GetTechnique();

  static d3dx::HRESULT Begin(uint32_t* passes, uint32_t flags);
  static d3dx::HRESULT BeginPass(uint32_t pass);
  static d3dx::HRESULT EndPass();
  static d3dx::HRESULT End();
  // Sends values set inside an active pass to the GPU.
  static d3dx::HRESULT CommitChanges();

  static d3dx::HRESULT SetInt(int index, int value);
  static d3dx::HRESULT SetFloat(int index, float value);
  static d3dx::HRESULT SetVector(int index, const d3dx::Vector4* value);
  static d3dx::HRESULT SetMatrix(int index, const d3dx::Matrix* value);
  // Skips the effect call (returning 0) when the entry already holds this texture.
  static d3dx::HRESULT SetTexture(int index, gfx::Texture* texture);
  static d3dx::HRESULT SetVectorArray(int index, const d3dx::Vector4* values, uint32_t count);
  static d3dx::HRESULT SetMatrixArray(int index, const d3dx::Matrix* values, uint32_t count);
  // Writes a whole sample table as raw bytes: selector 0 "g_avSampleOffsets"
  // (16 float2, 128 bytes), selector 1 "g_avSampleWeights" (16 float4, 256 bytes).
  static d3dx::HRESULT SetSampleTable(int selector, const void* data, uint32_t bytes);

  // Unbinds every texture parameter (they hold references) and forgets them.
  static d3dx::HRESULT OnLostDevice();
  static d3dx::HRESULT OnResetDevice();

  // The effect object (null until loaded), shared with the preview code that
  // sets parameters on it by name.
  static d3dx::Effect* GetEffect();
  // The handle bound for an entry (null when missing or out of range).
  static d3dx::EffectHandle Handle(MainEffectTable table, int index);
  // Releases the effect object and clears every handle (engine shutdown).
  static void Release();
};

// Loads the effect file the device chose (GetEffectFileName) through the
// data-file loader (packaged copies first), makes the effect on the engine's
// device and binds every name. 0 on success; 1 after the message box "Effect File
// Load Error" (file missing; the full path as the caption) or "Effect File Error"
// (the effect cannot be made; the file name as the caption). The caller that
// created the device releases it and the Direct3D object; this function does not.
int LoadMainEffect();
// The same for a named effect file.
int LoadMainEffectFile(const char* name);
// Releases the effect object (at shutdown).
void ReleaseMainEffect();
// True while an effect is loaded.
bool IsMainEffectLoaded();

// Stores effect (taking over the caller's reference; a different effect held
// before is released) and looks up every name: the integer parameters,
// "isHighlight", then, only for an effect, the techniques, then the texture,
// float, vector, vector-array, matrix and matrix-array parameters. Null clears
// every handle. Texture entries forget their last texture.
void BindEffectHandles(d3dx::Effect* effect);

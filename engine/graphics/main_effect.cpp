/*
 * Holds the single loaded effect and the handles of its techniques and parameters, and forwards
 * indexed calls to it. LoadMainEffectFile reads and creates the effect, then BindEffectHandles
 * takes ownership and turns the name tables into handle tables with the same indices. Setters
 * translate an index into a handle through these tables; textures also remember their last value
 * to skip repeated calls. Around a device reset, OnLostDevice must run before it and OnResetDevice
 * after it.
 */
#include "engine/graphics/main_effect.h"

#include <string>

#include "engine/graphics/device.h"
#include "engine/graphics/device_holder.h"
#include "engine/package/data_file.h"
#include "engine/util/trace.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"

// The order must match MainEffectTechnique, since the handle at index i is looked up from name i.
// The table is one shorter than kTechniqueCount because the last entry has no name.
const char* const kMainEffectTechniqueNames[kTechniqueCount - 1] = {
    "t0",   "AntiAlias",        "ConstantAlpha", "Monochrome", "MosaicMask",    "Mosaic",       "AlphaDraw",
    "RevAlphaDraw", "DownScale4x4", "BrightPassFilter", "GaussBlur5x5", "Star", "MergeTextures", "Depth_ofField"};
// The order must match MainEffectInt; swapping two names would send values to the wrong parameter
// without any error.
const char* const kMainEffectIntNames[kMainEffectIntCount] = {
    "SelfShadowFLG0", "SelfShadowFLG1", "SelfShadowFLG2", "SelfShadowFLG3",      "SelfShadowFLG4", "SelfShadowFLG5",
    "DepthFLGmake",   "DirLightMAX",    "DepthFLG",       "CurNumBones",         "iMosaicEnable",  "Texture0FLG",
    "Texture1FLG",    "TexColorAdjToonFlag", "ShadowAddFlag", "ShadowRoundFlag"};
// Has a handle of its own outside the index tables and no setter here; callers reach it through
// Handle with MainEffectTable::Highlight and index 0.
const char* const kMainEffectHighlightName = "isHighlight";
const char* const kMainEffectTextureNames[kMainEffectTextureCount] = {
    "Texture0",   "Texture1",   "Texture2", "ShadowMap1", "ShadowMap2", "ShadowMap3",  "ShadowMap4",
    "ShadowMap5", "ShadowMap6", "tMask",    "tSrc",       "SrcTex",     "SrcTex2",     "BlurTex"};
// The count fixes the array size: a surplus name does not compile, but a missing one leaves a null
// pointer at the end that would be passed to the lookup.
const char* const kMainEffectFloatNames[kMainEffectFloatCount] = {
    "WADJ",       "SIMASIMA",   "sinVal",   "sinValX",  "sinValY",  "ConstAlpha", "HDR_SAMPLEADJ_1", "HDR_SAMPLEADJ_2",
    "HDR_POWER",  "HDR_POWER_OBJ", "ZBias", "ZAdj",     "Lines",    "RNor",       "SpecMapMAG",      "SpecMapADD",
    "TexUoff",    "TexVoff",    "Parse",    "DepthMul", "DepthAdd", "DepthDiv",   "DepthDivAdd"};
const char* const kMainEffectVectorNames[kMainEffectVectorCount] = {
    "MonoDrawColor",   "AlphaDrawColor", "vCenter",    "vScale",      "LineColor",  "MaterialDiffuse",
    "MaterialAmbient", "TexColorAdj",    "TexColorAdjToon", "MaterialSpecular", "EyePos", "DiffuseAdj",
    "MeshDiffuse",     "LineDiffuse",    "MeshNoToonSdwDiffuse", "MaskDiffuse"};
// SetSampleTable relies on the last two names standing next to each other, offsets at index 3 and
// weights at 4.
const char* const kMainEffectVectorArrayNames[kMainEffectVectorArrayCount] = {
    "LightDiffuse", "LightDirection", "ShadowAdd", "g_avSampleOffsets", "g_avSampleWeights"};
const char* const kMainEffectMatrixNames[kMainEffectMatrixCount] = {
    "CombinedMTRX", "mSP", "mSP2", "mSP3", "mSP4", "mSP5", "mSP6", "mP",  "mV",   "mVL",
    "mVL2",         "mVL3", "mVL4", "mVL5", "mVL6", "mWV", "mWVP", "mWVPL", "mSB"};
const char* const kMainEffectMatrixArrayNames[kMainEffectMatrixArrayCount] = {
    "mWorldMatrixArray", "mWorldMatrixArrayNoView", "mWorldMatrixArrayShadow"};

namespace {

using d3dx::D3DERR_INVALIDCALL;
using d3dx::EffectHandle;
using d3dx::HRESULT;

struct TextureEntry {
  EffectHandle handle = nullptr;
  gfx::Texture* texture = nullptr;  // the texture last set (compared only)
  // Tells "nothing sent yet" from "null sent": the first SetTexture with null still reaches the
  // effect, and a second one is skipped.
  bool set = false;
};

// The single main effect object: the effect and its handle tables, in the
// order the engine keeps them.
struct MainEffectState {
  // An owned reference, given up in BindEffectHandles.
  d3dx::Effect* effect = nullptr;
  EffectHandle ints[kMainEffectIntCount] = {};
  EffectHandle techniques[kTechniqueCount] = {};
  EffectHandle highlight = nullptr;
  // Survives a change of effect, but the new effect is not told of it until the next SetTechnique
  // call.
  int technique = kUnboundTechnique;
  TextureEntry textures[kMainEffectTextureCount];
  EffectHandle floats[kMainEffectFloatCount] = {};
  EffectHandle vectors[kMainEffectVectorCount] = {};
  EffectHandle vectorArrays[kMainEffectVectorArrayCount] = {};
  EffectHandle matrices[kMainEffectMatrixCount] = {};
  EffectHandle matrixArrays[kMainEffectMatrixArrayCount] = {};
};

MainEffectState g_main;

// Negative indices are rejected before the cast to size_t, which would turn them into huge values.
// With 16 entries, index 15 is the last valid one and 16 gives null.
template <size_t N>
EffectHandle At(const EffectHandle (&table)[N], int index) {
  return index >= 0 && static_cast<size_t>(index) < N ? table[index] : nullptr;
}

// Both arrays share N, so tables of different lengths do not compile. A null effect sets the whole
// table to null.
template <size_t N>
void Lookup(d3dx::Effect* e, EffectHandle (&table)[N], const char* const (&names)[N]) {
  for (size_t i = 0; i < N; ++i) table[i] = e ? e->GetParameterByName(nullptr, names[i]) : nullptr;
}

}  // namespace

void MainEffect::SetTechnique(int index) {
  // Stored as given, even without an effect or when out of range: SetTechnique(20) makes
  // GetTechnique return 20 while a null handle is selected.
  g_main.technique = index;
  if (g_main.effect) g_main.effect->SetTechnique(At(g_main.techniques, index));
}

int MainEffect::GetTechnique() { return g_main.technique; }

// Without an effect passes is not written, so check the result before looping over it.
HRESULT MainEffect::Begin(uint32_t* passes, uint32_t flags) {
  return g_main.effect ? g_main.effect->Begin(passes, flags) : D3DERR_INVALIDCALL;
}

HRESULT MainEffect::BeginPass(uint32_t pass) {
  return g_main.effect ? g_main.effect->BeginPass(pass) : D3DERR_INVALIDCALL;
}

// Reports 0 without an effect, as End does, although Begin and BeginPass report failure.
HRESULT MainEffect::EndPass() { return g_main.effect ? g_main.effect->EndPass() : 0; }

HRESULT MainEffect::End() { return g_main.effect ? g_main.effect->End() : 0; }

HRESULT MainEffect::CommitChanges() {
  return g_main.effect ? g_main.effect->CommitChanges() : D3DERR_INVALIDCALL;
}

// An index out of range is not refused here; it becomes a null handle, and the result is whatever
// the effect returns for that. The float, vector, matrix and array setters do the same.
HRESULT MainEffect::SetInt(int index, int value) {
  return g_main.effect ? g_main.effect->SetInt(At(g_main.ints, index), value) : D3DERR_INVALIDCALL;
}

HRESULT MainEffect::SetFloat(int index, float value) {
  return g_main.effect ? g_main.effect->SetFloat(At(g_main.floats, index), value) : D3DERR_INVALIDCALL;
}

HRESULT MainEffect::SetVector(int index, const d3dx::Vector4* value) {
  return g_main.effect ? g_main.effect->SetVector(At(g_main.vectors, index), value) : D3DERR_INVALIDCALL;
}

HRESULT MainEffect::SetMatrix(int index, const d3dx::Matrix* value) {
  return g_main.effect ? g_main.effect->SetMatrix(At(g_main.matrices, index), value) : D3DERR_INVALIDCALL;
}

HRESULT MainEffect::SetTexture(int index, gfx::Texture* texture) {
  // The range is checked here because the entry itself is needed, not just its handle.
  if (!g_main.effect || index < 0 || index >= kMainEffectTextureCount) return D3DERR_INVALIDCALL;
  TextureEntry& e = g_main.textures[index];
  // Correct only while changes to these parameters go through this method, since a texture set
  // directly on GetEffect() is not recorded in the entry.
  if (e.set && e.texture == texture) return 0;
  e.texture = texture;
  e.set = true;
  return g_main.effect->SetTexture(e.handle, texture);
}

HRESULT MainEffect::SetVectorArray(int index, const d3dx::Vector4* values, uint32_t count) {
  if (!g_main.effect) return D3DERR_INVALIDCALL;
  return g_main.effect->SetVectorArray(At(g_main.vectorArrays, index), values, count);
}

HRESULT MainEffect::SetMatrixArray(int index, const d3dx::Matrix* values, uint32_t count) {
  if (!g_main.effect) return D3DERR_INVALIDCALL;
  return g_main.effect->SetMatrixArray(At(g_main.matrixArrays, index), values, count);
}

HRESULT MainEffect::SetSampleTable(int selector, const void* data, uint32_t bytes) {
  if (!g_main.effect || (selector != 0 && selector != 1)) return D3DERR_INVALIDCALL;
  // Selector 0 gives index 3 and selector 1 index 4. SetValue takes raw bytes, so offsets can be
  // packed as float2, whereas SetVectorArray expects four floats per element.
  return g_main.effect->SetValue(g_main.vectorArrays[kFxSampleOffsets + selector], data, bytes);
}

HRESULT MainEffect::OnLostDevice() {
  if (!g_main.effect) return D3DERR_INVALIDCALL;
  // The effect's texture parameters hold references: a render target left
  // bound would outlive the release before the reset and the reset would be
  // refused. The remembered textures go as well, since after the reset a new
  // texture may have the address of an old one.
  for (TextureEntry& e : g_main.textures) {
    // Entries never set, or last set to null, hold no reference through this cache and need no
    // call.
    if (e.set && e.texture) g_main.effect->SetTexture(e.handle, nullptr);
    e.texture = nullptr;
    e.set = false;
  }
  return g_main.effect->OnLostDevice();
}

// Textures are not bound again here. Their entries were cleared on loss, so the next SetTexture
// for each one goes through to the effect.
HRESULT MainEffect::OnResetDevice() { return g_main.effect ? g_main.effect->OnResetDevice() : D3DERR_INVALIDCALL; }

// The pointer is borrowed: binding a different effect or null releases this class's reference, so
// do not keep it across a load or release.
d3dx::Effect* MainEffect::GetEffect() { return g_main.effect; }

EffectHandle MainEffect::Handle(MainEffectTable table, int index) {
  switch (table) {
    case MainEffectTable::Int: return At(g_main.ints, index);
    case MainEffectTable::Highlight: return index == 0 ? g_main.highlight : nullptr;
    case MainEffectTable::Technique: return At(g_main.techniques, index);
    // Texture handles sit inside TextureEntry records, so At cannot be used on them.
    case MainEffectTable::Texture:
      return index >= 0 && index < kMainEffectTextureCount ? g_main.textures[index].handle : nullptr;
    case MainEffectTable::Float: return At(g_main.floats, index);
    case MainEffectTable::Vector: return At(g_main.vectors, index);
    case MainEffectTable::VectorArray: return At(g_main.vectorArrays, index);
    case MainEffectTable::Matrix: return At(g_main.matrices, index);
    case MainEffectTable::MatrixArray: return At(g_main.matrixArrays, index);
  }
  return nullptr;
}

void MainEffect::Release() { BindEffectHandles(nullptr); }

// Calling this twice is harmless: the second call finds no effect and just clears the tables
// again.
void ReleaseMainEffect() { BindEffectHandles(nullptr); }

bool IsMainEffectLoaded() { return g_main.effect != nullptr; }

void BindEffectHandles(d3dx::Effect* effect) {
  // Binding the effect already held must not release it, as that would give up the reference about
  // to be kept; its handles are simply looked up again.
  if (g_main.effect && g_main.effect != effect) g_main.effect->Release();
  g_main.effect = effect;
  d3dx::Effect* e = effect;
  Lookup(e, g_main.ints, kMainEffectIntNames);
  g_main.highlight = e ? e->GetParameterByName(nullptr, kMainEffectHighlightName) : nullptr;
  // Clears all 15 entries. The loop below fills only 0 to 13, so entry 14, kUnboundTechnique,
  // stays null.
  for (int i = 0; i < kTechniqueCount; ++i) g_main.techniques[i] = nullptr;
  if (e)
    for (int i = 0; i < kTechniqueCount - 1; ++i) g_main.techniques[i] = e->GetTechniqueByName(kMainEffectTechniqueNames[i]);
  // A new effect holds no texture yet, so the same-pointer skip starts afresh.
  for (int i = 0; i < kMainEffectTextureCount; ++i)
    g_main.textures[i] = {e ? e->GetParameterByName(nullptr, kMainEffectTextureNames[i]) : nullptr, nullptr, false};
  Lookup(e, g_main.floats, kMainEffectFloatNames);
  Lookup(e, g_main.vectors, kMainEffectVectorNames);
  Lookup(e, g_main.vectorArrays, kMainEffectVectorArrayNames);
  Lookup(e, g_main.matrices, kMainEffectMatrixNames);
  Lookup(e, g_main.matrixArrays, kMainEffectMatrixArrayNames);
}

int LoadMainEffect() { return LoadMainEffectFile(GetEffectFileName()); }

int LoadMainEffectFile(const char* name) {
  // The old effect goes before the new file is even read, so after any failed load no effect is
  // loaded and the setters return D3DERR_INVALIDCALL.
  BindEffectHandles(nullptr);
  if (!name) name = kEffectFileShaderModel2;
  char* data = nullptr;
  uint32_t size = 0;
  if (LoadDataFile(name, &data, &size) != 0) {
    std::string full = os::Utf8ToCp932Path((os::AppFolder() / name).string());
    // The length counts CP932 bytes, not characters; a path of 300 bytes loses its last 40.
    if (full.size() > 260) full.resize(260);
    os::ShowMessageBox("Effect File Load Error", full, os::MB_ICONERROR);
    return 1;
  }
  d3dx::Effect* effect = nullptr;
  std::string errors;
  const HRESULT hr = d3dx::CreateEffect(CD3DDeviceHolder::GetDevice(), data, size, &effect, &errors);
  // Takes over the reference, so it must not be released here. If creation gave no effect, the
  // pointer is still null and this only clears the handles.
  BindEffectHandles(effect);
  // The file data must last until CreateEffect has returned. Freeing it before the result is
  // tested covers both success and failure.
  FreeDataFile(&data);
  if (d3dx::Failed(hr)) {
    // The code and the compiler's messages go to the trace log; the message box shows only the
    // file name.
    DebugLog("[%x]\n", static_cast<unsigned>(hr));
    if (!errors.empty()) DebugLog("%s\n", errors.c_str());
    os::ShowMessageBox("Effect File Error", name, os::MB_ICONERROR);
    return 1;
  }
  return 0;
}

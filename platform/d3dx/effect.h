#pragma once
// Effects: named parameters, techniques and passes over the device's programmable
// stages, shaped after the D3DX effect interface the engine is written against.
//
// Values are kept by the effect and persist across techniques and across
// Begin/End. BeginPass binds the pass's stages and uploads every parameter; values
// set while a pass is active reach the GPU at CommitChanges or the next BeginPass.
// A null or foreign handle is ignored by every setter (D3DERR_INVALIDCALL).
#include <cstdint>
#include <string>

#include "platform/math/math.h"
#include "platform/d3dx/ref_counted.h"
#include "platform/d3dx/result.h"

namespace gfx {
class Device;
class Texture;
}  // namespace gfx

namespace d3dx {

using EffectHandle = const void*;

// Begin flags: without DONOTSAVESHADERSTATE (or DONOTSAVESTATE) End puts back the
// vertex and pixel stages that were set at Begin.
inline constexpr std::uint32_t FX_DONOTSAVESTATE = 0x1;
inline constexpr std::uint32_t FX_DONOTSAVESHADERSTATE = 0x2;
inline constexpr std::uint32_t FX_DONOTSAVESAMPLERSTATE = 0x4;

inline constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);

class Effect : public RefCounted {
 public:
  // Handles of a top-level parameter or technique by name; null when missing.
  // parent must be null (the effects have no nested parameters).
  virtual EffectHandle GetParameterByName(EffectHandle parent, const char* name) = 0;
  virtual EffectHandle GetTechniqueByName(const char* name) = 0;

  // Selects a technique; null selects none (Begin then fails).
  virtual HRESULT SetTechnique(EffectHandle technique) = 0;
  virtual EffectHandle GetCurrentTechnique() = 0;
  // Starts the current technique; *passes = its pass count.
  virtual HRESULT Begin(std::uint32_t* passes, std::uint32_t flags) = 0;
  // Binds pass (0 .. count-1) and uploads every parameter.
  virtual HRESULT BeginPass(std::uint32_t pass) = 0;
  // Uploads what changed since the active pass began.
  virtual HRESULT CommitChanges() = 0;
  virtual HRESULT EndPass() = 0;
  virtual HRESULT End() = 0;

  virtual HRESULT SetInt(EffectHandle p, int value) = 0;
  virtual HRESULT SetFloat(EffectHandle p, float value) = 0;
  virtual HRESULT SetVector(EffectHandle p, const Vector4* value) = 0;
  virtual HRESULT SetMatrix(EffectHandle p, const Matrix* value) = 0;
  // Holds a reference to the texture until another is set or the effect goes.
  virtual HRESULT SetTexture(EffectHandle p, gfx::Texture* texture) = 0;
  virtual HRESULT SetVectorArray(EffectHandle p, const Vector4* values, std::uint32_t count) = 0;
  virtual HRESULT SetMatrixArray(EffectHandle p, const Matrix* values, std::uint32_t count) = 0;
  // Raw values, tightly packed as declared (a float2[16] takes 128 bytes); at
  // most the parameter's size is taken.
  virtual HRESULT SetValue(EffectHandle p, const void* data, std::uint32_t bytes) = 0;

  virtual HRESULT GetInt(EffectHandle p, int* value) = 0;
  // Packed values as SetValue takes them.
  virtual HRESULT GetValue(EffectHandle p, void* data, std::uint32_t bytes) = 0;

  // Nothing to do here: the effect keeps no device-dependent state of its own
  // beyond what survives a reset.
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;

 protected:
  ~Effect() override = default;
};

// Makes an effect from effect-file bytes (see effect_format.h). S_OK with *out;
// E_FAIL for unreadable text or a stage that does not compile or link, with the
// reason in *errors when given; D3DERR_INVALIDCALL for a null device, data or out.
HRESULT CreateEffect(gfx::Device* device, const void* data, std::uint32_t size, Effect** out,
                     std::string* errors);

}  // namespace d3dx

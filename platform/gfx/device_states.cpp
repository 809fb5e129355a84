// The device: setting and reading back states and bindings (the state shadow).
#include <cstring>

#include "platform/gfx/device.h"
#include "platform/gfx/device_state.h"
#include "platform/gfx/vertex_declaration.h"

namespace gfx {

// Checks the index but not the value, and makes no GL call. The stored word takes effect when a
// later call reads the shadow, as Clear does with kScissorTestEnable.
Result Device::SetRenderState(uint32_t state, uint32_t value) {
  if (state >= rs::kCount) return Result::InvalidCall;
  m_state->renderStates[state] = value;
  return Result::Ok;
}

Result Device::GetRenderState(uint32_t state, uint32_t* value) const {
  if (state >= rs::kCount || !value) return Result::InvalidCall;
  *value = m_state->renderStates[state];
  return Result::Ok;
}

Result Device::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
  if (stage >= kMaxTextureStages || type >= tss::kCount) return Result::InvalidCall;
  m_state->stageStates[stage][type] = value;
  return Result::Ok;
}

Result Device::GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) const {
  if (stage >= kMaxTextureStages || type >= tss::kCount || !value) return Result::InvalidCall;
  *value = m_state->stageStates[stage][type];
  return Result::Ok;
}

// Besides storing the value, keeps the record of which GL sampler objects are out of date.
Result Device::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) {
  if (sampler >= kMaxSamplers || type >= ss::kCount) return Result::InvalidCall;
  uint32_t& state = m_state->samplerStates[sampler][type];
  // The comparison has to come before the store, because state refers to the slot itself. A real
  // change on sampler 3 sets bit 0x8; writing the same value again leaves the mask as it was, so a
  // bit that is already set stays set.
  if (state != value) m_state->dirtySamplers |= 1u << sampler;
  state = value;
  return Result::Ok;
}

Result Device::GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) const {
  if (sampler >= kMaxSamplers || type >= ss::kCount || !value) return Result::InvalidCall;
  *value = m_state->samplerStates[sampler][type];
  return Result::Ok;
}

// The index runs up to kMaxSamplers, not kMaxTextureStages as for the stage states. A null texture
// is accepted and leaves the slot empty.
Result Device::SetTexture(uint32_t stage, Texture* texture) {
  if (stage >= kMaxSamplers) return Result::InvalidCall;
  m_state->textures[stage] = Ref<Texture>(texture);
  return Result::Ok;
}

Result Device::GetTexture(uint32_t stage, Texture** out) {
  if (stage >= kMaxSamplers || !out) return Result::InvalidCall;
  *out = m_state->textures[stage].Get();
  // The caller receives a reference of its own and has to release it. An empty slot gives null
  // with Ok, whereas GetRenderTarget answers NotAvailable.
  if (*out) (*out)->AddRef();
  return Result::Ok;
}

Result Device::SetTransform(uint32_t slot, const d3dx::Matrix* matrix) {
  // Null is passed on rather than dereferenced, so the check in SetTransformFloats refuses it.
  return SetTransformFloats(slot, matrix ? &matrix->m[0][0] : nullptr);
}

Result Device::GetTransform(uint32_t slot, d3dx::Matrix* out) const {
  return GetTransformFloats(slot, out ? &out->m[0][0] : nullptr);
}

// Copies 16 floats in the order they lie in memory, without transposing, so GetTransformFloats
// returns the same bits. The caller's array is not needed after the call.
Result Device::SetTransformFloats(uint32_t slot, const float* m16) {
  if (slot >= kTransformSlots || !m16) return Result::InvalidCall;
  std::memcpy(m_state->transforms[slot].data(), m16, sizeof(float) * 16);
  return Result::Ok;
}

Result Device::GetTransformFloats(uint32_t slot, float* m16) const {
  if (slot >= kTransformSlots || !m16) return Result::InvalidCall;
  std::memcpy(m16, m_state->transforms[slot].data(), sizeof(float) * 16);
  return Result::Ok;
}

// Stores a copy and leaves the on/off flag alone; LightEnable keeps that separately, so a light
// can be switched off and on again without being described anew.
Result Device::SetLight(uint32_t index, const Light* light) {
  if (index >= kMaxLights || !light) return Result::InvalidCall;
  m_state->lights[index] = *light;
  return Result::Ok;
}

Result Device::GetLight(uint32_t index, Light* out) const {
  if (index >= kMaxLights || !out) return Result::InvalidCall;
  *out = m_state->lights[index];
  return Result::Ok;
}

Result Device::LightEnable(uint32_t index, bool enable) {
  if (index >= kMaxLights) return Result::InvalidCall;
  m_state->lightEnabled[index] = enable;
  return Result::Ok;
}

Result Device::GetLightEnable(uint32_t index, bool* out) const {
  if (index >= kMaxLights || !out) return Result::InvalidCall;
  *out = m_state->lightEnabled[index];
  return Result::Ok;
}

Result Device::SetMaterial(const Material* material) {
  if (!material) return Result::InvalidCall;
  m_state->material = *material;
  return Result::Ok;
}

Result Device::GetMaterial(Material* out) const {
  if (!out) return Result::InvalidCall;
  *out = m_state->material;
  return Result::Ok;
}

Result Device::SetFVF(uint32_t fvf) {
  std::vector<VertexElement> elements;
  uint32_t stride = 0;
  // Decoding goes into locals first, so a code that is refused leaves the previous layout
  // complete. The code, element list and stride below describe one layout and must change
  // together.
  if (!ElementsFromFvf(fvf, elements, &stride)) return Result::InvalidCall;
  m_state->fvf = fvf;
  m_state->fvfElements = std::move(elements);
  m_state->fvfStride = stride;
  return Result::Ok;
}

Result Device::GetFVF(uint32_t* out) const {
  if (!out) return Result::InvalidCall;
  *out = m_state->fvf;
  return Result::Ok;
}

Result Device::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) {
  if (stream >= kMaxStreams) return Result::InvalidCall;
  // Offset and stride are stored unchecked, even with a null buffer, and GetStreamSource hands
  // them back as they were given.
  m_state->streams[stream] = StreamBinding{Ref<VertexBuffer>(buffer), offset, stride};
  return Result::Ok;
}

Result Device::GetStreamSource(uint32_t stream, VertexBuffer** out, uint32_t* offset, uint32_t* stride) {
  // All three outputs are required; with one missing, nothing is written and no reference is
  // taken.
  if (stream >= kMaxStreams || !out || !offset || !stride) return Result::InvalidCall;
  const StreamBinding& b = m_state->streams[stream];
  *out = b.buffer.Get();
  if (*out) (*out)->AddRef();
  *offset = b.offset;
  *stride = b.stride;
  return Result::Ok;
}

Result Device::SetIndices(IndexBuffer* buffer) {
  m_state->indices = Ref<IndexBuffer>(buffer);
  return Result::Ok;
}

Result Device::GetIndices(IndexBuffer** out) {
  if (!out) return Result::InvalidCall;
  *out = m_state->indices.Get();
  if (*out) (*out)->AddRef();
  return Result::Ok;
}

Result Device::SetVertexShader(Shader* shader) {
  // A pixel shader is refused here, and SetPixelShader refuses a vertex shader. Null passes both
  // checks and clears the binding.
  if (shader && !shader->IsVertex()) return Result::InvalidCall;
  m_state->vertexShader = Ref<Shader>(shader);
  return Result::Ok;
}

Result Device::GetVertexShader(Shader** out) {
  if (!out) return Result::InvalidCall;
  *out = m_state->vertexShader.Get();
  if (*out) (*out)->AddRef();
  return Result::Ok;
}

Result Device::SetPixelShader(Shader* shader) {
  if (shader && shader->IsVertex()) return Result::InvalidCall;
  m_state->pixelShader = Ref<Shader>(shader);
  return Result::Ok;
}

Result Device::GetPixelShader(Shader** out) {
  if (!out) return Result::InvalidCall;
  *out = m_state->pixelShader.Get();
  if (*out) (*out)->AddRef();
  return Result::Ok;
}

}  // namespace gfx

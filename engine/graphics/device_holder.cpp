/*
 * Routes state, texture and copy calls to the device pointer last stored in one static shared by
 * the whole process. Each forwarding call tests that pointer afresh, so a call made while it is
 * null is dropped, not kept for a later device. Callers that need the state must therefore set it
 * again once a device is stored.
 */
#include "engine/graphics/device_holder.h"

gfx::Device* CD3DDeviceHolder::s_device = nullptr;

// Takes no reference, so the pointer must be cleared or replaced before the device goes away; the
// null tests below can't detect a stale one.
void CD3DDeviceHolder::SetDevice(gfx::Device* device) { s_device = device; }

gfx::Device* CD3DDeviceHolder::GetDevice() { return s_device; }

gfx::Result CD3DDeviceHolder::SetRenderState(uint32_t state, uint32_t value) {
  return s_device ? s_device->SetRenderState(state, value) : gfx::Result::InvalidCall;
}

gfx::Result CD3DDeviceHolder::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
  return s_device ? s_device->SetTextureStageState(stage, type, value) : gfx::Result::InvalidCall;
}

gfx::Result CD3DDeviceHolder::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) {
  return s_device ? s_device->SetSamplerState(sampler, type, value) : gfx::Result::InvalidCall;
}

gfx::Result CD3DDeviceHolder::SetTexture(uint32_t stage, gfx::Texture* texture) {
  return s_device ? s_device->SetTexture(stage, texture) : gfx::Result::InvalidCall;
}

gfx::Result CD3DDeviceHolder::SetFVF(uint32_t fvf) {
  return s_device ? s_device->SetFVF(fvf) : gfx::Result::InvalidCall;
}

gfx::Result CD3DDeviceHolder::StretchRect(gfx::Surface* source, const gfx::Rect* sourceRect, gfx::Surface* dest,
                                          const gfx::Rect* destRect, uint32_t filter) {
  return s_device ? s_device->StretchRect(source, sourceRect, dest, destRect, filter) : gfx::Result::InvalidCall;
}

// Without a device the output is left unwritten, here and in the two getters below.
gfx::Result CD3DDeviceHolder::GetFVF(uint32_t* fvf) {
  return s_device ? s_device->GetFVF(fvf) : gfx::Result::InvalidCall;
}

gfx::Result CD3DDeviceHolder::GetRenderState(uint32_t state, uint32_t* value) {
  return s_device ? s_device->GetRenderState(state, value) : gfx::Result::InvalidCall;
}

gfx::Result CD3DDeviceHolder::GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) {
  return s_device ? s_device->GetTextureStageState(stage, type, value) : gfx::Result::InvalidCall;
}

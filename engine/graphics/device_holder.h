#pragma once
// The engine's handle on the rendering device: one static holder through which
// the state calls of every drawing module go. Its members forward to the device
// unchanged and return what the device returns; there is no state cache. Without a
// device they do nothing and return gfx::Result::InvalidCall.
#include <cstdint>

#include "platform/gfx/device.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"

class CD3DDeviceHolder {
 public:
  // Sets the device (InitDirect3D, right after creating it; null at shutdown). The
  // holder does not own a reference.
  static void SetDevice(gfx::Device* device);
  // The device, or null before start-up.
  static gfx::Device* GetDevice();

  static gfx::Result SetRenderState(uint32_t state, uint32_t value);
  static gfx::Result SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
  static gfx::Result SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value);
  static gfx::Result SetTexture(uint32_t stage, gfx::Texture* texture);
  static gfx::Result SetFVF(uint32_t fvf);
  static gfx::Result StretchRect(gfx::Surface* source, const gfx::Rect* sourceRect, gfx::Surface* dest,
                                 const gfx::Rect* destRect, uint32_t filter);
  static gfx::Result GetFVF(uint32_t* fvf);
  static gfx::Result GetRenderState(uint32_t state, uint32_t* value);
  static gfx::Result GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value);

 private:
  static gfx::Device* s_device;
};

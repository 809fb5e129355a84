/*
 * Creates and frees a render target's texture and surface as a pair; Create drops the old pair
 * even when it then fails.
 */
#include "engine/graphics/render_texture.h"

#include "engine/graphics/texture_table.h"

void RenderTexture::Release() {
  ReleaseAndClear(surface);
  ReleaseAndClear(texture);
}

bool RenderTexture::Create(uint32_t width, uint32_t height, uint32_t format) {
  Release();
  return gfx::Succeeded(CreateRenderTexture(width, height, format, gfx::usage::kRenderTarget, &texture, &surface));
}

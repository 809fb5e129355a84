#include "platform/gfx/format.h"

#include "platform/gfx/types.h"

namespace gfx {
namespace {

// A8R8G8B8 is 0xAARRGGBB in a little-endian word, so its bytes are B, G, R, A:
// GL's BGRA order. A16B16G16R16F names its channels from the top, so memory holds
// R, G, B, A halves: GL's RGBA order.
const FormatInfo kFormats[] = {
    {fmt::kA8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, false},
    {fmt::kX8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, true},
    {fmt::kA16B16G16R16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, false, false},
    {fmt::kG16R16F, GL_RG16F, GL_RG, GL_HALF_FLOAT, 4, false, false},
    {fmt::kR32F, GL_R32F, GL_RED, GL_FLOAT, 4, false, false},
    {fmt::kA32B32G32R32F, GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, false, false},
    {fmt::kD16, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2, true, false},
    {fmt::kD24X8, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 4, true, false},
    {fmt::kD24S8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, true, false},
    {fmt::kD32, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 4, true, false},
};

}  // namespace

const FormatInfo* FindFormat(uint32_t format) {
  for (const FormatInfo& f : kFormats)
    if (f.format == format) return &f;
  return nullptr;
}

bool IsDepthFormat(uint32_t format) {
  const FormatInfo* f = FindFormat(format);
  return f && f->depth;
}

GLenum DepthAttachmentFor(uint32_t format) {
  return format == fmt::kD24S8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
}

}  // namespace gfx

#pragma once
// How each pixel format is stored in OpenGL and laid out for the CPU.
#include <epoxy/gl.h>

#include <cstdint>

namespace gfx {

struct FormatInfo {
  uint32_t format = 0;
  GLenum internalFormat = 0;  // storage in GL
  GLenum cpuFormat = 0;       // layout of locked bytes / read-backs
  GLenum cpuType = 0;
  uint32_t bytesPerPixel = 0;
  bool depth = false;
  bool opaque = false;  // X formats: alpha reads as 1
};

// The entry for a format, or nullptr for one the device does not support.
const FormatInfo* FindFormat(uint32_t format);

// True for the formats a depth-stencil surface may have.
bool IsDepthFormat(uint32_t format);

// The framebuffer attachment point of a depth format (depth, or depth and stencil).
GLenum DepthAttachmentFor(uint32_t format);

}  // namespace gfx

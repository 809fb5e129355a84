/*
 * Moves a surface's pixels between GL or system memory and a tightly packed CPU buffer. Reading
 * picks a route by what backs the surface: a plain copy for system memory, a resolve and
 * framebuffer read for multisampled colour, a direct texture read for colour textures, and a
 * framebuffer read for the rest. Writing goes only to textures. Both directions take the pixel
 * layout from the format table, and no row is flipped on the way.
 */
#include "platform/gfx/surface_io.h"

#include <cstring>

#include "platform/gfx/format.h"

namespace gfx {
namespace {

// Reads rows from a single-sampled attachment through a throw-away framebuffer.
void ReadThroughFramebuffer(GLenum attachment, GLuint renderbuffer, GLuint texture, GLint level, const FormatInfo& f,
                            uint32_t w, uint32_t h, std::vector<uint8_t>& out) {
  GLuint fbo = 0;
  glCreateFramebuffers(1, &fbo);
  if (renderbuffer)
    glNamedFramebufferRenderbuffer(fbo, attachment, GL_RENDERBUFFER, renderbuffer);
  else
    glNamedFramebufferTexture(fbo, attachment, texture, level);
  // A depth read takes its data from the depth attachment and ignores the read buffer, so only
  // colour selects one.
  if (attachment == GL_COLOR_ATTACHMENT0) glNamedFramebufferReadBuffer(fbo, GL_COLOR_ATTACHMENT0);
  // glReadnPixels reads from whatever is bound for reading, so the caller's binding is saved and
  // put back. The draw binding is not touched.
  GLint previous = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glReadnPixels(0, 0, w, h, f.cpuFormat, f.cpuType, static_cast<GLsizei>(out.size()), out.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, previous);
  glDeleteFramebuffers(1, &fbo);
}

// The alpha byte of every 4-byte pixel to 0xFF, a word at a time (the
// compiler vectorises the word loop, not a byte loop of stride 4).
void SetAlphaOpaque(std::vector<uint8_t>& pixels) {
  // On a little-endian machine the word's top byte is the pixel's fourth byte: bytes 10 20 30 00
  // load as 0x00302010, become 0xFF302010 and are stored as 10 20 30 FF.
  uint8_t* p = pixels.data();
  const size_t words = pixels.size() / 4;
  for (size_t i = 0; i < words; ++i) {
    uint32_t w;
    std::memcpy(&w, p + i * 4, 4);
    w |= 0xFF000000u;
    std::memcpy(p + i * 4, &w, 4);
  }
}

}  // namespace

bool ReadSurfacePixels(const Surface& surface, std::vector<uint8_t>& out) {
  const FormatInfo* f = FindFormat(surface.Desc().format);
  if (!f) return false;
  const uint32_t w = surface.Width(), h = surface.Height();
  out.resize(static_cast<size_t>(f->bytesPerPixel) * w * h);
  if (surface.IsSystemMemory()) {
    out = surface.CpuPixels();
    return true;
  }
  const GLenum attachment = f->depth ? GL_DEPTH_ATTACHMENT : GL_COLOR_ATTACHMENT0;
  if (surface.IsMultisampled()) {
    if (f->depth) return false;  // depth samples cannot be resolved to one value
    GLuint resolved = 0, src = 0, dst = 0;
    // GL cannot read pixels straight from a multisampled framebuffer, so the samples are first
    // blitted into a temporary single-sampled renderbuffer of the same size and format.
    glCreateRenderbuffers(1, &resolved);
    glNamedRenderbufferStorage(resolved, f->internalFormat, w, h);
    glCreateFramebuffers(1, &src);
    glCreateFramebuffers(1, &dst);
    glNamedFramebufferRenderbuffer(src, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.GlRenderbuffer());
    glNamedFramebufferRenderbuffer(dst, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved);
    glNamedFramebufferReadBuffer(src, GL_COLOR_ATTACHMENT0);
    glNamedFramebufferDrawBuffer(dst, GL_COLOR_ATTACHMENT0);
    // The scissor test also clips blits; left on, it would leave pixels outside the scissor box
    // unresolved.
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBlitNamedFramebuffer(src, dst, 0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    ReadThroughFramebuffer(attachment, resolved, 0, 0, *f, w, h, out);
    glDeleteFramebuffers(1, &src);
    glDeleteFramebuffers(1, &dst);
    glDeleteRenderbuffers(1, &resolved);
  } else if (surface.GlTexture() && !f->depth) {
    glGetTextureImage(surface.GlTexture(), surface.GlLevel(), f->cpuFormat, f->cpuType,
                      static_cast<GLsizei>(out.size()), out.data());
  } else {
    ReadThroughFramebuffer(attachment, surface.GlRenderbuffer(), surface.GlTexture(), surface.GlLevel(), *f, w, h, out);
  }
  if (f->opaque) SetAlphaOpaque(out);
  return true;
}

// The region's right and bottom are exclusive: left 8, right 24 uploads 16 columns. Does nothing
// when the format is unknown or the surface has no texture.
void WriteSurfacePixels(const Surface& surface, const Rect& region, const void* pixels, uint32_t rowLength) {
  const FormatInfo* f = FindFormat(surface.Desc().format);
  if (!f || !surface.GlTexture()) return;
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowLength));
  glTextureSubImage2D(surface.GlTexture(), surface.GlLevel(), region.left, region.top, region.right - region.left,
                      region.bottom - region.top, f->cpuFormat, f->cpuType, pixels);
  // Unpack state is global to the context; 0 restores rows as wide as the upload, which other
  // uploads may count on.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

}  // namespace gfx

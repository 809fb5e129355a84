/*
 * Creates surfaces over system memory, a GL texture or a renderbuffer, and lends their pixels to
 * the CPU. LockRect hands out a pointer into m_cpu, which for a GPU surface is first filled from
 * GL unless the lock discards; UnlockRect sends the locked rectangle back unless the lock was
 * read-only. One lock can be open at a time, and the rectangle and mode kept by LockRect steer the
 * matching UnlockRect.
 */
#include "platform/gfx/surface.h"

#include <algorithm>

#include "platform/gfx/format.h"
#include "platform/gfx/surface_io.h"

namespace gfx {
namespace {

// Samples per pixel of a multisample type (type 1, "non-maskable", means the driver's choice: 4).
GLsizei SampleCount(uint32_t type) { return type == msaa::kNonMaskable ? 4 : static_cast<GLsizei>(type); }

bool ClearGlErrors() {
  bool failed = false;
  while (GLenum e = glGetError()) failed |= (e != GL_NO_ERROR);
  return failed;
}

}  // namespace

Surface::Surface(Device* device, const SurfaceDesc& desc, uint64_t videoBytes)
    : Resource(device, desc.pool, videoBytes), m_desc(desc) {}

Surface::~Surface() {
  // A level borrows its owner's texture and must not delete it.
  if (m_ownsGl) {
    if (m_texture) glDeleteTextures(1, &m_texture);
    if (m_renderbuffer) glDeleteRenderbuffers(1, &m_renderbuffer);
  }
}

bool Surface::IsDepth() const { return IsDepthFormat(m_desc.format); }

uint32_t Surface::Pitch() const {
  const FormatInfo* f = FindFormat(m_desc.format);
  return f ? f->bytesPerPixel * m_desc.width : 0;
}

Surface* Surface::CreateStandalone(Device* device, const SurfaceDesc& desc, uint64_t videoBytes) {
  const FormatInfo* f = FindFormat(desc.format);
  if (!f || desc.width == 0 || desc.height == 0) return nullptr;
  Surface* s = new Surface(device, desc, videoBytes);
  // Drops errors left by earlier GL calls, so that the check at the end speaks of this surface's
  // storage alone.
  ClearGlErrors();
  if (s->IsSystemMemory()) {
    s->m_cpu.assign(static_cast<size_t>(f->bytesPerPixel) * desc.width * desc.height, 0);
    s->m_valid = true;
    return s;
  }
  s->m_ownsGl = true;
  if (f->depth || desc.multiSampleType != msaa::kNone) {
    glCreateRenderbuffers(1, &s->m_renderbuffer);
    glNamedRenderbufferStorageMultisample(s->m_renderbuffer, desc.multiSampleType == msaa::kNone ? 0 : SampleCount(desc.multiSampleType),
                                          f->internalFormat, desc.width, desc.height);
  } else {
    glCreateTextures(GL_TEXTURE_2D, 1, &s->m_texture);
    glTextureStorage2D(s->m_texture, 1, f->internalFormat, desc.width, desc.height);
    // Sampling gives alpha 1 whatever the storage holds there.
    if (f->opaque) glTextureParameteri(s->m_texture, GL_TEXTURE_SWIZZLE_A, GL_ONE);
  }
  // A GL failure still returns an object, so callers have to ask Valid().
  s->m_valid = !ClearGlErrors();
  return s;
}

Surface* Surface::CreateLevel(Device* device, Resource* owner, const SurfaceDesc& desc, GLuint texture, GLint level) {
  // Made without a device, so the level is not tracked by itself; GetDevice goes through the
  // owner.
  Surface* s = new Surface(nullptr, desc, 0);
  s->m_texture = texture;
  s->m_level = level;
  s->m_valid = true;
  s->SetOwner(owner);
  return s;
}

Result Surface::GetDesc(SurfaceDesc* desc) const {
  if (!desc) return Result::InvalidCall;
  *desc = m_desc;
  return Result::Ok;
}

Result Surface::LockRect(LockedRect* out, const Rect* rect, uint32_t flags) {
  if (!out || m_locked || IsMultisampled() || IsDepth()) return Result::InvalidCall;
  const FormatInfo* f = FindFormat(m_desc.format);
  Rect r = rect ? *rect : Rect{0, 0, static_cast<int32_t>(m_desc.width), static_cast<int32_t>(m_desc.height)};
  // Right and bottom are exclusive, so they may equal the size; empty rectangles are refused.
  if (r.left < 0 || r.top < 0 || r.right > static_cast<int32_t>(m_desc.width) ||
      r.bottom > static_cast<int32_t>(m_desc.height) || r.left >= r.right || r.top >= r.bottom)
    return Result::InvalidCall;
  if (!IsSystemMemory()) {
    // The CPU copy of a GPU surface lives only as long as needed to carry a lock.
    if (!(flags & lock::kDiscard)) {
      // Reads before m_locked is set, so a failure leaves the surface unlocked.
      if (!ReadSurfacePixels(*this, m_cpu)) return Result::Fail;
    } else {
      m_cpu.resize(static_cast<size_t>(Pitch()) * m_desc.height);
    }
  }
  m_locked = true;
  m_lockReadOnly = (flags & lock::kReadOnly) != 0;
  m_lockRect = r;
  out->pitch = static_cast<int32_t>(Pitch());
  // At 4 bytes per pixel and width 100 the pitch is 400, so left 10, top 2 starts at byte 2 * 400
  // + 10 * 4 = 840.
  out->bits = m_cpu.data() + static_cast<size_t>(r.top) * Pitch() + static_cast<size_t>(r.left) * f->bytesPerPixel;
  return Result::Ok;
}

Result Surface::UnlockRect() {
  if (!m_locked) return Result::InvalidCall;
  m_locked = false;
  if (!m_lockReadOnly) MarkChanged();
  if (IsSystemMemory()) return Result::Ok;
  if (!m_lockReadOnly) {
    const FormatInfo* f = FindFormat(m_desc.format);
    const uint8_t* first = m_cpu.data() + static_cast<size_t>(m_lockRect.top) * Pitch() +
                           static_cast<size_t>(m_lockRect.left) * f->bytesPerPixel;
    // Rows in m_cpu lie a full surface width apart, however narrow the locked rectangle is.
    WriteSurfacePixels(*this, m_lockRect, first, m_desc.width);
  }
  // Swapping with an empty vector frees the memory, which clear() would keep; dynamic surfaces
  // hold on to theirs for the next lock.
  if (!(m_desc.usage & usage::kDynamic)) std::vector<uint8_t>().swap(m_cpu);
  return Result::Ok;
}

}  // namespace gfx

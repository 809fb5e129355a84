/*
 * Creates sampled textures with a surface per mip level, and lets other threads replace level 0.
 * Locks and descriptions are forwarded to the level's surface. New pixels are first copied into a
 * staging buffer under a mutex, and the device's thread later uploads them, with an atomic flag
 * telling it whether there is anything to do.
 */
#include "platform/gfx/texture.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/format.h"
#include "platform/gfx/surface_io.h"

namespace gfx {

Texture::~Texture() {
  for (Surface* s : m_levels) {
    s->AttachTo(nullptr);
    s->Release();
  }
  if (m_texture) glDeleteTextures(1, &m_texture);
}

Texture* Texture::Create(Device* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t use,
                         uint32_t format, uint32_t memPool, uint64_t videoBytes) {
  const FormatInfo* f = FindFormat(format);
  if (!f || f->depth || width == 0 || height == 0) return nullptr;
  // Counts halvings of the larger side down to 1: for 256 x 64, 256 >> 8 is 1 and 256 >> 9 is 0,
  // giving 9 levels. A request for 0 or for more than that gets the full chain.
  uint32_t full = 1;
  while ((std::max(width, height) >> full) > 0) ++full;
  if (levels == 0 || levels > full) levels = full;

  // Drops errors left by earlier GL calls, so that the check after the storage calls sees only
  // their own.
  while (glGetError() != GL_NO_ERROR) {
  }
  Texture* t = new Texture(device, memPool, videoBytes);
  glCreateTextures(GL_TEXTURE_2D, 1, &t->m_texture);
  glTextureStorage2D(t->m_texture, static_cast<GLsizei>(levels), f->internalFormat, width, height);
  glTextureParameteri(t->m_texture, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
  // Sampling returns alpha 1 whatever the stored alpha byte holds.
  if (f->opaque) glTextureParameteri(t->m_texture, GL_TEXTURE_SWIZZLE_A, GL_ONE);
  bool failed = false;
  while (GLenum e = glGetError()) failed |= (e != GL_NO_ERROR);
  for (uint32_t i = 0; i < levels; ++i) {
    SurfaceDesc d;
    d.format = format;
    d.usage = use;
    d.pool = memPool;
    // The shorter side reaches 1 first and stays there: level 7 of 256 x 64 is 2 x 1.
    d.width = std::max(1u, width >> i);
    d.height = std::max(1u, height >> i);
    t->m_levels.push_back(Surface::CreateLevel(device, t, d, t->m_texture, static_cast<GLint>(i)));
  }
  if (failed) {
    t->Release();
    return nullptr;
  }
  return t;
}

Result Texture::GetSurfaceLevel(uint32_t level, Surface** out) {
  if (!out || level >= m_levels.size()) return Result::InvalidCall;
  *out = m_levels[level];
  AddRef();
  return Result::Ok;
}

Result Texture::GetLevelDesc(uint32_t level, SurfaceDesc* desc) const {
  if (!desc || level >= m_levels.size()) return Result::InvalidCall;
  *desc = m_levels[level]->Desc();
  return Result::Ok;
}

Result Texture::LockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) {
  if (level >= m_levels.size()) return Result::InvalidCall;
  return m_levels[level]->LockRect(out, rect, flags);
}

Result Texture::UnlockRect(uint32_t level) {
  if (level >= m_levels.size()) return Result::InvalidCall;
  return m_levels[level]->UnlockRect();
}

bool Texture::StageLevel0(const void* pixels, uint32_t pitch) {
  const FormatInfo* f = FindFormat(Desc().format);
  if (!f || !pixels) return false;
  const size_t row = static_cast<size_t>(Width()) * f->bytesPerPixel;
  if (pitch < row) return false;
  std::lock_guard<std::mutex> hold(m_stagedLock);
  m_staged.resize(row * Height());
  const auto* from = static_cast<const uint8_t*>(pixels);
  // Drops the source padding: with 400-byte rows and a pitch of 512, 112 bytes are skipped after
  // each row.
  for (uint32_t y = 0; y < Height(); ++y) std::memcpy(m_staged.data() + y * row, from + y * pitch, row);
  m_hasStaged.store(true, std::memory_order_release);
  return true;
}

void Texture::ApplyStagedPixels() {
  // Keeps the usual case, with nothing staged, free of the mutex.
  if (!m_hasStaged.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> hold(m_stagedLock);
  // Cleared while the lock is held, so a thread waiting to stage sets it again afterwards and its
  // pixels go up on the next call. The lock also keeps m_staged unchanged during the upload.
  m_hasStaged.store(false, std::memory_order_relaxed);
  const Rect whole{0, 0, static_cast<int32_t>(Width()), static_cast<int32_t>(Height())};
  WriteSurfacePixels(*m_levels[0], whole, m_staged.data(), Width());
}

}  // namespace gfx

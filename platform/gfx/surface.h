#pragma once
// A two-dimensional image the device can render into, copy between or lock:
// a level of a texture, a swap chain's back buffer, a stand-alone (possibly
// multisampled) render target, a depth surface, or a plain system-memory surface.
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/resource.h"
#include "platform/gfx/types.h"

namespace gfx {

class Surface : public Resource {
 public:
  // Fills desc with the surface's format, usage, pool, samples and size.
  Result GetDesc(SurfaceDesc* desc) const;
  // Gives CPU access to rect (whole surface when null). Multisampled and depth
  // surfaces cannot be locked. kDiscard skips reading the old contents back.
  Result LockRect(LockedRect* out, const Rect* rect, uint32_t flags);
  // Ends a lock; what was written reaches the GPU copy.
  Result UnlockRect();

  const SurfaceDesc& Desc() const { return m_desc; }
  uint32_t Width() const { return m_desc.width; }
  uint32_t Height() const { return m_desc.height; }
  bool IsMultisampled() const { return m_desc.multiSampleType != msaa::kNone; }
  bool IsDepth() const;
  bool IsSystemMemory() const { return m_desc.pool == pool::kSystemMem || m_desc.pool == pool::kScratch; }

  // GL storage: a texture level, or a renderbuffer (multisampled and depth surfaces).
  GLuint GlTexture() const { return m_texture; }
  GLint GlLevel() const { return m_level; }
  GLuint GlRenderbuffer() const { return m_renderbuffer; }
  // CPU copy of a system-memory surface (top row first, pitch = width * bytes per pixel).
  std::vector<uint8_t>& CpuPixels() { return m_cpu; }
  const std::vector<uint8_t>& CpuPixels() const { return m_cpu; }
  uint32_t Pitch() const;

  // Makes the GL storage. Used by the device and by textures.
  static Surface* CreateStandalone(Device* device, const SurfaceDesc& desc, uint64_t videoBytes);
  static Surface* CreateLevel(Device* device, Resource* owner, const SurfaceDesc& desc, GLuint texture, GLint level);
  // Lets a swap chain or texture own this part.
  void AttachTo(Resource* owner) { SetOwner(owner); }
  // Counts the changes of the surface's pixels (draws, clears, fills, copies
  // and locks that write into it), so that a picture read back from it can
  // tell whether it is still the surface's.
  void MarkChanged() { ++m_version; }
  uint64_t ContentVersion() const { return m_version; }
  bool Valid() const { return m_valid; }

 private:
  Surface(Device* device, const SurfaceDesc& desc, uint64_t videoBytes);
  ~Surface() override;

  SurfaceDesc m_desc;
  GLuint m_texture = 0;
  GLint m_level = 0;
  GLuint m_renderbuffer = 0;
  bool m_ownsGl = false;
  bool m_valid = false;
  std::vector<uint8_t> m_cpu;
  bool m_locked = false;
  bool m_lockReadOnly = false;
  uint64_t m_version = 0;
  Rect m_lockRect;
};

}  // namespace gfx

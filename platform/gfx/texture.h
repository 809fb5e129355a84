#pragma once
// A sampled image with one or more levels, each reachable as a Surface.
#include <epoxy/gl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gfx/resource.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/types.h"

namespace gfx {

class Texture : public Resource {
 public:
  // Number of levels (1 .. the full chain).
  uint32_t GetLevelCount() const { return static_cast<uint32_t>(m_levels.size()); }
  // Gives level's surface with a reference the caller releases.
  Result GetSurfaceLevel(uint32_t level, Surface** out);
  // Describes a level (its size halves per level, never below 1).
  Result GetLevelDesc(uint32_t level, SurfaceDesc* desc) const;
  // Locks a rectangle of a level; see Surface::LockRect.
  Result LockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags);
  Result UnlockRect(uint32_t level);

  // Hands in a whole new level 0 from any thread: rows of pitch bytes in the
  // level's format, top row first. The device uploads the newest pixels handed
  // in the next time it binds the texture for a draw, on its own thread (GL
  // calls belong to that thread). False when pitch is too small.
  bool StageLevel0(const void* pixels, uint32_t pitch);
  // Uploads pixels handed in since the last upload; the device's thread only.
  void ApplyStagedPixels();

  GLuint GlTexture() const { return m_texture; }
  const SurfaceDesc& Desc() const { return m_levels[0]->Desc(); }
  uint32_t Width() const { return Desc().width; }
  uint32_t Height() const { return Desc().height; }

  // Makes the GL storage; nullptr when the format or size is not possible.
  static Texture* Create(Device* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                         uint32_t format, uint32_t pool, uint64_t videoBytes);

 private:
  Texture(Device* device, uint32_t pool, uint64_t videoBytes) : Resource(device, pool, videoBytes) {}
  ~Texture() override;

  GLuint m_texture = 0;
  std::vector<Surface*> m_levels;
  // Level 0 handed in by StageLevel0, packed rows.
  std::mutex m_stagedLock;
  std::vector<uint8_t> m_staged;
  std::atomic<bool> m_hasStaged{false};
};

}  // namespace gfx

#pragma once
// Vertex and index buffers: a CPU copy the caller locks and writes, uploaded to a
// GL buffer on unlock.
#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/gfx/resource.h"
#include "platform/gfx/types.h"

namespace gfx {

class GpuBuffer : public Resource {
 public:
  // Gives write (or read) access to size bytes from offset (size 0 = to the end).
  Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
  // Ends the lock; the written range reaches the GPU.
  Result Unlock();
  uint32_t Length() const { return static_cast<uint32_t>(m_cpu.size()); }
  uint32_t Usage() const { return m_usage; }
  GLuint GlBuffer() const { return m_buffer; }
  const uint8_t* Data() const { return m_cpu.data(); }
  bool Valid() const { return m_buffer != 0; }

 protected:
  GpuBuffer(Device* device, uint32_t length, uint32_t usage, uint32_t pool);
  ~GpuBuffer() override;
  // Called when a lock that may write begins.
  virtual void OnWriteLock() {}

 private:
  std::vector<uint8_t> m_cpu;
  GLuint m_buffer = 0;
  uint32_t m_usage;
  bool m_locked = false;
  bool m_lockReadOnly = false;
  uint32_t m_lockOffset = 0, m_lockSize = 0;
};

class VertexBuffer : public GpuBuffer {
 public:
  uint32_t Fvf() const { return m_fvf; }

 private:
  friend class Device;
  VertexBuffer(Device* device, uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool)
      : GpuBuffer(device, length, usage, pool), m_fvf(fvf) {}
  uint32_t m_fvf;
};

class IndexBuffer : public GpuBuffer {
 public:
  uint32_t Format() const { return m_format; }
  uint32_t IndexSize() const { return m_format == fmt::kIndex32 ? 4 : 2; }
  // The highest of `count` indices from index `start` (the range must lie in
  // the buffer). A mesh draws the same ranges frame after frame, so each
  // range's answer is kept until the buffer is next locked for writing.
  uint32_t HighestIndex(uint32_t start, uint32_t count) const;

 private:
  friend class Device;
  IndexBuffer(Device* device, uint32_t length, uint32_t usage, uint32_t format, uint32_t pool)
      : GpuBuffer(device, length, usage, pool), m_format(format) {}
  void OnWriteLock() override { m_highest.clear(); }
  uint32_t m_format;
  mutable std::unordered_map<uint64_t, uint32_t> m_highest;  // by start << 32 | count
};

}  // namespace gfx

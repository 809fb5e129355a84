/*
 * Keeps buffer contents in CPU memory and copies them to GL when a write lock ends. Lock records
 * the range and hands out a pointer into the CPU copy; Unlock uploads just that range. Reads,
 * including the index scan, use the CPU copy and never wait for the GPU.
 */
#include "platform/gfx/buffers.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/device.h"

namespace gfx {

GpuBuffer::GpuBuffer(Device* device, uint32_t length, uint32_t use, uint32_t memPool)
    : Resource(device, memPool, memPool == pool::kDefault ? length : 0), m_cpu(length, 0), m_usage(use) {
  glCreateBuffers(1, &m_buffer);
  glNamedBufferData(m_buffer, length, nullptr, (use & usage::kDynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  // A constructor cannot return an error, so a zero name makes Valid() false and the device's
  // create call reports it.
  if (glGetError() == GL_OUT_OF_MEMORY) {
    glDeleteBuffers(1, &m_buffer);
    m_buffer = 0;
  }
}

GpuBuffer::~GpuBuffer() {
  if (!m_buffer) return;
  // Cached vertex arrays must go before GL can hand the same buffer name out again.
  if (Device* device = GetDevice()) device->ForgetBufferVertexArrays(m_buffer);
  glDeleteBuffers(1, &m_buffer);
}

Result GpuBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
  if (!data || m_locked || offset > m_cpu.size()) return Result::InvalidCall;
  if (size == 0) size = static_cast<uint32_t>(m_cpu.size()) - offset;
  // Subtracting avoids the wrap that offset + size could suffer.
  if (size > m_cpu.size() - offset) return Result::InvalidCall;
  m_locked = true;
  m_lockReadOnly = (flags & lock::kReadOnly) != 0;
  if (!m_lockReadOnly) OnWriteLock();
  m_lockOffset = offset;
  m_lockSize = size;
  *data = m_cpu.data() + offset;
  return Result::Ok;
}

Result GpuBuffer::Unlock() {
  if (!m_locked) return Result::InvalidCall;
  m_locked = false;
  if (!m_lockReadOnly && m_lockSize > 0) glNamedBufferSubData(m_buffer, m_lockOffset, m_lockSize, m_cpu.data() + m_lockOffset);
  return Result::Ok;
}

uint32_t IndexBuffer::HighestIndex(uint32_t start, uint32_t count) const {
  // Start 6 and count 3 give 0x600000003, so distinct ranges never share a key.
  const uint64_t key = uint64_t{start} << 32 | count;
  if (const auto found = m_highest.find(key); found != m_highest.end()) return found->second;
  uint32_t highest = 0;
  const uint8_t* p = Data() + uint64_t{start} * IndexSize();
  if (IndexSize() == 4) {
    for (uint32_t i = 0; i < count; ++i, p += 4) {
      uint32_t v;
      std::memcpy(&v, p, 4);
      highest = std::max(highest, v);
    }
  } else {
    for (uint32_t i = 0; i < count; ++i, p += 2) {
      uint16_t v;
      std::memcpy(&v, p, 2);
      highest = std::max<uint32_t>(highest, v);
    }
  }
  m_highest.emplace(key, highest);
  return highest;
}

}  // namespace gfx

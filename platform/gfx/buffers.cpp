#include "platform/gfx/buffers.h"

namespace gfx {

GpuBuffer::GpuBuffer(Device* device, uint32_t length, uint32_t use, uint32_t memPool)
    : Resource(device, memPool, memPool == pool::kDefault ? length : 0), m_cpu(length, 0), m_usage(use) {
  glCreateBuffers(1, &m_buffer);
  glNamedBufferData(m_buffer, length, nullptr, (use & usage::kDynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  if (glGetError() == GL_OUT_OF_MEMORY) {
    glDeleteBuffers(1, &m_buffer);
    m_buffer = 0;
  }
}

GpuBuffer::~GpuBuffer() {
  if (m_buffer) glDeleteBuffers(1, &m_buffer);
}

Result GpuBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
  if (!data || m_locked || offset > m_cpu.size()) return Result::InvalidCall;
  if (size == 0) size = static_cast<uint32_t>(m_cpu.size()) - offset;
  if (size > m_cpu.size() - offset) return Result::InvalidCall;
  m_locked = true;
  m_lockReadOnly = (flags & lock::kReadOnly) != 0;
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

}  // namespace gfx

/*
 * Owns one GL uniform buffer whose size Create fixes; Update overwrites bytes from its start and
 * Bind attaches it to a numbered binding point.
 */
#include "platform/gfx/uniform_block.h"

#include <algorithm>
#include <vector>

#include "platform/gfx/egl_context.h"

namespace gfx {

UniformBlock::~UniformBlock() {
  if (m_buffer) glDeleteBuffers(1, &m_buffer);
}

std::unique_ptr<UniformBlock> UniformBlock::Create(Device* device, uint32_t size) {
  if (!device || size == 0 || !EnsureContext()) return nullptr;
  // Stays 0 if the query fails, and the size check is then skipped.
  GLint limit = 0;
  glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &limit);
  if (limit > 0 && size > static_cast<uint32_t>(limit)) return nullptr;
  GLuint buffer = 0;
  glCreateBuffers(1, &buffer);
  if (!buffer) return nullptr;
  const std::vector<uint8_t> zeros(size, 0);
  glNamedBufferData(buffer, size, zeros.data(), GL_DYNAMIC_DRAW);
  return std::unique_ptr<UniformBlock>(new UniformBlock(buffer, size));
}

void UniformBlock::Update(const void* data, uint32_t size) {
  if (!data || size == 0) return;
  // Clamped because GL rejects a write past the buffer's end as a whole, which would leave the old
  // contents.
  glNamedBufferSubData(m_buffer, 0, std::min(size, m_size), data);
}

void UniformBlock::Bind(uint32_t binding) const { glBindBufferBase(GL_UNIFORM_BUFFER, binding, m_buffer); }

}  // namespace gfx

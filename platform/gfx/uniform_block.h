#pragma once
// A block of shader parameters in GPU memory that programmable stages read as
// `layout(std140, binding = N) uniform Name { ... };` (the effects keep all their
// parameter values in one such block). The block stays bound to its binding point
// across draws and program changes until something else is bound there.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>

namespace gfx {

class Device;

class UniformBlock {
 public:
  ~UniformBlock();
  UniformBlock(const UniformBlock&) = delete;
  UniformBlock& operator=(const UniformBlock&) = delete;

  // A block of size bytes (zero-filled) on the device's context; nullptr when
  // the context is missing or size is 0 or above the context's block limit.
  static std::unique_ptr<UniformBlock> Create(Device* device, uint32_t size);

  // Copies size bytes (at most the block's size) to the start of the block.
  void Update(const void* data, uint32_t size);
  // Binds the block to a uniform binding point for the following draws.
  void Bind(uint32_t binding) const;
  uint32_t Size() const { return m_size; }

 private:
  UniformBlock(GLuint buffer, uint32_t size) : m_buffer(buffer), m_size(size) {}
  GLuint m_buffer;
  uint32_t m_size;
};

}  // namespace gfx

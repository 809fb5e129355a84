#pragma once
// A programmable vertex or pixel stage in GLSL (see program_interface.h).
#include <epoxy/gl.h>

#include "platform/gfx/resource.h"

namespace gfx {

// A programmable stage made by Device::CreateVertexShader/CreatePixelShader.
class Shader : public Resource {
 public:
  bool IsVertex() const { return m_vertex; }
  GLuint GlShader() const { return m_shader; }

 private:
  friend class Device;
  // Shaders are not lost with the device: they count as managed.
  Shader(Device* device, bool vertex, GLuint shader) : Resource(device, 1, 0), m_vertex(vertex), m_shader(shader) {}
  ~Shader() override;
  bool m_vertex;
  GLuint m_shader;
};

}  // namespace gfx

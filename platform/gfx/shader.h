#pragma once
// A programmable vertex or pixel stage in GLSL (see program_interface.h).
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>

#include "platform/gfx/resource.h"

namespace gfx {

// A programmable stage made by Device::CreateVertexShader/CreatePixelShader.
class Shader : public Resource {
 public:
  bool IsVertex() const { return m_vertex; }
  GLuint GlShader() const { return m_shader; }
  // A pixel stage followed by the alpha test with comparison func (made on
  // first use); 0 when it does not compile.
  GLuint AlphaTestedShader(uint32_t func);

 private:
  friend class Device;
  // Shaders are not lost with the device: they count as managed.
  Shader(Device* device, bool vertex, GLuint shader, std::string body = {})
      : Resource(device, 1, 0), m_vertex(vertex), m_shader(shader), m_body(std::move(body)) {}
  ~Shader() override;
  bool m_vertex;
  GLuint m_shader;
  std::string m_body;                      // the pixel stage's GLSL body
  std::map<uint32_t, GLuint> m_alphaTested;  // by comparison func
};

}  // namespace gfx

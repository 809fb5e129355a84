/*
 * Repeats recorded draws and clears on tiny objects, so that the driver has compiled a draw's code
 * before the real one comes. For a draw, Prepare frees the previous entry's objects, links the
 * program, builds zeroed buffers, small targets, textures and samplers after the recorded
 * DrawState, and sets the pipeline; Replay then issues the call. Compiled shaders and linked
 * programs are kept across entries, while the other objects last for one entry. Errors are drained
 * at the start and read at the end, so the result speaks for that entry alone. A GL context must
 * be current throughout, destruction included.
 */
#include "platform/gfx/draw_replay.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/program_cache.h"

namespace gfx {
namespace {

// The side of the stand-in targets, and the most a stand-in buffer may take
// (a draw reading further into its buffers is left out).
constexpr GLsizei kTargetSide = 4;
// 64 shifted left by 20 is 67108864 bytes, or 64 MiB. The limit applies to each buffer, not to
// their sum.
constexpr uint64_t kMaxStandInBufferBytes = 64u << 20;
// 2112 bytes added past the last vertex; SetUpVertices explains the two parts.
constexpr uint64_t kAttributeReach = 2048 + 64;

// Recorded floats are kept as uint32_t bit patterns. Copying the bytes restores the value, so
// 0x3F800000 gives 1.0f, where a cast would convert the integer.
float BitsFloat(uint32_t bits) {
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Zero marks an unknown index type, on which SetUpVertices gives up.
uint32_t IndexSize(uint32_t indexType) {
  switch (indexType) {
    case GL_UNSIGNED_BYTE: return 1;
    case GL_UNSIGNED_SHORT: return 2;
    case GL_UNSIGNED_INT: return 4;
    default: return 0;
  }
}

bool HasStencil(uint32_t internalFormat) {
  return internalFormat == GL_DEPTH24_STENCIL8 || internalFormat == GL_DEPTH32F_STENCIL8 ||
         internalFormat == GL_STENCIL_INDEX8;
}

void SetEnabled(GLenum cap, uint32_t on) {
  if (on)
    glEnable(cap);
  else
    glDisable(cap);
}

// Drops the errors that earlier calls left.
void ClearErrors() {
  // A context may hold several error flags and each call returns one, so it is asked until none is
  // left.
  while (glGetError() != GL_NO_ERROR) {
  }
}

}  // namespace

// The fewest vertices that form one primitive. Triangles, strips and fans all come to the default
// of 3.
uint32_t ReplayVertexCount(GLenum mode) {
  switch (mode) {
    case GL_POINTS: return 1;
    case GL_LINES:
    case GL_LINE_STRIP:
    case GL_LINE_LOOP: return 2;
    default: return 3;
  }
}

// A zero in either map stands for something that could not be built, so there is no object to
// delete.
DrawReplayer::~DrawReplayer() {
  ReleaseEntryObjects();
  for (auto& [pair, program] : m_programs)
    if (program) glDeleteProgram(program);
  for (auto& [index, shader] : m_shaders)
    if (shader) glDeleteShader(shader);
}

// Frees what was built for one entry, including an entry that failed halfway. Names are zeroed and
// lists emptied, so a second call finds nothing to delete.
void DrawReplayer::ReleaseEntryObjects() {
  if (m_vao) glDeleteVertexArrays(1, &m_vao);
  if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
  m_vao = m_fbo = 0;
  glDeleteBuffers(static_cast<GLsizei>(m_buffers.size()), m_buffers.data());
  glDeleteTextures(static_cast<GLsizei>(m_textures.size()), m_textures.data());
  glDeleteSamplers(static_cast<GLsizei>(m_samplers.size()), m_samplers.data());
  glDeleteRenderbuffers(static_cast<GLsizei>(m_renderbuffers.size()), m_renderbuffers.data());
  m_buffers.clear();
  m_textures.clear();
  m_samplers.clear();
  m_renderbuffers.clear();
}

// Compiles a recorded shader on first use and answers from the map afterwards. An index outside
// the recording is stored as 0, which makes Program give up. The compile status is not read here,
// so a non-zero name does not prove that the source compiled.
GLuint DrawReplayer::Shader(uint32_t index) {
  auto it = m_shaders.find(index);
  if (it != m_shaders.end()) return it->second;
  GLuint shader = 0;
  if (index < m_draws.shaders.size()) {
    const StartDraws::Shader& s = m_draws.shaders[index];
    shader = glCreateShader(s.vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* text = s.source.c_str();
    const GLint length = static_cast<GLint>(s.source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
  }
  m_shaders.emplace(index, shader);
  return shader;
}

GLuint DrawReplayer::Program(uint32_t vertexShader, uint32_t pixelShader) {
  const auto key = std::make_pair(vertexShader, pixelShader);
  auto it = m_programs.find(key);
  if (it != m_programs.end()) return it->second;
  const GLuint vs = Shader(vertexShader), ps = Shader(pixelShader);
  // A failed pair is stored as 0 as well, so later entries using it fail at once without another
  // link.
  const GLuint program = vs && ps ? LinkStages(vs, ps) : 0;
  m_programs.emplace(key, program);
  return program;
}

// Builds buffers just large enough for one primitive and a vertex array with the recorded layout.
// On false, the objects made so far stay in the member lists and are freed by the next
// ReleaseEntryObjects.
bool DrawReplayer::SetUpVertices(const StartDraws::Entry& entry) {
  const DrawState& s = entry.state;
  // Kept in a member because Replay needs the same count for the draw call.
  m_vertexCount = ReplayVertexCount(entry.mode);
  // The bytes each buffer number must hold.
  std::map<uint32_t, uint64_t> sizes;
  // Past the vertices themselves, room for the furthest an attribute may sit
  // into a vertex (GL allows 2047 bytes) and for its own size.
  for (const DrawState::Binding& b : s.bindings)
    if (b.buffer) {
      uint64_t& size = sizes[b.buffer];
      // Bindings naming the same recorded buffer share one replay buffer, sized for the most
      // demanding of them. Offset 256, stride 32 and 3 vertices need 256 + 96 + 2112 = 2464 bytes.
      size = std::max(size, uint64_t{b.offset} + uint64_t{b.stride} * m_vertexCount + kAttributeReach);
    }
  if (s.indexBuffer) {
    const uint32_t indexSize = IndexSize(entry.indexType);
    if (!indexSize) return false;
    uint64_t& size = sizes[s.indexBuffer];
    // The index buffer may share its number with a vertex buffer, so the larger size is kept.
    // Three 16-bit indices need 6 bytes.
    size = std::max<uint64_t>(size, uint64_t{indexSize} * m_vertexCount);
  }
  std::map<uint32_t, GLuint> buffers;
  for (const auto& [number, size] : sizes) {
    if (size > kMaxStandInBufferBytes) return false;
    GLuint buffer = 0;
    glCreateBuffers(1, &buffer);
    m_buffers.push_back(buffer);
    // Zeros: every index names vertex 0, every attribute reads 0.
    glNamedBufferData(buffer, static_cast<GLsizeiptr>(size), nullptr, GL_STATIC_DRAW);
    const uint8_t zero = 0;
    // Allocating with a null pointer leaves the contents undefined; this clear is what makes them
    // zero, repeating the one byte over the whole buffer.
    glClearNamedBufferData(buffer, GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE, &zero);
    buffers[number] = buffer;
  }
  glCreateVertexArrays(1, &m_vao);
  for (uint32_t i = 0; i < kDrawStateAttributes; ++i) {
    const DrawState::Attribute& a = s.attributes[i];
    if (!a.enabled) continue;
    // An enabled attribute must name a valid binding with a buffer behind it, and its offset must
    // stay below 2048, which is what kAttributeReach allows for.
    if (a.binding >= kDrawStateBindings || a.relativeOffset >= 2048 || !s.bindings[a.binding].buffer) return false;
    // The integer form hands whole numbers to the shader unconverted; the other form turns them
    // into floats, so the two cannot be exchanged.
    if (a.integer)
      glVertexArrayAttribIFormat(m_vao, i, static_cast<GLint>(a.size), a.type, a.relativeOffset);
    else
      glVertexArrayAttribFormat(m_vao, i, static_cast<GLint>(a.size), a.type, a.normalized ? GL_TRUE : GL_FALSE,
                                a.relativeOffset);
    glVertexArrayAttribBinding(m_vao, i, a.binding);
    glEnableVertexArrayAttrib(m_vao, i);
  }
  for (uint32_t i = 0; i < kDrawStateBindings; ++i) {
    const DrawState::Binding& b = s.bindings[i];
    if (!b.buffer) continue;
    // The first loop gave each non-zero buffer number an entry, so this lookup finds a real
    // buffer.
    glVertexArrayVertexBuffer(m_vao, i, buffers[b.buffer], b.offset, static_cast<GLsizei>(b.stride));
    if (b.divisor) glVertexArrayBindingDivisor(m_vao, i, b.divisor);
  }
  // The index buffer belongs to the vertex array, so binding the array brings it along, and the
  // null pointer in Replay's glDrawElements means offset 0 in it.
  if (s.indexBuffer) glVertexArrayElementBuffer(m_vao, buffers[s.indexBuffer]);
  glBindVertexArray(m_vao);
  return true;
}

// Builds a framebuffer of 4 by 4 targets with the recorded formats. Kind 1 makes a texture and
// kind 2 a renderbuffer with the recorded sample count; another kind leaves the point empty. The
// final check returns false for a combination this context does not accept.
bool DrawReplayer::SetUpTargets(const DrawState& s) {
  glCreateFramebuffers(1, &m_fbo);
  const auto attach = [this](GLenum attachment, const DrawState::Target& t) {
    if (t.kind == 1) {
      GLuint texture = 0;
      glCreateTextures(GL_TEXTURE_2D, 1, &texture);
      m_textures.push_back(texture);
      glTextureStorage2D(texture, 1, t.internalFormat, kTargetSide, kTargetSide);
      glNamedFramebufferTexture(m_fbo, attachment, texture, 0);
    } else if (t.kind == 2) {
      GLuint renderbuffer = 0;
      glCreateRenderbuffers(1, &renderbuffer);
      m_renderbuffers.push_back(renderbuffer);
      glNamedRenderbufferStorageMultisample(renderbuffer, static_cast<GLsizei>(t.samples), t.internalFormat,
                                            kTargetSide, kTargetSide);
      glNamedFramebufferRenderbuffer(m_fbo, attachment, GL_RENDERBUFFER, renderbuffer);
    }
  };
  for (uint32_t i = 0; i < kDrawStateColorTargets; ++i) attach(GL_COLOR_ATTACHMENT0 + i, s.colors[i]);
  if (s.depth.kind)
    attach(HasStencil(s.depth.internalFormat) ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, s.depth);
  GLenum buffers[kDrawStateColorTargets];
  for (uint32_t i = 0; i < kDrawStateColorTargets; ++i) buffers[i] = s.drawBuffers[i];
  glNamedFramebufferDrawBuffers(m_fbo, kDrawStateColorTargets, buffers);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_fbo);
  return glCheckNamedFramebufferStatus(m_fbo, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool DrawReplayer::SetUpTextures(const DrawState& s) {
  for (uint32_t i = 0; i < kDrawStateTextureUnits; ++i) {
    const DrawState::TextureUnit& u = s.textures[i];
    if (!u.target) {
      // An unused unit is emptied explicitly, so a texture or sampler bound by other code does not
      // stay in place for this draw.
      glBindTextureUnit(i, 0);
      glBindSampler(i, 0);
      continue;
    }
    // The device samples two-dimensional textures only.
    if (u.target != GL_TEXTURE_2D) return false;
    // A power-of-two side stays one, another side becomes 3; more than one
    // level stays more than one.
    const GLsizei levels = u.manyLevels ? 2 : 1;
    // With several levels a power-of-two side is 2, with one level it is 1. Storage for two levels
    // needs a side of at least 2, which both 2 and 3 satisfy; a 2 by 3 texture is therefore valid
    // too.
    const GLsizei width = u.widthPowerOfTwo ? levels : 3, height = u.heightPowerOfTwo ? levels : 3;
    GLuint texture = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    m_textures.push_back(texture);
    glTextureStorage2D(texture, levels, u.internalFormat, width, height);
    // Keeps sampling within the levels that were allocated, so the texture counts as complete.
    glTextureParameteri(texture, GL_TEXTURE_MAX_LEVEL, levels - 1);
    const GLint swizzle[4] = {static_cast<GLint>(u.swizzle[0]), static_cast<GLint>(u.swizzle[1]),
                              static_cast<GLint>(u.swizzle[2]), static_cast<GLint>(u.swizzle[3])};
    glTextureParameteriv(texture, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    GLuint sampler = 0;
    glCreateSamplers(1, &sampler);
    m_samplers.push_back(sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(u.wrapS));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(u.wrapT));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(u.wrapR));
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(u.minFilter));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(u.magFilter));
    glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE, static_cast<GLint>(u.compareMode));
    glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_FUNC, static_cast<GLint>(u.compareFunc));
    glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY, BitsFloat(u.maxAnisotropy));
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, BitsFloat(u.minLod));
    glSamplerParameterf(sampler, GL_TEXTURE_MAX_LOD, BitsFloat(u.maxLod));
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, BitsFloat(u.lodBias));
    const GLfloat border[4] = {BitsFloat(u.borderColor[0]), BitsFloat(u.borderColor[1]), BitsFloat(u.borderColor[2]),
                               BitsFloat(u.borderColor[3])};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    glBindTextureUnit(i, texture);
    glBindSampler(i, sampler);
  }
  return true;
}

bool DrawReplayer::SetUpUniformBlocks(const DrawState& s) {
  for (uint32_t i = 0; i < kDrawStateUniformBlocks; ++i) {
    // Sizes are those of the recording, so each block is backed as fully as it was then. A size of
    // 0 unbinds the slot.
    if (s.uniformBlockSizes[i] > kMaxStandInBufferBytes) return false;
    if (!s.uniformBlockSizes[i]) {
      glBindBufferBase(GL_UNIFORM_BUFFER, i, 0);
      continue;
    }
    GLuint buffer = 0;
    glCreateBuffers(1, &buffer);
    m_buffers.push_back(buffer);
    glNamedBufferData(buffer, s.uniformBlockSizes[i], nullptr, GL_STATIC_DRAW);
    const uint8_t zero = 0;
    glClearNamedBufferData(buffer, GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE, &zero);
    glBindBufferBase(GL_UNIFORM_BUFFER, i, buffer);
  }
  return true;
}

// Applies the recorded fixed state. The recorded rectangles are not used: viewport and scissor box
// both cover the 4 by 4 targets, so an enabled scissor test cuts nothing away.
void DrawReplayer::SetUpPipeline(const DrawState& s) {
  SetEnabled(GL_DEPTH_TEST, s.depthTest);
  glDepthFunc(s.depthFunc);
  glDepthMask(s.depthMask ? GL_TRUE : GL_FALSE);
  SetEnabled(GL_DEPTH_CLAMP, s.depthClamp);
  SetEnabled(GL_STENCIL_TEST, s.stencilTest);
  SetEnabled(GL_BLEND, s.blend);
  glBlendFuncSeparate(s.blendSrcRgb, s.blendDstRgb, s.blendSrcAlpha, s.blendDstAlpha);
  glBlendEquationSeparate(s.blendEquationRgb, s.blendEquationAlpha);
  glBlendColor(BitsFloat(s.blendColor[0]), BitsFloat(s.blendColor[1]), BitsFloat(s.blendColor[2]),
               BitsFloat(s.blendColor[3]));
  glColorMask(s.colorMask[0] != 0, s.colorMask[1] != 0, s.colorMask[2] != 0, s.colorMask[3] != 0);
  SetEnabled(GL_CULL_FACE, s.cullFace);
  glCullFace(s.cullFaceMode);
  glFrontFace(s.frontFace);
  glPolygonMode(GL_FRONT_AND_BACK, s.polygonMode);
  SetEnabled(GL_MULTISAMPLE, s.multisample);
  SetEnabled(GL_SCISSOR_TEST, s.scissorTest);
  glScissor(0, 0, kTargetSide, kTargetSide);
  SetEnabled(GL_FRAMEBUFFER_SRGB, s.framebufferSrgb);
  glClipControl(s.clipOrigin, s.clipDepthMode);
  glViewport(0, 0, kTargetSide, kTargetSide);
}

// Builds its own targets, because Prepare returns early for a clear and sets up nothing.
bool DrawReplayer::ReplayClear(const StartDraws::Entry& entry) {
  const DrawState& s = entry.state;
  if (!SetUpTargets(s)) return false;
  SetEnabled(GL_MULTISAMPLE, s.multisample);
  SetEnabled(GL_FRAMEBUFFER_SRGB, s.framebufferSrgb);
  // As the device clears: every channel written, the scissor over all of the
  // targets or over part of them, each color target and the depth and
  // stencil on their own.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glEnable(GL_SCISSOR_TEST);
  // For a clear, scissorTest tells whether only part of the targets was covered: 2 by 2 of the 4
  // by 4 pixels are then cleared, otherwise all of them.
  const GLsizei side = s.scissorTest ? kTargetSide / 2 : kTargetSide;
  glScissor(0, 0, side, side);
  glViewport(0, 0, kTargetSide, kTargetSide);
  const GLfloat zeros[4] = {};
  const GLfloat depth = 1;
  const GLint stencil = 0;
  if (entry.clearBuffers & GL_COLOR_BUFFER_BIT)
    for (uint32_t i = 0; i < kDrawStateColorTargets; ++i)
      if (s.colors[i].kind) glClearNamedFramebufferfv(m_fbo, GL_COLOR, static_cast<GLint>(i), zeros);
  const uint32_t depthStencil = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  // Both bits must be set for the combined call. Testing for either one would send a depth-only
  // clear here as well.
  if ((entry.clearBuffers & depthStencil) == depthStencil) {
    glClearNamedFramebufferfi(m_fbo, GL_DEPTH_STENCIL, 0, depth, stencil);
  } else if (entry.clearBuffers & GL_DEPTH_BUFFER_BIT) {
    glClearNamedFramebufferfv(m_fbo, GL_DEPTH, 0, &depth);
  } else if (entry.clearBuffers & GL_STENCIL_BUFFER_BIT) {
    glClearNamedFramebufferiv(m_fbo, GL_STENCIL, 0, &stencil);
  }
  glFlush();
  return glGetError() == GL_NO_ERROR;
}

bool DrawReplayer::Prepare(const StartDraws::Entry& entry) {
  // The old objects go first, since the set-up functions overwrite m_vao and m_fbo and append to
  // the lists. Draining errors next keeps earlier failures out of this entry's result.
  ReleaseEntryObjects();
  ClearErrors();
  // A clear has no program of its own to link: Replay makes it.
  if (entry.IsClear()) return true;
  const GLuint program = Program(entry.vertexShader, entry.pixelShader);
  if (!program) return false;
  // An entry without a draw asks only for its program, and having it linked and cached is the
  // whole job.
  if (!entry.draw) return true;
  glUseProgram(program);
  const DrawState& s = entry.state;
  // The set-up steps stop at the first refusal. The pipeline comes after them and returns nothing;
  // a bad value there shows up in the error check below.
  if (!SetUpVertices(entry) || !SetUpTargets(s) || !SetUpTextures(s) || !SetUpUniformBlocks(s)) return false;
  SetUpPipeline(s);
  // A state the recording read back that this context refuses would make
  // another draw than the recorded one.
  return glGetError() == GL_NO_ERROR;
}

// True means that the entry went through without a GL error; for an entry without a draw it means
// that the program was linked.
bool DrawReplayer::Replay(const StartDraws::Entry& entry) {
  if (!Prepare(entry)) return false;
  if (entry.IsClear()) return ReplayClear(entry);
  if (!entry.draw) return true;
  if (entry.state.indexBuffer)
    glDrawElements(entry.mode, static_cast<GLsizei>(m_vertexCount), entry.indexType, nullptr);
  else
    glDrawArrays(entry.mode, 0, static_cast<GLsizei>(m_vertexCount));
  // The draw's code is compiled by now; handing the draw on keeps the
  // context from collecting one scene of all of them.
  glFlush();
  // Prepare has already read its own errors, so an error found here comes from the draw or the
  // flush.
  return glGetError() == GL_NO_ERROR;
}

}  // namespace gfx

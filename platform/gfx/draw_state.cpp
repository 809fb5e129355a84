/*
 * Takes a snapshot of the current GL context as a DrawState, using GL queries alone. One reader
 * per group of states (vertex layout, targets, textures, pipeline, uniform blocks) fills its part
 * of one zero-initialised struct, and a slot with nothing bound or enabled keeps its zeros. Buffer
 * names become small numbers and floats become bit patterns, so snapshots of equally arranged
 * draws compare equal whatever objects they used. A context must be current; the active texture
 * unit is the one state changed on the way, and it is put back.
 */
#include "platform/gfx/draw_state.h"

#include <cstring>
#include <map>

namespace gfx {
namespace {

// A query that GL rejects writes nothing, so the result is then 0 instead of an uninitialised
// value.
uint32_t GetInt(GLenum name) {
  GLint v = 0;
  glGetIntegerv(name, &v);
  return static_cast<uint32_t>(v);
}

uint32_t Enabled(GLenum cap) { return glIsEnabled(cap) ? 1 : 0; }

// Keeping the bits lets float states sit in uint32_t fields and be compared exactly: 1.0f becomes
// 0x3F800000. The reverse is that 0.0f and -0.0f count as different.
uint32_t FloatBits(float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, but 96 & 95 is
// 64. The v > 0 test keeps out zero, which would otherwise pass.
bool PowerOfTwo(GLint v) { return v > 0 && (v & (v - 1)) == 0; }

// Numbers for buffer names in order of first use, so that two draws reading
// equally arranged but different buffers compare equal.
class BufferNumbers {
 public:
  // The map's size is read before the insertion, so the first buffer gets 1; emplace leaves a
  // known buffer's number alone. Buffers 7, 9, 7 give 1, 2, 1, the same as 30, 12, 30 would. 0
  // stays reserved for no buffer.
  uint32_t Of(GLuint buffer) {
    if (!buffer) return 0;
    auto [it, added] = m_numbers.emplace(buffer, static_cast<uint32_t>(m_numbers.size() + 1));
    return it->second;
  }

 private:
  std::map<GLuint, uint32_t> m_numbers;
};

// One BufferNumbers serves both the vertex bindings and the index buffer, so the numbers also tell
// when indices and vertices share a buffer. With vertex array 0 bound, the whole layout stays
// zero.
void ReadVertexLayout(DrawState* s) {
  const GLuint vao = GetInt(GL_VERTEX_ARRAY_BINDING);
  if (!vao) return;
  BufferNumbers numbers;
  for (uint32_t i = 0; i < kDrawStateAttributes; ++i) {
    DrawState::Attribute& a = s->attributes[i];
    GLint v = 0;
    glGetVertexArrayIndexediv(vao, i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &v);
    a.enabled = v ? 1 : 0;
    // The format left behind on a disabled attribute is not recorded, so it cannot make two
    // otherwise equal layouts differ.
    if (!a.enabled) continue;
    glGetVertexArrayIndexediv(vao, i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &v);
    a.size = static_cast<uint32_t>(v);
    glGetVertexArrayIndexediv(vao, i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &v);
    a.type = static_cast<uint32_t>(v);
    glGetVertexArrayIndexediv(vao, i, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &v);
    a.normalized = v ? 1 : 0;
    glGetVertexArrayIndexediv(vao, i, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &v);
    a.integer = v ? 1 : 0;
    glGetVertexArrayIndexediv(vao, i, GL_VERTEX_ATTRIB_RELATIVE_OFFSET, &v);
    a.relativeOffset = static_cast<uint32_t>(v);
    glGetVertexArrayIndexediv(vao, i, GL_VERTEX_ATTRIB_BINDING, &v);
    a.binding = static_cast<uint32_t>(v);
  }
  for (uint32_t i = 0; i < kDrawStateBindings; ++i) {
    DrawState::Binding& b = s->bindings[i];
    GLint buffer = 0;
    // The indexed queries without a vao argument answer for the bound vertex array, which is the
    // same object as vao here.
    glGetIntegeri_v(GL_VERTEX_BINDING_BUFFER, i, &buffer);
    b.buffer = numbers.Of(static_cast<GLuint>(buffer));
    if (!b.buffer) continue;
    GLint64 offset = 0;
    glGetVertexArrayIndexed64iv(vao, i, GL_VERTEX_BINDING_OFFSET, &offset);
    b.offset = static_cast<uint32_t>(offset);
    GLint v = 0;
    glGetIntegeri_v(GL_VERTEX_BINDING_STRIDE, i, &v);
    b.stride = static_cast<uint32_t>(v);
    glGetIntegeri_v(GL_VERTEX_BINDING_DIVISOR, i, &v);
    b.divisor = static_cast<uint32_t>(v);
  }
  // Numbered after the bindings: with vertex bindings on buffers 7 and 9, an index buffer 7 gets
  // 1, while a buffer not met before gets 3.
  GLint index = 0;
  glGetVertexArrayiv(vao, GL_ELEMENT_ARRAY_BUFFER_BINDING, &index);
  s->indexBuffer = numbers.Of(static_cast<GLuint>(index));
}

DrawState::Target ReadTarget(GLuint fbo, GLenum attachment) {
  DrawState::Target t;
  GLint type = GL_NONE, name = 0;
  glGetNamedFramebufferAttachmentParameteriv(fbo, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  // Leave before the further queries, since an empty attachment point has no object name or level
  // to ask for; t keeps kind 0.
  if (type == GL_NONE) return t;
  glGetNamedFramebufferAttachmentParameteriv(fbo, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
  GLint format = 0, samples = 0;
  if (type == GL_TEXTURE) {
    // A texture can be attached at any of its levels, so the format and sample count are read from
    // the attached level, not from level 0.
    GLint level = 0;
    glGetNamedFramebufferAttachmentParameteriv(fbo, attachment, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL, &level);
    t.kind = 1;
    glGetTextureLevelParameteriv(static_cast<GLuint>(name), level, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTextureLevelParameteriv(static_cast<GLuint>(name), level, GL_TEXTURE_SAMPLES, &samples);
  } else if (type == GL_RENDERBUFFER) {
    t.kind = 2;
    glGetNamedRenderbufferParameteriv(static_cast<GLuint>(name), GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    glGetNamedRenderbufferParameteriv(static_cast<GLuint>(name), GL_RENDERBUFFER_SAMPLES, &samples);
  }
  t.internalFormat = static_cast<uint32_t>(format);
  t.samples = static_cast<uint32_t>(samples);
  return t;
}

void ReadTargets(DrawState* s) {
  const GLuint fbo = GetInt(GL_DRAW_FRAMEBUFFER_BINDING);
  // Framebuffer 0 has no attachment objects to describe, so the targets and draw buffers stay
  // zero.
  if (!fbo) return;
  for (uint32_t i = 0; i < kDrawStateColorTargets; ++i) {
    s->colors[i] = ReadTarget(fbo, GL_COLOR_ATTACHMENT0 + i);
    s->drawBuffers[i] = GetInt(GL_DRAW_BUFFER0 + i);
  }
  s->depth = ReadTarget(fbo, GL_DEPTH_ATTACHMENT);
  // The stencil attachment is looked at only when there is no depth attachment, so a stencil-only
  // framebuffer still gets its format recorded in depth.
  if (s->depth.kind == 0) s->depth = ReadTarget(fbo, GL_STENCIL_ATTACHMENT);
}

// The texture bound to unit i and its target; 0 when none.
GLuint BoundTexture(uint32_t unit, uint32_t* target) {
  // The order of this list decides: when a unit has textures bound to several targets, the first
  // match is reported and the others are ignored.
  for (GLenum t : {GL_TEXTURE_2D, GL_TEXTURE_2D_MULTISAMPLE, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_3D, GL_TEXTURE_2D_ARRAY}) {
    GLenum binding = t == GL_TEXTURE_2D               ? GL_TEXTURE_BINDING_2D
                     : t == GL_TEXTURE_2D_MULTISAMPLE ? GL_TEXTURE_BINDING_2D_MULTISAMPLE
                     : t == GL_TEXTURE_CUBE_MAP       ? GL_TEXTURE_BINDING_CUBE_MAP
                     : t == GL_TEXTURE_3D             ? GL_TEXTURE_BINDING_3D
                                                      : GL_TEXTURE_BINDING_2D_ARRAY;
    GLint name = 0;
    // The binding queries answer for the active unit. It is left on this unit when the function
    // returns, and ReadTextures relies on that for its sampler query and restores the earlier unit
    // at its end.
    glActiveTexture(GL_TEXTURE0 + unit);
    glGetIntegerv(binding, &name);
    if (name) {
      *target = t;
      return static_cast<GLuint>(name);
    }
  }
  return 0;
}

void ReadTextures(DrawState* s) {
  const GLint active = static_cast<GLint>(GetInt(GL_ACTIVE_TEXTURE));
  for (uint32_t i = 0; i < kDrawStateTextureUnits; ++i) {
    DrawState::TextureUnit& u = s->textures[i];
    const GLuint texture = BoundTexture(i, &u.target);
    if (!texture) continue;
    GLint v = 0, width = 0, height = 0;
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_INTERNAL_FORMAT, &v);
    u.internalFormat = static_cast<uint32_t>(v);
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_WIDTH, &width);
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_HEIGHT, &height);
    // A 256 by 100 texture gives 1 for the width and 0 for the height.
    u.widthPowerOfTwo = PowerOfTwo(width) ? 1 : 0;
    u.heightPowerOfTwo = PowerOfTwo(height) ? 1 : 0;
    GLint levels = 0;
    glGetTextureParameteriv(texture, GL_TEXTURE_IMMUTABLE_LEVELS, &levels);
    GLint base = 0, max = 0;
    glGetTextureParameteriv(texture, GL_TEXTURE_BASE_LEVEL, &base);
    glGetTextureParameteriv(texture, GL_TEXTURE_MAX_LEVEL, &max);
    // Levels past the texture's own are the same as its last one.
    if (levels > 0 && max > levels - 1) max = levels - 1;
    // For example, 5 levels with a maximum level of 1000 are cut to a last level of 4: base level
    // 0 gives 1, while base level 4 leaves a single level to sample and gives 0.
    u.manyLevels = levels > 1 && max > base ? 1 : 0;
    GLint swizzle[4] = {};
    glGetTextureParameteriv(texture, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    for (int c = 0; c < 4; ++c) u.swizzle[c] = static_cast<uint32_t>(swizzle[c]);

    GLint sampler = 0;
    // Reads the sampler of unit i, because BoundTexture has just made that unit active.
    glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
    // A bound sampler object overrides the texture's own sampling states, so the values recorded
    // are those in effect for the draw.
    const auto param = [&](GLenum name) {
      GLint p = 0;
      if (sampler) glGetSamplerParameteriv(static_cast<GLuint>(sampler), name, &p);
      else glGetTextureParameteriv(texture, name, &p);
      return static_cast<uint32_t>(p);
    };
    const auto paramFloat = [&](GLenum name) {
      GLfloat p = 0;
      if (sampler) glGetSamplerParameterfv(static_cast<GLuint>(sampler), name, &p);
      else glGetTextureParameterfv(texture, name, &p);
      return FloatBits(p);
    };
    u.wrapS = param(GL_TEXTURE_WRAP_S);
    u.wrapT = param(GL_TEXTURE_WRAP_T);
    u.wrapR = param(GL_TEXTURE_WRAP_R);
    u.minFilter = param(GL_TEXTURE_MIN_FILTER);
    u.magFilter = param(GL_TEXTURE_MAG_FILTER);
    u.compareMode = param(GL_TEXTURE_COMPARE_MODE);
    u.compareFunc = param(GL_TEXTURE_COMPARE_FUNC);
    u.maxAnisotropy = paramFloat(GL_TEXTURE_MAX_ANISOTROPY);
    u.minLod = paramFloat(GL_TEXTURE_MIN_LOD);
    u.maxLod = paramFloat(GL_TEXTURE_MAX_LOD);
    u.lodBias = paramFloat(GL_TEXTURE_LOD_BIAS);
    GLfloat border[4] = {};
    if (sampler) glGetSamplerParameterfv(static_cast<GLuint>(sampler), GL_TEXTURE_BORDER_COLOR, border);
    else glGetTextureParameterfv(texture, GL_TEXTURE_BORDER_COLOR, border);
    for (int c = 0; c < 4; ++c) u.borderColor[c] = FloatBits(border[c]);
  }
  // Without this, taking a snapshot would leave another unit active and the program's next texture
  // bind would land there.
  glActiveTexture(static_cast<GLenum>(active));
}

void ReadPipeline(DrawState* s) {
  s->depthTest = Enabled(GL_DEPTH_TEST);
  s->depthFunc = GetInt(GL_DEPTH_FUNC);
  GLboolean mask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  s->depthMask = mask ? 1 : 0;
  s->depthClamp = Enabled(GL_DEPTH_CLAMP);
  s->stencilTest = Enabled(GL_STENCIL_TEST);
  s->blend = Enabled(GL_BLEND);
  // These unindexed blend queries answer for draw buffer 0, as does the colour mask below.
  s->blendSrcRgb = GetInt(GL_BLEND_SRC_RGB);
  s->blendDstRgb = GetInt(GL_BLEND_DST_RGB);
  s->blendSrcAlpha = GetInt(GL_BLEND_SRC_ALPHA);
  s->blendDstAlpha = GetInt(GL_BLEND_DST_ALPHA);
  s->blendEquationRgb = GetInt(GL_BLEND_EQUATION_RGB);
  s->blendEquationAlpha = GetInt(GL_BLEND_EQUATION_ALPHA);
  GLfloat color[4] = {};
  glGetFloatv(GL_BLEND_COLOR, color);
  for (int c = 0; c < 4; ++c) s->blendColor[c] = FloatBits(color[c]);
  GLboolean colorMask[4] = {};
  glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
  for (int c = 0; c < 4; ++c) s->colorMask[c] = colorMask[c] ? 1 : 0;
  s->cullFace = Enabled(GL_CULL_FACE);
  s->cullFaceMode = GetInt(GL_CULL_FACE_MODE);
  s->frontFace = GetInt(GL_FRONT_FACE);
  // The query can write two values, front and back, so there must be room for both, though the
  // first alone is kept.
  GLint polygon[2] = {};
  glGetIntegerv(GL_POLYGON_MODE, polygon);
  s->polygonMode = static_cast<uint32_t>(polygon[0]);
  s->multisample = Enabled(GL_MULTISAMPLE);
  s->scissorTest = Enabled(GL_SCISSOR_TEST);
  s->framebufferSrgb = Enabled(GL_FRAMEBUFFER_SRGB);
  s->clipOrigin = GetInt(GL_CLIP_ORIGIN);
  s->clipDepthMode = GetInt(GL_CLIP_DEPTH_MODE);
}

void ReadUniformBlocks(DrawState* s) {
  for (uint32_t i = 0; i < kDrawStateUniformBlocks; ++i) {
    GLint buffer = 0;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, i, &buffer);
    if (!buffer) continue;
    GLint64 size = 0;
    glGetInteger64i_v(GL_UNIFORM_BUFFER_SIZE, i, &size);
    // A buffer bound whole with glBindBufferBase reports a range size of 0, so the buffer's full
    // size is taken instead. One bound with a 256-byte range records 256.
    if (size == 0) glGetNamedBufferParameteri64v(static_cast<GLuint>(buffer), GL_BUFFER_SIZE, &size);
    s->uniformBlockSizes[i] = static_cast<uint32_t>(size);
  }
}

}  // namespace

// The readers fill separate fields and may run in any order. Call it with the draw's state fully
// set, right before the draw, on the thread where its context is current.
DrawState ReadDrawState() {
  DrawState s;
  ReadVertexLayout(&s);
  ReadTargets(&s);
  ReadTextures(&s);
  ReadPipeline(&s);
  ReadUniformBlocks(&s);
  return s;
}

}  // namespace gfx

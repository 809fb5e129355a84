// The device: turning the state shadow into GL state, and the draw calls.
#include <algorithm>
#include <cstring>

#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/device_state.h"
#include "platform/gfx/program_cache.h"
#include "platform/gfx/program_interface.h"
#include "platform/gfx/start_draw_recorder.h"
#include "platform/gfx/vertex_declaration.h"

namespace gfx {
namespace {

// GL's name for the winding that looks clockwise in a top-down render target.
constexpr GLenum kScreenClockwise = GL_CW;

// The source flag says which side of the blend is asked for. It changes the answer only for the
// "both" factors and for unknown numbers, which become ONE for the source and ZERO for the
// destination, a plain overwrite.
GLenum BlendFactor(uint32_t b, bool source) {
  switch (b) {
    case blend::kZero: return GL_ZERO;
    case blend::kOne: return GL_ONE;
    case blend::kSrcColor: return GL_SRC_COLOR;
    case blend::kInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case blend::kSrcAlpha: return GL_SRC_ALPHA;
    case blend::kInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case blend::kDestAlpha: return GL_DST_ALPHA;
    case blend::kInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case blend::kDestColor: return GL_DST_COLOR;
    case blend::kInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case blend::kSrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    // "Both" factors set the source and the destination together.
    case blend::kBothSrcAlpha: return source ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
    case blend::kBothInvSrcAlpha: return source ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    case blend::kBlendFactor: return GL_CONSTANT_COLOR;
    case blend::kInvBlendFactor: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return source ? GL_ONE : GL_ZERO;
  }
}

// Numbers not listed, the plain add among them, end up as GL_FUNC_ADD, so a raw state value cannot
// reach GL as an invalid enum. GL ignores the blend factors for GL_MIN and GL_MAX.
GLenum BlendEquation(uint32_t op) {
  switch (op) {
    case blendop::kSubtract: return GL_FUNC_SUBTRACT;
    case blendop::kRevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case blendop::kMin: return GL_MIN;
    case blendop::kMax: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

// Serves the depth test. An unknown number passes everything, just as the "always" comparison
// does.
GLenum CompareFunc(uint32_t f) {
  switch (f) {
    case cmp::kNever: return GL_NEVER;
    case cmp::kLess: return GL_LESS;
    case cmp::kEqual: return GL_EQUAL;
    case cmp::kLessEqual: return GL_LEQUAL;
    case cmp::kGreater: return GL_GREATER;
    case cmp::kNotEqual: return GL_NOTEQUAL;
    case cmp::kGreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// Unknown numbers repeat the texture, the same as wrap addressing.
GLint AddressMode(uint32_t a) {
  switch (a) {
    case address::kMirror: return GL_MIRRORED_REPEAT;
    case address::kClamp: return GL_CLAMP_TO_EDGE;
    case address::kBorder: return GL_CLAMP_TO_BORDER;
    case address::kMirrorOnce: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
  }
}

// Unpacks 0xAARRGGBB into the r, g, b, a order GL expects, each scaled to 0..1. 0x80FF0000 gives
// 1, 0, 0 and about 0.502.
void Color32ToFloats(uint32_t c, float out[4]) {
  out[0] = ((c >> 16) & 0xFF) / 255.0f;
  out[1] = ((c >> 8) & 0xFF) / 255.0f;
  out[2] = (c & 0xFF) / 255.0f;
  out[3] = ((c >> 24) & 0xFF) / 255.0f;
}

// Row-vector product a x b of two row-major matrices.
std::array<float, 16> Multiply(const std::array<float, 16>& a, const std::array<float, 16>& b) {
  std::array<float, 16> r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0.0f;
      // Row i of a against column j of b, so with row vectors a is applied first and b second.
      // Swapping the arguments changes the transform.
      for (int k = 0; k < 4; ++k) s += a[i * 4 + k] * b[k * 4 + j];
      r[i * 4 + j] = s;
    }
  return r;
}

// What glVertexAttribPointer-style calls need to know about one element. The size is a component
// count except for colours, where GL_BGRA takes its place.
struct GlAttribFormat {
  GLint size;
  GLenum type;
  GLboolean normalized;
};

// Normalized integer types reach the shader scaled (an unsigned byte 255 reads as 1.0), the others
// as their plain value (255.0). kColor needs GL_BGRA because a 0xAARRGGBB word lies in
// little-endian memory as B, G, R, A; GL accepts that size with unsigned bytes only when they are
// normalized. Unknown types are read as four floats.
GlAttribFormat AttribFormat(uint8_t type) {
  switch (type) {
    case decltype_::kFloat1: return {1, GL_FLOAT, GL_FALSE};
    case decltype_::kFloat2: return {2, GL_FLOAT, GL_FALSE};
    case decltype_::kFloat3: return {3, GL_FLOAT, GL_FALSE};
    case decltype_::kFloat4: return {4, GL_FLOAT, GL_FALSE};
    case decltype_::kColor: return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    case decltype_::kUByte4: return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    case decltype_::kUByte4N: return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case decltype_::kShort2: return {2, GL_SHORT, GL_FALSE};
    case decltype_::kShort4: return {4, GL_SHORT, GL_FALSE};
    case decltype_::kShort2N: return {2, GL_SHORT, GL_TRUE};
    case decltype_::kShort4N: return {4, GL_SHORT, GL_TRUE};
    case decltype_::kUShort2N: return {2, GL_UNSIGNED_SHORT, GL_TRUE};
    case decltype_::kUShort4N: return {4, GL_UNSIGNED_SHORT, GL_TRUE};
    case decltype_::kFloat16x2: return {2, GL_HALF_FLOAT, GL_FALSE};
    case decltype_::kFloat16x4: return {4, GL_HALF_FLOAT, GL_FALSE};
    default: return {4, GL_FLOAT, GL_FALSE};
  }
}

// Turns a primitive count into a GL mode and a vertex count: 2 triangles take 6 vertices as a list
// but 4 as a strip or fan. Zero primitives would still give a strip 1 or 2 vertices, so the draw
// calls refuse zero themselves. On an unknown type the outputs are left unset and must not be
// read.
bool PrimitiveMode(uint32_t type, uint32_t primitives, GLenum* mode, uint32_t* vertices) {
  switch (type) {
    case prim::kPointList: *mode = GL_POINTS; *vertices = primitives; return true;
    case prim::kLineList: *mode = GL_LINES; *vertices = primitives * 2; return true;
    case prim::kLineStrip: *mode = GL_LINE_STRIP; *vertices = primitives + 1; return true;
    case prim::kTriangleList: *mode = GL_TRIANGLES; *vertices = primitives * 3; return true;
    case prim::kTriangleStrip: *mode = GL_TRIANGLE_STRIP; *vertices = primitives + 2; return true;
    case prim::kTriangleFan: *mode = GL_TRIANGLE_FAN; *vertices = primitives + 2; return true;
    default: return false;
  }
}

}  // namespace

// [SECTION] Pipeline state

void Device::ApplyPipelineStates() {
  const auto& r = m_state->renderStates;
  // Depth: only with a depth surface attached that matches the target's samples.
  const Surface* depth = m_state->depthStencil.Get();
  const Surface* color = m_state->renderTargets[0].Get();
  // A depth surface that does not match the colour target does not fail the draw; the draw just
  // runs without a depth test.
  const bool depthUsable = depth && color && depth->IsMultisampled() == color->IsMultisampled();
  if (r[rs::kZEnable] && depthUsable) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(CompareFunc(r[rs::kZFunc]));
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // GL writes no depth while the depth test is disabled, so for draws this mask matters only when
  // the test was enabled above. It also governs glClear, which any later depth clear has to reckon
  // with.
  glDepthMask(r[rs::kZWriteEnable] ? GL_TRUE : GL_FALSE);

  if (r[rs::kAlphaBlendEnable]) {
    glEnable(GL_BLEND);
    // With separate alpha blending off, the alpha channel follows the colour factors and the
    // colour equation, and the alpha states are ignored.
    const bool separate = r[rs::kSeparateAlphaBlendEnable] != 0;
    const uint32_t src = r[rs::kSrcBlend], dst = r[rs::kDestBlend];
    const uint32_t srcA = separate ? r[rs::kSrcBlendAlpha] : src, dstA = separate ? r[rs::kDestBlendAlpha] : dst;
    // A "both" source factor decides the destination factor too.
    const bool bothColor = src == blend::kBothSrcAlpha || src == blend::kBothInvSrcAlpha;
    const bool bothAlpha = srcA == blend::kBothSrcAlpha || srcA == blend::kBothInvSrcAlpha;
    // With kBothSrcAlpha as the source, the pair becomes SRC_ALPHA and ONE_MINUS_SRC_ALPHA
    // whatever the destination state holds. Colour and alpha are decided independently, so one may
    // use a "both" factor while the other does not.
    glBlendFuncSeparate(BlendFactor(src, true), bothColor ? BlendFactor(src, false) : BlendFactor(dst, false),
                        BlendFactor(srcA, true), bothAlpha ? BlendFactor(srcA, false) : BlendFactor(dstA, false));
    glBlendEquationSeparate(BlendEquation(r[rs::kBlendOp]), BlendEquation(separate ? r[rs::kBlendOpAlpha] : r[rs::kBlendOp]));
    float f[4];
    // The constant colour that kBlendFactor and kInvBlendFactor refer to; it is set even when
    // neither is in use.
    Color32ToFloats(r[rs::kBlendFactor], f);
    glBlendColor(f[0], f[1], f[2], f[3]);
  } else {
    glDisable(GL_BLEND);
  }

  // The state names the winding to drop. GL is told to cull back faces in both cases, and the
  // front winding is switched instead: for kCw the front is counter-clockwise, so clockwise faces
  // count as back faces and vanish.
  switch (r[rs::kCullMode]) {
    case cull::kCw:
      glEnable(GL_CULL_FACE);
      glFrontFace(kScreenClockwise == GL_CW ? GL_CCW : GL_CW);  // keep counter-clockwise faces
      glCullFace(GL_BACK);
      break;
    case cull::kCcw:
      glEnable(GL_CULL_FACE);
      glFrontFace(kScreenClockwise);  // keep clockwise faces
      glCullFace(GL_BACK);
      break;
    default: glDisable(GL_CULL_FACE); break;
  }
  glPolygonMode(GL_FRONT_AND_BACK, r[rs::kFillMode] == fill::kWireframe ? GL_LINE
                                   : r[rs::kFillMode] == fill::kPoint   ? GL_POINT
                                                                         : GL_FILL);
  // Bit 0 is red, bit 1 green, bit 2 blue and bit 3 alpha: a mask of 7 writes the colour and keeps
  // the target's alpha. glColorMask applies to every bound colour target alike.
  const uint32_t mask = r[rs::kColorWriteEnable];
  glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
  if (r[rs::kMultisampleAntialias])
    glEnable(GL_MULTISAMPLE);
  else
    glDisable(GL_MULTISAMPLE);
  // Only samplers whose states changed: the effects set every sampler they
  // use before each pass, mostly to the values it already has.
  if (m_state->dirtySamplers) {
    for (uint32_t i = 0; i < kMaxSamplers; ++i) {
      // Bit i stands for sampler i. Whatever changes samplerStates must set its bit, or the
      // sampler object keeps its old parameters.
      if (!(m_state->dirtySamplers & (1u << i))) continue;
      const auto& s = m_state->samplerStates[i];
      const GLuint sm = m_samplers[i];
      glSamplerParameteri(sm, GL_TEXTURE_WRAP_S, AddressMode(s[ss::kAddressU]));
      glSamplerParameteri(sm, GL_TEXTURE_WRAP_T, AddressMode(s[ss::kAddressV]));
      glSamplerParameteri(sm, GL_TEXTURE_WRAP_R, AddressMode(s[ss::kAddressW]));
      float border[4];
      Color32ToFloats(s[ss::kBorderColor], border);
      glSamplerParameterfv(sm, GL_TEXTURE_BORDER_COLOR, border);
      // Only point filtering gives GL_NEAREST; any other value, anisotropic included, magnifies
      // linearly.
      glSamplerParameteri(sm, GL_TEXTURE_MAG_FILTER, s[ss::kMagFilter] == filter::kPoint ? GL_NEAREST : GL_LINEAR);
      const bool minLinear = s[ss::kMinFilter] != filter::kPoint && s[ss::kMinFilter] != filter::kNone;
      // GL folds the minification and mip filters into one enum. Without a mip filter the plain
      // value stays and only the base level is sampled. A linear min filter with a point mip
      // filter gives GL_LINEAR_MIPMAP_NEAREST: smooth within a level, no blending between levels.
      GLint min = minLinear ? GL_LINEAR : GL_NEAREST;
      if (s[ss::kMipFilter] == filter::kPoint) min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
      if (s[ss::kMipFilter] == filter::kLinear) min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
      glSamplerParameteri(sm, GL_TEXTURE_MIN_FILTER, min);
      // GL rejects an anisotropy below 1, hence 0 is raised to 1. The 1.0 for other filters is
      // needed too, since the sampler object would otherwise keep the value of an earlier
      // anisotropic setting.
      glSamplerParameterf(sm, GL_TEXTURE_MAX_ANISOTROPY, s[ss::kMinFilter] == filter::kAnisotropic
                                                             ? static_cast<float>(s[ss::kMaxAnisotropy] ? s[ss::kMaxAnisotropy] : 1)
                                                             : 1.0f);
      // The binding outlives the draw, which is why clean samplers can be skipped. Code that binds
      // another sampler to this unit has to restore it or set the dirty bit.
      glBindSampler(i, sm);
    }
    m_state->dirtySamplers = 0;
  }
  // Textures have no dirty mask: each unit is bound again on every draw, with 0 where the shadow
  // holds none. Staged pixels are applied first so that the draw samples them.
  for (uint32_t i = 0; i < kMaxSamplers; ++i) {
    Texture* t = m_state->textures[i].Get();
    if (t) t->ApplyStagedPixels();
    glBindTextureUnit(i, t ? t->GlTexture() : 0);
  }
}

// [SECTION] Draws

bool Device::PrepareDraw(uint32_t streamBase[], bool userPointer, GLuint indexBuffer) {
  // Without a colour target or a vertex layout nothing can be drawn; the false returned here
  // becomes InvalidCall in the draw calls.
  if (!m_state->renderTargets[0]) return false;
  const auto& elements = m_state->Elements();
  if (elements.empty()) return false;

  // Vertex layout: the vertex array object for the attributes, their
  // buffers and the index buffer.
  bool pretransformed = false;
  uint32_t usedStreams = 0;
  VertexArrayKey& key = m_vertexArrayKey;
  key.Clear();
  for (const VertexElement& e : elements) {
    const int loc = AttributeLocation(e.usage, e.usageIndex);
    // Elements without a shader attribute are passed over, so their streams need no buffer.
    if (loc < 0) continue;
    if (e.usage == declusage::kPositionT) pretransformed = true;
    const StreamBinding& sb = m_state->streams[e.stream];
    // Caller memory is one stream whose vertices must hold every element.
    if (userPointer && (e.stream != 0 || e.offset + DeclTypeSize(e.type) > sb.stride)) return false;
    const GLuint buffer = userPointer ? m_upVertexBuffer : (sb.buffer ? sb.buffer->GlBuffer() : 0);
    // One stream without a buffer refuses the whole draw, before any GL state has been changed.
    if (!buffer) return false;
    const GlAttribFormat f = AttribFormat(e.type);
    key.AddAttribute(static_cast<uint32_t>(loc), f.size, f.type, f.normalized == GL_TRUE, e.offset, e.stream);
    // A stream is bound once however many elements it feeds: a position at offset 0 and a colour
    // at offset 12 of stream 0 make two attributes and one binding.
    if (!(usedStreams & (1u << e.stream)))
      key.AddBinding(e.stream, buffer, uint64_t{sb.offset} + streamBase[e.stream], sb.stride);
    usedStreams |= 1u << e.stream;
  }
  // The index buffer binding is part of a GL vertex array object, so it has to be in the key;
  // otherwise a draw could pick up an array that holds another index buffer.
  key.SetIndexBuffer(indexBuffer);
  glBindVertexArray(m_vertexArrays->Get(key));
  // Missing vertex colours read as opaque white (diffuse) and transparent black (specular).
  glVertexAttrib4f(4, 1.0f, 1.0f, 1.0f, 1.0f);
  // GL uses these constants only where the attribute has no enabled array, so layouts that carry
  // the colours are not affected.
  glVertexAttrib4f(5, 0.0f, 0.0f, 0.0f, 0.0f);

  // Programs: the caller's stages where set, generated fixed-function ones elsewhere.
  GLuint ps = 0;
  uint32_t texSets = 8;  // a programmable pixel stage may read any set
  // The alpha test's comparison, 0 when nothing is dropped; it follows a
  // programmable pixel stage as it follows the generated one.
  uint32_t alphaFunc = m_state->renderStates[rs::kAlphaTestEnable] ? m_state->renderStates[rs::kAlphaFunc] : 0;
  // A test that passes everything is treated as no test, so both cases share one shader.
  if (alphaFunc == cmp::kAlways) alphaFunc = 0;
  if (m_state->pixelShader) {
    ps = alphaFunc ? m_state->pixelShader->AlphaTestedShader(alphaFunc) : m_state->pixelShader->GlShader();
  } else {
    // Describes the first two texture stages, the only ones the generated shader is built from.
    // This key hides the vertex array key of the same name above.
    FixedPixelKey key;
    for (int i = 0; i < 2; ++i) {
      const auto& t = m_state->stageStates[i];
      FixedStageKey& k = key.stages[i];
      k.colorOp = t[tss::kColorOp];
      k.colorArg1 = t[tss::kColorArg1];
      k.colorArg2 = t[tss::kColorArg2];
      k.alphaOp = t[tss::kAlphaOp];
      k.alphaArg1 = t[tss::kAlphaArg1];
      k.alphaArg2 = t[tss::kAlphaArg2];
      // The bits above the low 16 are dropped, leaving the number of the coordinate set.
      k.texCoordIndex = t[tss::kTexCoordIndex] & 0xFFFF;
      k.hasTexture = m_state->textures[i].Get() != nullptr;
    }
    // A disabled stage ends the chain, so stage 1 is switched off along with stage 0 whatever its
    // own state says.
    if (key.stages[0].colorOp == top::kDisable) key.stages[1].colorOp = top::kDisable;
    key.alphaFunc = alphaFunc;
    ps = m_programs->FixedPixelShader(key);
    texSets = FixedTexCoordSets(key);
  }
  // The pixel stage has to be settled first, because the generated vertex shader is chosen by the
  // coordinate sets that stage reads. A caller's vertex shader is used as it is.
  const GLuint vs = m_state->vertexShader ? m_state->vertexShader->GlShader()
                                          : m_programs->FixedVertexShader(pretransformed, texSets);
  const ProgramInfo* info = m_programs->Link(vs, ps);
  if (!info) return false;
  glUseProgram(info->program);
  const Viewport& v = m_state->viewport;
  // A negative location means the linked program has no such uniform; the same check guards each
  // upload below.
  if (info->viewport >= 0)
    glProgramUniform4f(info->program, info->viewport, static_cast<float>(v.x), static_cast<float>(v.y),
                       static_cast<float>(v.width), static_cast<float>(v.height));
  if (info->worldViewProj >= 0) {
    const auto& t = m_state->transforms;
    const std::array<float, 16> wvp = Multiply(Multiply(t[ts::kWorld], t[ts::kView]), t[ts::kProjection]);
    // A row-vector matrix read as GL's column-major is its transpose: M * v in GLSL is v x M.
    glProgramUniformMatrix4fv(info->program, info->worldViewProj, 1, GL_FALSE, wvp.data());
  }
  if (info->textureFactor >= 0) {
    float f[4];
    Color32ToFloats(m_state->renderStates[rs::kTextureFactor], f);
    glProgramUniform4fv(info->program, info->textureFactor, 1, f);
  }
  // The reference is uploaded unscaled: 0x80 arrives as 128.0, not as 0.5.
  if (info->alphaRef >= 0)
    glProgramUniform1f(info->program, info->alphaRef, static_cast<float>(m_state->renderStates[rs::kAlphaRef] & 0xFF));

  // These run only once a program is in use. If the draw is refused earlier, dirty samplers keep
  // their bits and the next successful draw applies them.
  ApplyFramebuffer();
  ApplyViewportAndScissor();
  ApplyPipelineStates();
  return true;
}

Result Device::DrawArraysOrElements(uint32_t type, uint32_t primitiveCount, bool indexed, uint32_t firstVertex,
                                    int32_t baseVertex, uint32_t startIndex, uint32_t indexSize) {
  GLenum mode;
  uint32_t count;
  if (!PrimitiveMode(type, primitiveCount, &mode, &count)) return Result::InvalidCall;
  // Comes after the type check and after PrepareDraw, so a suppressed draw still reports a bad
  // type and still brings GL state up to date. The targets are not marked changed, as no pixel is
  // written.
  if (m_pixelsSuppressed) return Result::Ok;
  for (const auto& target : m_state->renderTargets)
    if (target) target->MarkChanged();
  if (indexed) {
    const GLenum indexType = indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    RecordStartDraw(mode, indexType);
    // With an index buffer bound, GL takes this pointer as a byte offset: start index 6 with
    // 2-byte indices gives 12. baseVertex is added to each index after it is read.
    glDrawElementsBaseVertex(mode, static_cast<GLsizei>(count), indexType,
                             reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * indexSize), baseVertex);
  } else {
    RecordStartDraw(mode, 0);
    glDrawArrays(mode, static_cast<GLint>(firstVertex), static_cast<GLsizei>(count));
  }
  return Result::Ok;
}

// True when vertices 0..lastVertex of every stream the layout reads lie inside
// their buffers: GL would read past them otherwise.
bool Device::VerticesFit(uint64_t lastVertex) const {
  for (const VertexElement& e : m_state->Elements()) {
    // The same elements are skipped as in PrepareDraw, so one that no shader attribute reads
    // cannot refuse a draw.
    if (AttributeLocation(e.usage, e.usageIndex) < 0) continue;
    const StreamBinding& sb = m_state->streams[e.stream];
    if (!sb.buffer) return false;
    // The last vertex must hold each element but not its full stride. For lastVertex 3, stride 20
    // and an 8-byte element at offset 12, the end is 60 + 12 + 8 = 80, so an 80-byte buffer just
    // fits. lastVertex is 64-bit to keep the product from wrapping.
    const uint64_t end = sb.offset + lastVertex * sb.stride + e.offset + DeclTypeSize(e.type);
    if (end > sb.buffer->Length()) return false;
  }
  return true;
}

Result Device::DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) {
  GLenum mode;
  uint32_t count;
  // Zero has to be refused before the next check: an empty point list has count 0, and count - 1
  // would wrap when startVertex is 0.
  if (primitiveCount == 0 || !PrimitiveMode(type, primitiveCount, &mode, &count)) return Result::InvalidCall;
  if (!VerticesFit(uint64_t{startVertex} + count - 1)) return Result::InvalidCall;
  // No extra byte offset per stream; the start vertex goes to glDrawArrays instead.
  uint32_t base[kMaxStreams] = {};
  if (!PrepareDraw(base, false, 0)) return Result::InvalidCall;
  return DrawArraysOrElements(type, primitiveCount, false, startVertex, 0, 0, 0);
}

// The two unnamed parameters, minIndex and numVertices, are ignored; the vertex range is taken
// from the indices themselves.
Result Device::DrawIndexedPrimitive(uint32_t type, int32_t baseVertex, uint32_t, uint32_t, uint32_t startIndex,
                                    uint32_t primitiveCount) {
  if (primitiveCount == 0 || !m_state->indices) return Result::InvalidCall;
  GLenum mode;
  uint32_t count;
  if (!PrimitiveMode(type, primitiveCount, &mode, &count)) return Result::InvalidCall;
  const IndexBuffer& ib = *m_state->indices.Get();
  // Counted in whole indices: 100 bytes of 16-bit indices hold 50, so start 48 with count 3
  // reaches 51 and is refused. The 64-bit sum cannot wrap.
  if (uint64_t{startIndex} + count > ib.Length() / ib.IndexSize()) return Result::InvalidCall;
  const int64_t highest = ib.HighestIndex(startIndex, count);
  // Signed 64-bit arithmetic lets a negative base show: highest index 3 with base -5 gives -2,
  // which is refused before the cast would turn it into a huge number.
  if (highest + baseVertex < 0 || !VerticesFit(static_cast<uint64_t>(highest + baseVertex))) return Result::InvalidCall;
  uint32_t base[kMaxStreams] = {};
  if (!PrepareDraw(base, false, ib.GlBuffer())) return Result::InvalidCall;
  return DrawArraysOrElements(type, primitiveCount, true, 0, baseVertex, startIndex, ib.IndexSize());
}

Result Device::DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) {
  GLenum mode;
  uint32_t count;
  // A call refused here leaves stream 0 and the index buffer bound as they were; past this point
  // both are unbound, even if the draw fails.
  if (!vertices || stride == 0 || primitiveCount == 0 || !PrimitiveMode(type, primitiveCount, &mode, &count))
    return Result::InvalidCall;
  // GL copies the vertices before returning, so the caller may reuse its memory at once. Each call
  // replaces the buffer's whole contents: two listed triangles with stride 24 upload 144 bytes,
  // read from offset 0.
  glNamedBufferData(m_upVertexBuffer, static_cast<GLsizeiptr>(uint64_t{count} * stride), vertices, GL_STREAM_DRAW);
  // PrepareDraw takes the stride from stream 0, so it is stored there without a buffer; the GL
  // buffer comes from m_upVertexBuffer. VerticesFit is not called on this path, as it refuses a
  // stream that has no buffer.
  m_state->streams[0] = StreamBinding{Ref<VertexBuffer>(), 0, stride};
  uint32_t base[kMaxStreams] = {};
  const bool ok = PrepareDraw(base, true, 0);
  // The result is held rather than returned so that the unbinding below also happens after a
  // failure.
  Result r = ok ? DrawArraysOrElements(type, primitiveCount, false, 0, 0, 0, 0) : Result::InvalidCall;
  // Drawing from caller memory leaves stream 0 and the indices unbound.
  m_state->streams[0] = StreamBinding{};
  m_state->indices.Reset();
  return r;
}

}  // namespace gfx

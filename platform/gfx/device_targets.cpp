// The device: render targets, viewport and scissor, Clear and copies between surfaces.
#include <algorithm>

#include "platform/gfx/device.h"
#include "platform/gfx/device_state.h"
#include "platform/gfx/format.h"
#include "platform/gfx/start_draw_recorder.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/surface_io.h"

namespace gfx {
namespace {

// Puts a surface on one attachment point, choosing the call by whether a renderbuffer or a texture
// level backs it. A null surface detaches whatever is there, and texture 0 does that for either
// kind.
void AttachSurface(GLuint fbo, GLenum attachment, const Surface* s) {
  if (!s) {
    glNamedFramebufferTexture(fbo, attachment, 0, 0);
  } else if (s->GlRenderbuffer()) {
    glNamedFramebufferRenderbuffer(fbo, attachment, GL_RENDERBUFFER, s->GlRenderbuffer());
  } else {
    glNamedFramebufferTexture(fbo, attachment, s->GlTexture(), s->GlLevel());
  }
}

Rect WholeRect(const Surface& s) { return Rect{0, 0, static_cast<int32_t>(s.Width()), static_cast<int32_t>(s.Height())}; }

// Shrinks a to the overlap and tells whether anything is left. {0,0,100,100} with {50,20,200,80}
// becomes {50,20,100,80}. Right and bottom are exclusive, so rectangles that merely touch give
// false; a may then be inside out and must not be used.
bool Intersect(Rect& a, const Rect& b) {
  a.left = std::max(a.left, b.left);
  a.top = std::max(a.top, b.top);
  a.right = std::min(a.right, b.right);
  a.bottom = std::min(a.bottom, b.bottom);
  return a.left < a.right && a.top < a.bottom;
}

// Requires a non-empty rectangle wholly within the surface. Reversed edges fail, so a mirrored
// copy cannot be asked for.
bool InsideSurface(const Rect& r, const Surface& s) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= static_cast<int32_t>(s.Width()) &&
         r.bottom <= static_cast<int32_t>(s.Height());
}

// Reads the color as 0xAARRGGBB and writes it in RGBA order: 0xFF800000 becomes about 0.502, 0, 0,
// 1.
void ColorToFloats(Color32 c, GLfloat out[4]) {
  out[0] = ((c >> 16) & 0xFF) / 255.0f;
  out[1] = ((c >> 8) & 0xFF) / 255.0f;
  out[2] = (c & 0xFF) / 255.0f;
  out[3] = ((c >> 24) & 0xFF) / 255.0f;
}

// Whether a clear of r leaves part of target untouched. GL decides for each
// target it clears (a depth buffer larger than the color target it is drawn
// with is cleared in part where the color target is cleared whole).
bool ClearsPart(const Rect& r, const Surface& target) {
  return r.left > 0 || r.top > 0 || r.right < static_cast<int32_t>(target.Width()) ||
         r.bottom < static_cast<int32_t>(target.Height());
}

// Runs a blit between two surfaces with the scissor test out of the way.
void Blit(const Surface& src, const Rect& s, const Surface& dst, const Rect& d, GLbitfield mask, GLenum filter) {
  // Two temporary framebuffers carry the copy, so the attachments of m_drawFbo and its dirty flag
  // are untouched.
  GLuint fbos[2];
  glCreateFramebuffers(2, fbos);
  // The depth attachment point depends on the format, so source and destination each work out
  // their own.
  const GLenum attachment = (mask & GL_DEPTH_BUFFER_BIT) ? DepthAttachmentFor(src.Desc().format) : GL_COLOR_ATTACHMENT0;
  AttachSurface(fbos[0], attachment, &src);
  AttachSurface(fbos[1], (mask & GL_DEPTH_BUFFER_BIT) ? DepthAttachmentFor(dst.Desc().format) : GL_COLOR_ATTACHMENT0, &dst);
  if (mask & GL_COLOR_BUFFER_BIT) {
    glNamedFramebufferReadBuffer(fbos[0], GL_COLOR_ATTACHMENT0);
    glNamedFramebufferDrawBuffer(fbos[1], GL_COLOR_ATTACHMENT0);
  }
  // The scissor test would clip what the blit writes. It stays off afterwards;
  // ApplyViewportAndScissor sets it again from the shadow.
  glDisable(GL_SCISSOR_TEST);
  glBlitNamedFramebuffer(fbos[0], fbos[1], s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom, mask, filter);
  glDeleteFramebuffers(2, fbos);
}

}  // namespace

// [SECTION] Render targets

Result Device::CheckTarget(Surface* s) const {
  // Null fails here, so setters for which null means unbinding have to test for it before calling.
  if (!s || s->IsSystemMemory() || s->GetDevice() != this) return Result::InvalidCall;
  return Result::Ok;
}

// Target 0 can be replaced but not removed, while the other indices accept null. A depth surface
// is refused at any index.
Result Device::SetRenderTarget(uint32_t index, Surface* surface) {
  if (index >= kMaxRenderTargets) return Result::InvalidCall;
  if (!surface) {
    if (index == 0) return Result::InvalidCall;
  } else if (Failed(CheckTarget(surface)) || surface->IsDepth()) {
    return Result::InvalidCall;
  }
  m_state->renderTargets[index] = Ref<Surface>(surface);
  if (index == 0) {
    // A new first target brings a viewport and scissor rectangle covering all of it.
    m_state->viewport = Viewport{0, 0, surface->Width(), surface->Height(), 0.0f, 1.0f};
    // This overwrites both rectangles, even when the same surface is set again, so a caller
    // wanting its own viewport or scissor must set them after the target.
    m_state->scissor = WholeRect(*surface);
  }
  // Nothing is attached yet; ApplyFramebuffer does that at its next call, so several target
  // changes in a row cost one rebuild.
  m_framebufferDirty = true;
  return Result::Ok;
}

Result Device::GetRenderTarget(uint32_t index, Surface** out) {
  if (!out || index >= kMaxRenderTargets) return Result::InvalidCall;
  *out = m_state->renderTargets[index].Get();
  if (!*out) return Result::NotAvailable;
  (*out)->AddRef();
  return Result::Ok;
}

Result Device::SetDepthStencilSurface(Surface* surface) {
  // Only the kind and owner are checked here. Whether the sample setting agrees with the color
  // target is settled in ApplyFramebuffer, since either of them may still change.
  if (surface && (Failed(CheckTarget(surface)) || !surface->IsDepth())) return Result::InvalidCall;
  m_state->depthStencil = Ref<Surface>(surface);
  m_framebufferDirty = true;
  return Result::Ok;
}

Result Device::GetDepthStencilSurface(Surface** out) {
  if (!out) return Result::InvalidCall;
  *out = m_state->depthStencil.Get();
  if (!*out) return Result::NotAvailable;
  (*out)->AddRef();
  return Result::Ok;
}

void Device::ApplyFramebuffer() {
  // Binding comes before the dirty check, so the draw framebuffer is current after each call even
  // when its attachments need no work.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFbo);
  if (!m_framebufferDirty) return;
  GLenum buffers[kMaxRenderTargets];
  for (uint32_t i = 0; i < kMaxRenderTargets; ++i) {
    const Surface* s = m_state->renderTargets[i].Get();
    AttachSurface(m_drawFbo, GL_COLOR_ATTACHMENT0 + i, s);
    // An empty slot gets GL_NONE but keeps its position, so shader output i goes to target i even
    // when a lower slot is empty.
    buffers[i] = s ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
  }
  glNamedFramebufferDrawBuffers(m_drawFbo, kMaxRenderTargets, buffers);
  // Depth and colour must agree on samples in GL; a mismatched depth surface is left
  // off (the draw then runs without depth) rather than making the target unusable.
  const Surface* depth = m_state->depthStencil.Get();
  const Surface* color = m_state->renderTargets[0].Get();
  if (depth && color && depth->IsMultisampled() != color->IsMultisampled()) depth = nullptr;
  // Emptying the combined point removes both depth and stencil. Without it, changing from a
  // depth-stencil surface to one with depth alone would leave the old stencil attached beside the
  // new depth.
  glNamedFramebufferRenderbuffer(m_drawFbo, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  if (depth) AttachSurface(m_drawFbo, DepthAttachmentFor(depth->Desc().format), depth);
  m_framebufferDirty = false;
}

// [SECTION] Viewport and scissor

Result Device::SetViewport(const Viewport* v) {
  if (!v) return Result::InvalidCall;
  const Surface* rt = m_state->renderTargets[0].Get();
  // An empty viewport is refused, and the depth range must be ordered and lie within 0 to 1.
  if (v->width == 0 || v->height == 0 || v->minZ < 0.0f || v->maxZ > 1.0f || v->minZ > v->maxZ) return Result::InvalidCall;
  // The sums are made in 64 bits so that a huge offset cannot wrap into range: x 0xFFFFFFFF plus
  // width 2 would be 1 in 32 bits. With no target 0 bound there is no size to compare with and the
  // test is skipped.
  if (rt && (uint64_t{v->x} + v->width > rt->Width() || uint64_t{v->y} + v->height > rt->Height()))
    return Result::InvalidCall;
  m_state->viewport = *v;
  return Result::Ok;
}

Result Device::GetViewport(Viewport* out) const {
  if (!out) return Result::InvalidCall;
  *out = m_state->viewport;
  return Result::Ok;
}

Result Device::SetScissorRect(const Rect* r) {
  // An empty rectangle is allowed but a reversed one is not, as it would give glScissor a negative
  // size. The rectangle is not held to the size of the target.
  if (!r || r->left > r->right || r->top > r->bottom) return Result::InvalidCall;
  m_state->scissor = *r;
  return Result::Ok;
}

Result Device::GetScissorRect(Rect* out) const {
  if (!out) return Result::InvalidCall;
  *out = m_state->scissor;
  return Result::Ok;
}

// Sends the shadowed rectangles to GL, which also undoes the scissor changes that Clear, ColorFill
// and Blit leave behind. The edges become a size: {10,20,110,70} is sent as 10, 20, 100, 50. The y
// values are passed on without flipping.
void Device::ApplyViewportAndScissor() {
  const Viewport& v = m_state->viewport;
  glViewport(static_cast<GLint>(v.x), static_cast<GLint>(v.y), static_cast<GLsizei>(v.width), static_cast<GLsizei>(v.height));
  glDepthRangef(v.minZ, v.maxZ);
  if (m_state->renderStates[rs::kScissorTestEnable]) {
    const Rect& r = m_state->scissor;
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

// [SECTION] Scene and Clear

Result Device::BeginScene() {
  // Scenes do not nest: a second BeginScene before EndScene fails and leaves the first one open.
  if (m_inScene) return Result::InvalidCall;
  m_inScene = true;
  return Result::Ok;
}

Result Device::EndScene() {
  if (!m_inScene) return Result::InvalidCall;
  m_inScene = false;
  return Result::Ok;
}

void Device::Flush() { glFlush(); }

// Clears the chosen buffers inside each rectangle, cut down to the viewport and, when its test is
// on, the scissor rectangle. No rectangles means the whole of that area.
Result Device::Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, Color32 color, float z, uint32_t stencil) {
  if ((flags & (clear::kTarget | clear::kZBuffer | clear::kStencil)) == 0) return Result::InvalidCall;
  if (rectCount > 0 && !rects) return Result::InvalidCall;
  const Surface* depth = m_state->depthStencil.Get();
  // Asking for depth or stencil with no depth surface bound fails the whole call, so the color is
  // not cleared either.
  if ((flags & (clear::kZBuffer | clear::kStencil)) && !depth) return Result::InvalidCall;
  // The clears below address m_drawFbo directly, so its attachments have to be current first.
  ApplyFramebuffer();
  const Viewport& v = m_state->viewport;
  // GL clears ignore the viewport, so it is turned into a rectangle to be applied as a scissor. A
  // viewport of 640 by 480 with scissor {600,400,800,600} leaves {600,400,640,480}. An empty
  // overlap counts as success.
  Rect limit{static_cast<int32_t>(v.x), static_cast<int32_t>(v.y), static_cast<int32_t>(v.x + v.width),
             static_cast<int32_t>(v.y + v.height)};
  if (m_state->renderStates[rs::kScissorTestEnable] && !Intersect(limit, m_state->scissor)) return Result::Ok;
  if (m_pixelsSuppressed) return Result::Ok;
  if (flags & clear::kTarget)
    for (const auto& target : m_state->renderTargets)
      if (target) target->MarkChanged();

  GLfloat rgba[4];
  ColorToFloats(color, rgba);
  // GL clears obey the scissor and the write masks, so both are set here whatever the render
  // states say. They are not put back, so a later draw has to set its own.
  glEnable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  const uint32_t count = rectCount > 0 ? rectCount : 1;
  for (uint32_t i = 0; i < count; ++i) {
    // Each rectangle starts from a fresh copy, because Intersect changes its first argument; one
    // that misses the area is skipped.
    Rect r = limit;
    if (rectCount > 0 && !Intersect(r, rects[i])) continue;
    glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // Only this format counts as having stencil. With another depth format a stencil request is
    // passed over and the call still returns Ok.
    const bool hasStencil = depth && depth->Desc().format == fmt::kD24S8;
    if (RecordingStartDraws()) {
      // One entry per call below, as GL makes one clear of each.
      bool colorPart = false;
      for (const auto& target : m_state->renderTargets) colorPart = colorPart || (target && ClearsPart(r, *target.Get()));
      const bool depthPart = depth && ClearsPart(r, *depth);
      if (flags & clear::kTarget) RecordStartClear(GL_COLOR_BUFFER_BIT, colorPart);
      if ((flags & clear::kZBuffer) && (flags & clear::kStencil) && hasStencil) {
        RecordStartClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, depthPart);
      } else {
        if (flags & clear::kZBuffer) RecordStartClear(GL_DEPTH_BUFFER_BIT, depthPart);
        if ((flags & clear::kStencil) && hasStencil) RecordStartClear(GL_STENCIL_BUFFER_BIT, depthPart);
      }
    }
    if (flags & clear::kTarget)
      for (uint32_t t = 0; t < kMaxRenderTargets; ++t)
        if (m_state->renderTargets[t]) glClearNamedFramebufferfv(m_drawFbo, GL_COLOR, static_cast<GLint>(t), rgba);
    if ((flags & clear::kZBuffer) && (flags & clear::kStencil) && hasStencil) {
      glClearNamedFramebufferfi(m_drawFbo, GL_DEPTH_STENCIL, 0, z, static_cast<GLint>(stencil));
    } else {
      if (flags & clear::kZBuffer) glClearNamedFramebufferfv(m_drawFbo, GL_DEPTH, 0, &z);
      if ((flags & clear::kStencil) && hasStencil) {
        GLint s = static_cast<GLint>(stencil);
        glClearNamedFramebufferiv(m_drawFbo, GL_STENCIL, 0, &s);
      }
    }
  }
  return Result::Ok;
}

// [SECTION] Copies and read-back

Result Device::StretchRect(Surface* source, const Rect* sourceRect, Surface* dest, const Rect* destRect, uint32_t filt) {
  if (Failed(CheckTarget(source)) || Failed(CheckTarget(dest)) || source == dest) return Result::InvalidCall;
  // The destination must be single-sampled, and depth cannot be copied to color or back.
  if (dest->IsMultisampled() || source->IsDepth() != dest->IsDepth()) return Result::InvalidCall;
  const Rect s = sourceRect ? *sourceRect : WholeRect(*source);
  const Rect d = destRect ? *destRect : WholeRect(*dest);
  if (!InsideSurface(s, *source) || !InsideSurface(d, *dest)) return Result::InvalidCall;
  const bool sameSize = (s.right - s.left == d.right - d.left) && (s.bottom - s.top == d.bottom - d.top);
  if (m_pixelsSuppressed) return Result::Ok;
  dest->MarkChanged();
  if (source->IsDepth()) {
    if (!sameSize || source->Desc().format != dest->Desc().format) return Result::InvalidCall;
    // GL allows only nearest filtering for depth blits, so the caller's filter is not used.
    Blit(*source, s, *dest, d, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    return Result::Ok;
  }
  // At equal size each texel maps onto one texel, so nearest gives an exact copy and linear is
  // used only for scaling.
  const GLenum glFilter = filt == filter::kLinear && !sameSize ? GL_LINEAR : GL_NEAREST;
  if (source->IsMultisampled() && !sameSize) {
    // GL resolves only at equal size: resolve the source rectangle first, then scale.
    Ref<Surface> resolved;
    // The temporary target has the full size of the source, so the rectangle s fits both steps
    // unchanged. Shrinking a multisampled 100 by 100 area to 50 by 50 resolves 100 to 100 and then
    // filters to 50. Its Ref lets it go on return.
    Result r = CreateRenderTarget(source->Width(), source->Height(), source->Desc().format, msaa::kNone, 0, false,
                                  resolved.Out());
    if (Failed(r)) return r;
    Blit(*source, s, *resolved.Get(), s, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    Blit(*resolved.Get(), s, *dest, d, GL_COLOR_BUFFER_BIT, glFilter);
    return Result::Ok;
  }
  Blit(*source, s, *dest, d, GL_COLOR_BUFFER_BIT, glFilter);
  return Result::Ok;
}

// Fills through a framebuffer of its own, so the surface need not be bound as a target, and the
// shadowed viewport and scissor do not limit the fill.
Result Device::ColorFill(Surface* surface, const Rect* rect, Color32 color) {
  if (Failed(CheckTarget(surface)) || surface->IsDepth()) return Result::InvalidCall;
  const Rect r = rect ? *rect : WholeRect(*surface);
  if (!InsideSurface(r, *surface)) return Result::InvalidCall;
  surface->MarkChanged();
  GLuint fbo = 0;
  glCreateFramebuffers(1, &fbo);
  AttachSurface(fbo, GL_COLOR_ATTACHMENT0, surface);
  glNamedFramebufferDrawBuffer(fbo, GL_COLOR_ATTACHMENT0);
  GLfloat rgba[4];
  ColorToFloats(color, rgba);
  // The scissor box is what confines the clear to r. The test stays enabled afterwards, as it does
  // after Clear.
  glEnable(GL_SCISSOR_TEST);
  glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearNamedFramebufferfv(fbo, GL_COLOR, 0, rgba);
  glDeleteFramebuffers(1, &fbo);
  return Result::Ok;
}

Result Device::ReadSurface(Surface* surface, Image* out) {
  if (!surface || !out) return Result::InvalidCall;
  const FormatInfo* f = FindFormat(surface->Desc().format);
  // Only color formats of four bytes per pixel with byte-sized components can be read; a format
  // that is not found is refused too.
  if (!f || f->depth || f->bytesPerPixel != 4 || f->cpuType != GL_UNSIGNED_BYTE) return Result::InvalidCall;
  Image image;
  image.width = surface->Width();
  image.height = surface->Height();
  // Pixels are read into a local image, so a failed read leaves the caller's image as it was.
  if (!ReadSurfacePixels(*surface, image.bgra)) return Result::Fail;
  *out = std::move(image);
  return Result::Ok;
}

}  // namespace gfx

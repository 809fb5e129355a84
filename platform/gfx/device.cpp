// The device: creation, the loss protocol, swap chains and resource creation.
// States live in device_states.cpp, targets and copies in device_targets.cpp,
// draws in device_draw.cpp.
#include "platform/gfx/device.h"

#include "platform/gfx/adapter.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/device_state.h"
#include "platform/gfx/egl_context.h"
#include "platform/gfx/format.h"
#include "platform/gfx/present_target.h"
#include "platform/gfx/program_cache.h"
#include "platform/gfx/released_storage.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/swap_chain.h"
#include "platform/gfx/texture.h"

namespace gfx {
namespace {

// The 64-bit first factor keeps the whole product in 64 bits. For 1920 x 1080 at 4 bytes and type
// 4 it gives 33177600 bytes; types 0 and 1 both count as one sample.
uint64_t SurfaceBytes(uint32_t format, uint32_t w, uint32_t h, uint32_t msType) {
  const FormatInfo* f = FindFormat(format);
  return uint64_t{f ? f->bytesPerPixel : 4} * w * h * (msType ? msType : 1);
}

bool SizeOk(uint32_t w, uint32_t h) { return w > 0 && h > 0 && w <= kMaxTextureSize && h <= kMaxTextureSize; }

}  // namespace

// [SECTION] Creation and lifetime

namespace {
// Number of coming CreateDevice calls that are to fail. Both overloads count, as one forwards to
// the other, while Device::Create itself ignores it.
uint32_t g_failCreations = 0;
}  // namespace

Result CreateDevice(const PresentParameters& params, PresentTarget* focusWindow, Device** out) {
  if (g_failCreations > 0) {
    --g_failCreations;
    if (out) *out = nullptr;
    return Result::NotAvailable;
  }
  return Device::Create(params, focusWindow, out);
}

Result CreateDevice(const PresentParameters& params, PresentTarget* focusWindow, uint32_t, Device** out) {
  return CreateDevice(params, focusWindow, out);
}

void FailDeviceCreationForTesting(uint32_t count) { g_failCreations = count; }

// Passes no device to its Resource base, as the device does not belong to another one. GL objects
// are made in Create, because a constructor could not report their failure.
Device::Device() : Resource(nullptr, pool::kDefault, 0), m_state(std::make_unique<DeviceState>()) {}

Result Device::Create(const PresentParameters& params, PresentTarget* focusWindow, Device** out) {
  if (!out) return Result::InvalidCall;
  *out = nullptr;
  if (!EnsureContext()) return Result::NotAvailable;
  Device* d = new Device();
  d->m_params = params;
  d->m_focusWindow = focusWindow;
  if (!d->m_params.deviceWindow) d->m_params.deviceWindow = focusWindow;
  d->m_programs = std::make_unique<ProgramCache>();
  // Rows are exchanged with GL tightly packed. With GL's default alignment of 4, a row of five
  // 16-bit pixels would be taken as 12 bytes instead of 10.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Direct3D's conventions: depth 0..1, and window row 0 (the top) is memory row 0.
  glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  glCreateFramebuffers(1, &d->m_drawFbo);
  d->m_vertexArrays = std::make_unique<VertexArrayCache>();
  glCreateBuffers(1, &d->m_upVertexBuffer);
  glCreateSamplers(static_cast<GLsizei>(d->m_samplers.size()), d->m_samplers.data());
  // Needs the parameters, window and GL settings from above. On failure the Release runs the
  // destructor, which copes with a half-built set of implicit objects, and the caller's pointer
  // stays null.
  Result r = d->CreateImplicitObjects();
  if (Failed(r)) {
    d->Release();
    return r;
  }
  // Comes last because the default render target, viewport and scissor are taken from the implicit
  // back buffer.
  d->ResetStates();
  *out = d;
  return Result::Ok;
}

Device::~Device() {
  // Bindings go first, while m_resources and the vertex array cache still exist for any object
  // whose last reference this drops.
  m_state.reset();
  ReleaseImplicitObjects();
  // Objects the caller still holds outlive the device but no longer report to it.
  for (Resource* r : m_resources) r->m_device = nullptr;
  m_resources.clear();
  m_programs.reset();
  glDeleteFramebuffers(1, &m_drawFbo);
  m_vertexArrays.reset();
  glDeleteBuffers(1, &m_upVertexBuffer);
  glDeleteSamplers(static_cast<GLsizei>(m_samplers.size()), m_samplers.data());
}

void Device::ForgetBufferVertexArrays(GLuint buffer) {
  // The cache is null until Create has made it and again once the destructor has reset it.
  if (m_vertexArrays) m_vertexArrays->ForgetBuffer(buffer);
}

// m_videoBytes is raised here, not in ReserveAllocation, so it counts objects that really exist.
void Device::TrackResource(Resource* r) {
  m_resources.insert(r);
  m_videoBytes += r->m_videoBytes;
}

void Device::UntrackResource(Resource* r) {
  // The size is subtracted only if the object was in the set, so a repeated call cannot lower the
  // total twice.
  if (m_resources.erase(r)) m_videoBytes -= r->m_videoBytes;
  if (SwapChain* chain = dynamic_cast<SwapChain*>(r)) std::erase(m_additionalChains, chain);
}

void Device::FailAllocationsForTesting(uint32_t skip, uint32_t count) {
  m_failSkip = skip;
  m_failCount = count;
}

// Only checks; nothing is set aside. With skip 2 and count 1, the first two calls go on to the
// budget test, the third fails, and later ones are normal again. Requests of 0 bytes use up these
// counts too.
bool Device::ReserveAllocation(uint64_t bytes) {
  if (m_failCount > 0) {
    if (m_failSkip > 0) {
      --m_failSkip;
    } else {
      --m_failCount;
      return false;
    }
  }
  // A budget of 0 means no limit.
  return m_budget == 0 || m_videoBytes + bytes <= m_budget;
}

// Counts what blocks Reset. Internal objects are left out because Reset releases the implicit
// chain and depth surface itself; objects with an owner are not counted separately either.
uint32_t Device::LiveDefaultPoolObjects() const {
  uint32_t n = 0;
  for (const Resource* r : m_resources)
    if (r->m_pool == pool::kDefault && !r->m_internal && !r->m_owner) ++n;
  return n;
}

std::string Device::DescribeLiveDefaultPoolObjects() const {
  std::string text;
  for (const Resource* r : m_resources) {
    // Must match the filter in LiveDefaultPoolObjects, or the text would name objects other than
    // those that block Reset.
    if (r->m_pool != pool::kDefault || r->m_internal || r->m_owner) continue;
    std::string one;
    if (const auto* t = dynamic_cast<const Texture*>(r)) {
      one = "texture " + std::to_string(t->Width()) + " x " + std::to_string(t->Height());
    } else if (const auto* f = dynamic_cast<const Surface*>(r)) {
      one = (f->IsDepth() ? "depth surface " : "surface ") + std::to_string(f->Width()) + " x " +
            std::to_string(f->Height());
    } else if (const auto* v = dynamic_cast<const VertexBuffer*>(r)) {
      one = "vertex buffer " + std::to_string(v->Length()) + " bytes";
    } else if (const auto* i = dynamic_cast<const IndexBuffer*>(r)) {
      one = "index buffer " + std::to_string(i->Length()) + " bytes";
    } else if (dynamic_cast<const SwapChain*>(r)) {
      one = "swap chain";
    } else {
      one = "object";
    }
    text += (text.empty() ? "" : ", ") + one;
  }
  return text;
}

// [SECTION] Loss protocol

Result Device::TestCooperativeLevel() const {
  switch (m_coopLevel) {
    case CooperativeLevel::Lost: return Result::DeviceLost;
    case CooperativeLevel::NotReset: return Result::DeviceNotReset;
    default: return Result::Ok;
  }
}

// Does not clean up after itself: if the depth surface fails, the chain stays in m_implicitChain.
// Create then relies on the destructor, and Reset calls ReleaseImplicitObjects.
Result Device::CreateImplicitObjects() {
  Result r = Result::Ok;
  m_implicitChain = SwapChain::Create(this, m_params, &r);
  if (!m_implicitChain) return r;
  // Marked internal so that LiveDefaultPoolObjects does not hold the device's own chain against
  // the caller.
  m_implicitChain->m_internal = true;
  // Reads the chain's parameters back before the depth surface is sized from them, so that both
  // use the same dimensions.
  m_implicitChain->GetPresentParameters(&m_params);
  if (m_params.enableAutoDepthStencil) {
    Surface* depth = nullptr;
    r = CreateDepthStencilSurface(m_params.backBufferWidth, m_params.backBufferHeight, m_params.autoDepthStencilFormat,
                                  m_params.multiSampleType, 0, false, &depth);
    if (Failed(r)) return r;
    m_autoDepth = depth;
    m_autoDepth->m_internal = true;
  }
  return Result::Ok;
}

void Device::ReleaseImplicitObjects() {
  // The member is null before Release runs, so code reached from there cannot pick up the dying
  // object. It also makes a second call do nothing, as when the destructor follows a failed Reset.
  if (m_autoDepth) std::exchange(m_autoDepth, nullptr)->Release();
  if (m_implicitChain) std::exchange(m_implicitChain, nullptr)->Release();
}

// Also runs after a failed Reset, when there is no implicit chain. Render target 0 and the depth
// stencil are then null, and viewport and scissor keep what SetDefaults gave them.
void Device::ResetStates() {
  m_state->SetDefaults(m_autoDepth != nullptr);
  Surface* back = m_implicitChain ? m_implicitChain->BackBuffer() : nullptr;
  m_state->renderTargets[0] = Ref<Surface>(back);
  m_state->depthStencil = Ref<Surface>(m_autoDepth);
  if (back) {
    m_state->viewport = Viewport{0, 0, back->Width(), back->Height(), 0.0f, 1.0f};
    m_state->scissor = Rect{0, 0, static_cast<int32_t>(back->Width()), static_cast<int32_t>(back->Height())};
  }
  m_framebufferDirty = true;
}

Result Device::Reset(PresentParameters* params) {
  if (!params) return Result::InvalidCall;
  // A lost device has to reach NotReset before it can be reset; a device in the Ok state may be
  // reset at any time.
  if (m_coopLevel == CooperativeLevel::Lost) return Result::DeviceLost;
  // A reset drops every binding first, as the state returns to its defaults.
  m_state->SetDefaults(false);
  // Checked after the bindings are dropped, so an object kept alive by a binding alone does not
  // block the reset. What remains is held by the caller, who must release it and call again.
  if (LiveDefaultPoolObjects() > 0) return Result::InvalidCall;
  ReleaseImplicitObjects();
  ReturnReleasedStorage();
  m_params = *params;
  if (!m_params.deviceWindow) m_params.deviceWindow = m_focusWindow;
  Result r = CreateImplicitObjects();
  // m_coopLevel keeps its value here, so the device still reports its earlier state. With no
  // implicit chain, Present returns DeviceLost until a later Reset succeeds.
  if (Failed(r)) {
    ReleaseImplicitObjects();
    ResetStates();
    return r;
  }
  *params = m_params;
  m_coopLevel = CooperativeLevel::Ok;
  ResetStates();
  return Result::Ok;
}

// [SECTION] Swap chains

Result Device::GetSwapChain(uint32_t index, SwapChain** out) {
  if (!out) return Result::InvalidCall;
  *out = nullptr;
  // Index 0 is the implicit chain and index n is entry n - 1 of the additional ones. Testing for 0
  // first keeps index - 1 from wrapping.
  SwapChain* chain = index == 0 ? m_implicitChain : (index - 1 < m_additionalChains.size() ? m_additionalChains[index - 1] : nullptr);
  if (!chain) return Result::InvalidCall;
  // The caller receives its own reference and has to release it.
  chain->AddRef();
  *out = chain;
  return Result::Ok;
}

Result Device::CreateAdditionalSwapChain(PresentParameters* params, SwapChain** out) {
  if (!params || !out) return Result::InvalidCall;
  *out = nullptr;
  PresentParameters p = *params;
  if (!p.deviceWindow) p.deviceWindow = m_focusWindow;
  Result r = Result::Ok;
  SwapChain* chain = SwapChain::Create(this, p, &r);
  if (!chain) return r;
  // Stores a plain pointer without adding a reference, so the list does not keep the chain alive;
  // UntrackResource takes the entry out.
  m_additionalChains.push_back(chain);
  *out = chain;
  return Result::Ok;
}

Result Device::GetBackBuffer(uint32_t chain, uint32_t index, Surface** out) {
  if (!out) return Result::InvalidCall;
  *out = nullptr;
  // Holds the reference that GetSwapChain adds and gives it back on return.
  Ref<SwapChain> c;
  Result r = GetSwapChain(chain, c.Out());
  if (Failed(r)) return r;
  return c->GetBackBuffer(index, out);
}

Result Device::Present(const Rect* sourceRect, const Rect* destRect, PresentTarget* windowOverride,
                       const void* dirtyRegion) {
  if (!m_implicitChain) return Result::DeviceLost;
  return m_implicitChain->Present(sourceRect, destRect, windowOverride, dirtyRegion, 0);
}

// [SECTION] Resources

Result Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t use, uint32_t format,
                             uint32_t memPool, Texture** out) {
  if (!out) return Result::InvalidCall;
  *out = nullptr;
  const FormatInfo* f = FindFormat(format);
  // Arguments are checked before ReserveAllocation, so an invalid call does not use up a failure
  // planned by a test.
  if (!f || f->depth || !SizeOk(width, height) || memPool > pool::kScratch) return Result::InvalidCall;
  if ((use & usage::kRenderTarget) && memPool != pool::kDefault) return Result::InvalidCall;
  // Only default pool textures count against the video memory budget; the other pools ask for 0
  // bytes.
  const uint64_t bytes = memPool == pool::kDefault ? SurfaceBytes(format, width, height, 0) : 0;
  if (!ReserveAllocation(bytes)) return Result::OutOfVideoMemory;
  Texture* t = Texture::Create(this, width, height, levels, use, format, memPool, bytes);
  if (!t) return Result::OutOfVideoMemory;
  *out = t;
  return Result::Ok;
}

Result Device::CreateRenderTarget(uint32_t width, uint32_t height, uint32_t format, uint32_t msType, uint32_t,
                                  bool, Surface** out) {
  if (!out) return Result::InvalidCall;
  *out = nullptr;
  const FormatInfo* f = FindFormat(format);
  if (!f || f->depth || !SizeOk(width, height) || msType > msaa::kMaxType) return Result::InvalidCall;
  if (msType > 1 && Failed(CheckMultiSampleType(format, true, msType, nullptr))) return Result::InvalidCall;
  return CreateGpuSurface(width, height, format, usage::kRenderTarget, msType, out);
}

// Shared by render targets and depth surfaces. It expects checked arguments and an `out` already
// set to null, as it writes `out` on success alone.
Result Device::CreateGpuSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t use, uint32_t msType,
                                Surface** out) {
  const uint64_t bytes = SurfaceBytes(format, width, height, msType);
  if (!ReserveAllocation(bytes)) return Result::OutOfVideoMemory;
  SurfaceDesc d;
  d.format = format;
  d.usage = use;
  d.multiSampleType = msType;
  d.width = width;
  d.height = height;
  Surface* s = Surface::CreateStandalone(this, d, bytes);
  // A surface can exist without usable GL storage, so it is released here and reported as lack of
  // memory.
  if (!s || !s->Valid()) {
    if (s) s->Release();
    return Result::OutOfVideoMemory;
  }
  *out = s;
  return Result::Ok;
}

Result Device::CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t msType,
                                         uint32_t, bool, Surface** out) {
  if (!out) return Result::InvalidCall;
  *out = nullptr;
  if (!IsDepthFormat(format) || !SizeOk(width, height) || msType > msaa::kMaxType) return Result::InvalidCall;
  // A colour format can stand in for the depth format because the check's sample limit depends on
  // msType alone. Types 0 and 1 need no check.
  if (msType > 1 && Failed(CheckMultiSampleType(fmt::kA8R8G8B8, true, msType, nullptr))) return Result::InvalidCall;
  Surface* s = nullptr;
  Result r = CreateGpuSurface(width, height, format, usage::kDepthStencil, msType, &s);
  if (Failed(r)) return r;
  // A new depth surface holds Z 0 until it is cleared.
  GLuint fbo = 0;
  glCreateFramebuffers(1, &fbo);
  glNamedFramebufferRenderbuffer(fbo, DepthAttachmentFor(format), GL_RENDERBUFFER, s->GlRenderbuffer());
  const GLfloat zero = 0.0f;
  GLboolean mask = GL_TRUE;
  // Clears obey the depth mask and the scissor test. Both are opened for a full clear and then put
  // back, so creating a surface does not disturb the drawing state.
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearNamedFramebufferfv(fbo, GL_DEPTH, 0, &zero);
  glDepthMask(mask);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  // The framebuffer was needed only for the clear; the renderbuffer still belongs to the surface.
  glDeleteFramebuffers(1, &fbo);
  *out = s;
  return Result::Ok;
}

Result Device::CreateVertexBuffer(uint32_t length, uint32_t use, uint32_t fvf, uint32_t memPool, VertexBuffer** out) {
  if (!out) return Result::InvalidCall;
  *out = nullptr;
  if (length == 0) return Result::InvalidCall;
  if (!ReserveAllocation(memPool == pool::kDefault ? length : 0)) return Result::OutOfVideoMemory;
  auto* b = new VertexBuffer(this, length, use, fvf, memPool);
  // The constructor signals lack of memory by a zero GL name. The destructor returns early for
  // such a buffer, so Release is enough here.
  if (!b->Valid()) {
    b->Release();
    return Result::OutOfVideoMemory;
  }
  *out = b;
  return Result::Ok;
}

Result Device::CreateIndexBuffer(uint32_t length, uint32_t use, uint32_t format, uint32_t memPool, IndexBuffer** out) {
  if (!out) return Result::InvalidCall;
  *out = nullptr;
  // Other formats must be refused here, since IndexSize treats everything but kIndex32 as 2 bytes.
  if (length == 0 || (format != fmt::kIndex16 && format != fmt::kIndex32)) return Result::InvalidCall;
  if (!ReserveAllocation(memPool == pool::kDefault ? length : 0)) return Result::OutOfVideoMemory;
  auto* b = new IndexBuffer(this, length, use, format, memPool);
  if (!b->Valid()) {
    b->Release();
    return Result::OutOfVideoMemory;
  }
  *out = b;
  return Result::Ok;
}

Result Device::CreateVertexShader(const char* glslBody, Shader** out) {
  if (!glslBody || !out) return Result::InvalidCall;
  *out = nullptr;
  // Compiled before a Shader is made, so a body that fails to compile leaves the caller's pointer
  // null. m_shaderLog is shared with CreatePixelShader.
  GLuint s = ProgramCache::Compile(GL_VERTEX_SHADER, glslBody, &m_shaderLog);
  if (!s) return Result::Fail;
  *out = new Shader(this, true, s);
  return Result::Ok;
}

Result Device::CreatePixelShader(const char* glslBody, Shader** out) {
  if (!glslBody || !out) return Result::InvalidCall;
  *out = nullptr;
  GLuint s = ProgramCache::Compile(GL_FRAGMENT_SHADER, glslBody, &m_shaderLog);
  if (!s) return Result::Fail;
  *out = new Shader(this, false, s, glslBody);
  return Result::Ok;
}

Result Device::GetDeviceCaps(Caps* out) const { return GetAdapterCaps(out); }

// Asks the driver, or the test override, and takes no account of m_budget or m_videoBytes.
uint64_t Device::GetAvailableTextureMem() const { return ProbeVideoMemory(); }

}  // namespace gfx

#pragma once
// The rendering device: the one object through which everything is drawn.
//
// It is shaped after the Direct3D 9 device the engine is written against and keeps
// the semantics the engine relies on:
//  - depth in clip space runs 0..1 and every render target is stored top row first,
//    so texture coordinate v = 0 is the top row of whatever was rendered;
//  - pixel centres lie on integer coordinates: a pre-transformed quad from
//    (-0.5, -0.5) to (W - 0.5, H - 0.5) covers exactly the W x H pixels;
//  - SetRenderTarget(0, ...) resets the viewport and scissor rectangle to the new
//    target; Clear touches only the viewport (and the scissor rectangle when the
//    scissor test is on);
//  - matrices are row vectors (v x M), world x view x projection;
//  - every state is kept in a shadow and can be read back.
// It renders on gfx's own EGL context (egl_context.h); all calls belong on the thread
// that created it.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/math/math.h"
#include "platform/gfx/image.h"
#include "platform/gfx/limits.h"
#include "platform/gfx/resource.h"
#include "platform/gfx/types.h"
#include "platform/gfx/vertex_array_cache.h"

namespace gfx {

class Surface;
class Texture;
class SwapChain;
class VertexBuffer;
class IndexBuffer;
class Shader;
class PresentTarget;
class ProgramCache;
struct DeviceState;

class Device : public Resource {
 public:
  // ---- Loss protocol -------------------------------------------------------
  // Ok, DeviceLost (wait) or DeviceNotReset (release default-pool objects, Reset).
  Result TestCooperativeLevel() const;
  // Re-creates the implicit swap chain (and its auto depth surface) from params,
  // restores every state to its default. Fails with InvalidCall while any
  // default-pool object made by the caller is still alive, with DeviceLost while
  // the device is lost. Width/height 0 take the device window's client size.
  Result Reset(PresentParameters* params);

  // Test hooks: the cooperative level TestCooperativeLevel and Present report; the
  // next `skip` allocations succeed, then `count` fail with OutOfVideoMemory; a
  // video-memory budget in bytes beyond which allocations fail (0 = none).
  void SetCooperativeLevelForTesting(CooperativeLevel level) { m_coopLevel = level; }
  void FailAllocationsForTesting(uint32_t skip, uint32_t count);
  void SetVideoMemoryBudgetForTesting(uint64_t bytes) { m_budget = bytes; }
  // Bytes of video memory held by live objects, and how many default-pool objects
  // the caller still holds (what Reset checks).
  uint64_t VideoBytesInUse() const { return m_videoBytes; }
  uint32_t LiveDefaultPoolObjects() const;
  // Those objects in words, one after the other: "vertex buffer 112 bytes,
  // surface 720 x 406, texture 1 x 1" (empty when none is left), so that a
  // refused reset names what still holds it.
  std::string DescribeLiveDefaultPoolObjects() const;

  // ---- Swap chains ---------------------------------------------------------
  // Chain 0 is the implicit chain; additional chains follow in creation order.
  Result GetSwapChain(uint32_t index, SwapChain** out);
  // A new chain with its own back buffer of params' size (0 x 0 = window client size).
  Result CreateAdditionalSwapChain(PresentParameters* params, SwapChain** out);
  Result GetBackBuffer(uint32_t chain, uint32_t index, Surface** out);
  // Presents the implicit chain.
  Result Present(const Rect* sourceRect, const Rect* destRect, PresentTarget* windowOverride, const void* dirtyRegion);
  // The parameters the device was created or last reset with.
  const PresentParameters& PresentParams() const { return m_params; }

  // ---- Resources -----------------------------------------------------------
  // levels 0 = the full chain. usage: kRenderTarget, kDynamic or 0.
  Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                       uint32_t pool, Texture** out);
  // A stand-alone colour target, multisampled when msType is 2..16.
  Result CreateRenderTarget(uint32_t width, uint32_t height, uint32_t format, uint32_t msType, uint32_t msQuality,
                            bool lockable, Surface** out);
  // A depth surface (D16, D24X8, D24S8, D32); its contents start at Z 0.
  Result CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t msType,
                                   uint32_t msQuality, bool discard, Surface** out);
  // length in bytes; fvf is remembered only.
  Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool, VertexBuffer** out);
  // format fmt::kIndex16 or kIndex32.
  Result CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool, IndexBuffer** out);
  // Programmable stages in GLSL (see program_interface.h for what they may use).
  Result CreateVertexShader(const char* glslBody, Shader** out);
  Result CreatePixelShader(const char* glslBody, Shader** out);
  // The compiler's log of the last shader that failed to compile.
  const std::string& LastShaderLog() const { return m_shaderLog; }

  // ---- Targets and copies --------------------------------------------------
  // Binds a colour target (index 0..3; null unbinds 1..3). Index 0 also resets
  // the viewport and scissor rectangle to the whole surface.
  Result SetRenderTarget(uint32_t index, Surface* surface);
  Result GetRenderTarget(uint32_t index, Surface** out);
  // Binds a depth surface (null = none); it may be larger than the colour target.
  Result SetDepthStencilSurface(Surface* surface);
  Result GetDepthStencilSurface(Surface** out);
  // Copies a rectangle between GPU surfaces (whole surfaces when null), resolving a
  // multisampled source. Point filter at equal size copies exactly.
  Result StretchRect(Surface* source, const Rect* sourceRect, Surface* dest, const Rect* destRect, uint32_t filter);
  // Fills a rectangle of a colour surface.
  Result ColorFill(Surface* surface, const Rect* rect, Color32 color);
  // Reads a colour surface (8-bit formats) into an image, top row first.
  Result ReadSurface(Surface* surface, Image* out);

  // ---- Frame ---------------------------------------------------------------
  Result BeginScene();
  Result EndScene();
  // Hands what has been drawn so far to the GPU without waiting for it: a
  // software rasteriser then fills those pixels on its threads while the
  // caller goes on submitting the next draws.
  void Flush();
  // While suppressed, draws, clears, copies between surfaces and presents do
  // nothing, and every other call takes effect as usual: a frame run that way
  // updates all that a frame updates except its pixels (a movie's frames
  // before its range, stepped only for the state they leave).
  void SuppressPixels(bool on) { m_pixelsSuppressed = on; }
  bool ArePixelsSuppressed() const { return m_pixelsSuppressed; }
  // Clears target and/or depth inside the viewport, further limited to rects when given.
  Result Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, Color32 color, float z, uint32_t stencil);
  Result SetViewport(const Viewport* viewport);
  Result GetViewport(Viewport* out) const;
  Result SetScissorRect(const Rect* rect);
  Result GetScissorRect(Rect* out) const;

  // ---- States (numbers as in types.h; raw numbers are accepted) -------------
  Result SetRenderState(uint32_t state, uint32_t value);
  Result GetRenderState(uint32_t state, uint32_t* value) const;
  Result SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
  Result GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) const;
  Result SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value);
  Result GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) const;
  // Binds a texture to a stage/sampler (0..15); null unbinds.
  Result SetTexture(uint32_t stage, Texture* texture);
  Result GetTexture(uint32_t stage, Texture** out);
  Result SetTransform(uint32_t slot, const d3dx::Matrix* matrix);
  Result GetTransform(uint32_t slot, d3dx::Matrix* out) const;
  // The same with plain 16 floats, row by row.
  Result SetTransformFloats(uint32_t slot, const float* m16);
  Result GetTransformFloats(uint32_t slot, float* m16) const;
  Result SetLight(uint32_t index, const Light* light);
  Result GetLight(uint32_t index, Light* out) const;
  Result LightEnable(uint32_t index, bool enable);
  Result GetLightEnable(uint32_t index, bool* out) const;
  Result SetMaterial(const Material* material);
  Result GetMaterial(Material* out) const;
  // Selects the vertex layout by FVF bits.
  Result SetFVF(uint32_t fvf);
  // The FVF set last.
  Result GetFVF(uint32_t* out) const;
  Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride);
  Result GetStreamSource(uint32_t stream, VertexBuffer** out, uint32_t* offset, uint32_t* stride);
  Result SetIndices(IndexBuffer* buffer);
  Result GetIndices(IndexBuffer** out);
  // Null selects the fixed-function stage again.
  Result SetVertexShader(Shader* shader);
  Result GetVertexShader(Shader** out);
  Result SetPixelShader(Shader* shader);
  Result GetPixelShader(Shader** out);

  // ---- Draws ---------------------------------------------------------------
  Result DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount);
  Result DrawIndexedPrimitive(uint32_t type, int32_t baseVertex, uint32_t minIndex, uint32_t numVertices,
                              uint32_t startIndex, uint32_t primitiveCount);
  // Draws from caller memory; stream 0 and the index buffer are unbound afterwards.
  Result DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride);

  // ---- Caps ------------------------------------------------------------------
  Result GetDeviceCaps(Caps* out) const;
  // Estimated free video memory in bytes (see adapter.h ProbeVideoMemory).
  uint64_t GetAvailableTextureMem() const;

  // ---- Internal (used by the objects the device makes) ------------------------
  void TrackResource(Resource* r);
  void UntrackResource(Resource* r);
  // Reserves video memory for a new object: false (and the caller fails with
  // OutOfVideoMemory) when a test hook says so or the budget would be exceeded.
  bool ReserveAllocation(uint64_t bytes);
  ProgramCache& Programs() { return *m_programs; }
  // A buffer going away: the vertex arrays that read from its GL name go too.
  void ForgetBufferVertexArrays(GLuint buffer);

  static Result Create(const PresentParameters& params, PresentTarget* focusWindow, Device** out);

 private:
  Device();
  ~Device() override;
  Result CreateImplicitObjects();
  void ReleaseImplicitObjects();
  void ResetStates();
  void ApplyFramebuffer();
  void ApplyViewportAndScissor();
  void ApplyPipelineStates();
  // indexBuffer: the GL index buffer of an indexed draw, 0 for none.
  bool PrepareDraw(uint32_t baseVertexBytes[], bool userPointer, GLuint indexBuffer);
  Result DrawArraysOrElements(uint32_t type, uint32_t primitiveCount, bool indexed, uint32_t firstVertex,
                              int32_t baseVertex, uint32_t startIndex, uint32_t indexSize);
  Result CheckTarget(Surface* s) const;
  Result CreateGpuSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t use, uint32_t msType,
                          Surface** out);
  bool VerticesFit(uint64_t lastVertex) const;
  friend class SwapChain;

  PresentParameters m_params;
  PresentTarget* m_focusWindow = nullptr;
  CooperativeLevel m_coopLevel = CooperativeLevel::Ok;
  uint32_t m_failSkip = 0, m_failCount = 0;
  uint64_t m_budget = 0;
  uint64_t m_videoBytes = 0;
  std::unordered_set<Resource*> m_resources;

  SwapChain* m_implicitChain = nullptr;
  Surface* m_autoDepth = nullptr;
  std::vector<SwapChain*> m_additionalChains;  // not owned: for GetSwapChain

  std::unique_ptr<DeviceState> m_state;
  std::unique_ptr<ProgramCache> m_programs;
  GLuint m_drawFbo = 0;
  std::unique_ptr<VertexArrayCache> m_vertexArrays;
  VertexArrayKey m_vertexArrayKey;  // kept, so that a draw allocates nothing
  GLuint m_upVertexBuffer = 0;
  std::array<GLuint, kMaxSamplers> m_samplers{};
  bool m_framebufferDirty = true;
  bool m_inScene = false;
  bool m_pixelsSuppressed = false;
  std::string m_shaderLog;
};

// Makes a device whose implicit chain follows params (0 x 0 takes focusWindow's
// client size). The reference belongs to the caller.
Result CreateDevice(const PresentParameters& params, PresentTarget* focusWindow, Device** out);
// The same with creation behaviour flags (vertex processing, multithreading); GL
// has no such choices, so they are accepted and ignored.
Result CreateDevice(const PresentParameters& params, PresentTarget* focusWindow, uint32_t behaviorFlags, Device** out);
// Test hook: the next count device creations fail with NotAvailable (0 = none).
void FailDeviceCreationForTesting(uint32_t count);

}  // namespace gfx

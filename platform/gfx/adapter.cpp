/*
 * Answers questions about the graphics adapter, mostly by querying the GL context. Functions that
 * need GL call EnsureContext first, so they work before a device exists; without a context they
 * return NotAvailable, false or a default figure. The display mode is a constant and needs no
 * context. Device reuses these answers for its own caps, memory and multisample checks. The one
 * piece of shared state is the memory override for tests.
 */
#include "platform/gfx/adapter.h"

#include <epoxy/gl.h>

#include <cstring>
#include <string>

#include "platform/gfx/egl_context.h"
#include "platform/gfx/format.h"
#include "platform/gfx/limits.h"

namespace gfx {
namespace {

// Extension enums, named here as libepoxy may not carry them.
constexpr GLenum kNvxCurrentAvailableVidmem = 0x9049;  // GL_GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX, KiB
constexpr GLenum kAtiTextureFreeMemory = 0x87FC;        // GL_TEXTURE_FREE_MEMORY_ATI, KiB in [0]

// An optional rather than a plain number, so that a test can also simulate 0 bytes.
std::optional<uint64_t> g_testBytes;

GLint GetInt(GLenum e) {
  // GL leaves the variable untouched when a query fails, so the initial 0 becomes the result.
  GLint v = 0;
  glGetIntegerv(e, &v);
  return v;
}

}  // namespace

Result GetAdapterCaps(Caps* out) {
  if (!out) return Result::InvalidCall;
  if (!EnsureContext()) return Result::NotAvailable;
  *out = Caps{};
  out->vertexShaderVersion = 0x0300;
  out->pixelShaderVersion = 0x0300;
  const uint32_t size = static_cast<uint32_t>(GetInt(GL_MAX_TEXTURE_SIZE));
  // Clamped to kMaxTextureSize, the bound that device creation calls enforce, so the caps do not
  // promise sizes they would refuse.
  out->maxTextureWidth = out->maxTextureHeight = size < kMaxTextureSize ? size : kMaxTextureSize;
  out->maxSimultaneousTextures = kMaxTextureStages;
  out->numSimultaneousRenderTargets = kMaxRenderTargets;
  out->maxStreams = kMaxStreams;
  out->maxPrimitiveCount = 0xFFFFFF;
  return Result::Ok;
}

Result GetAdapterIdentifier(AdapterIdentifier* out) {
  if (!out) return Result::InvalidCall;
  if (!EnsureContext()) return Result::NotAvailable;
  *out = AdapterIdentifier{};
  // Copying one byte less than the array keeps the final zero from the reset above, so long text
  // is cut but still terminated.
  std::strncpy(out->driver, "gfx over OpenGL 4.5", sizeof out->driver - 1);
  std::strncpy(out->description, ContextDescription().c_str(), sizeof out->description - 1);
  return Result::Ok;
}

Result GetAdapterDisplayMode(DisplayMode* out) {
  if (!out) return Result::InvalidCall;
  *out = DisplayMode{1920, 1080, 60, fmt::kX8R8G8B8};
  return Result::Ok;
}

Result CheckMultiSampleType(uint32_t format, bool, uint32_t type, uint32_t* qualityLevels) {
  // Cleared before any check, so each failure path leaves 0 levels.
  if (qualityLevels) *qualityLevels = 0;
  const FormatInfo* f = FindFormat(format);
  if (!f || type > msaa::kMaxType) return Result::InvalidCall;
  if (!EnsureContext()) return Result::NotAvailable;
  const uint32_t maxSamples = static_cast<uint32_t>(GetInt(GL_MAX_SAMPLES));
  // With GL_MAX_SAMPLES at 8, type 8 passes and 9 does not. The format only has to be known; it
  // does not affect the sample limit.
  const bool ok = type == msaa::kNone || type == msaa::kNonMaskable || type <= maxSamples;
  if (!ok) return Result::NotAvailable;
  if (qualityLevels) *qualityLevels = 1;
  return Result::Ok;
}

bool IsSoftwareRasterizer() {
  if (!EnsureContext()) return false;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!renderer) return false;
  // Searched as a substring because renderer strings usually carry further details around the
  // name.
  const std::string name(renderer);
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer"})
    if (name.find(software) != std::string::npos) return true;
  return false;
}

uint64_t ProbeVideoMemory() {
  if (g_testBytes) return *g_testBytes;
  if (EnsureContext()) {
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
      GLint kib = GetInt(kNvxCurrentAvailableVidmem);
      // Widened before multiplying: 4194304 KiB is 4 GiB, which no longer fits in 32 bits. A
      // result of 0 falls through to the next source.
      if (kib > 0) return static_cast<uint64_t>(kib) * 1024u;
    }
    if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
      // This query writes four integers, so a single GLint would be overrun.
      GLint info[4] = {0, 0, 0, 0};
      glGetIntegerv(kAtiTextureFreeMemory, info);
      if (info[0] > 0) return static_cast<uint64_t>(info[0]) * 1024u;
    }
  }
  return kDefaultVideoMemoryMiB * 1024u * 1024u;
}

void SetVideoMemoryForTesting(std::optional<uint64_t> bytes) { g_testBytes = bytes; }

}  // namespace gfx

#pragma once
// What the graphics adapter offers, asked before or without a device: shader
// versions and limits, multisample support, the display mode and free video memory.
#include <cstdint>
#include <optional>

#include "platform/gfx/types.h"

namespace gfx {

// Capabilities of the adapter. Shader versions report 3.0: the GL programs that
// stand in for shaders have no smaller limits than shader model 3.
Result GetAdapterCaps(Caps* out);
Result GetAdapterIdentifier(AdapterIdentifier* out);
// The desktop mode; headless there is none, so a 1920 x 1080 X8R8G8B8 mode is reported.
Result GetAdapterDisplayMode(DisplayMode* out);
// Ok when render targets of format may use the multisample type (0 and 2..GL_MAX_SAMPLES;
// type 1 "non-maskable" always), with qualityLevels (may be null) set to 1.
Result CheckMultiSampleType(uint32_t format, bool windowed, uint32_t type, uint32_t* qualityLevels);

// Free video memory in bytes: GL_NVX_gpu_memory_info or GL_ATI_meminfo when the
// driver has one, otherwise 512 MiB (kDefaultVideoMemoryMiB), so that a driver
// that cannot tell does not switch features off. 64-bit throughout.
uint64_t ProbeVideoMemory();
// True when the context draws on the processor (Mesa's llvmpipe or softpipe,
// or another software renderer): every pixel then costs processor time, and
// its "video memory" is the system's.
bool IsSoftwareRasterizer();
// Test hook: makes ProbeVideoMemory return bytes (nullopt restores the real probe).
void SetVideoMemoryForTesting(std::optional<uint64_t> bytes);

}  // namespace gfx

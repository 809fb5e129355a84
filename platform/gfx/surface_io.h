#pragma once
// Moving a surface's pixels between GL and the CPU.
#include <cstdint>
#include <vector>

#include "platform/gfx/surface.h"

namespace gfx {

// Copies the whole surface into out in its CPU layout, top row first; a
// multisampled surface is resolved first. False when the surface cannot be read.
bool ReadSurfacePixels(const Surface& surface, std::vector<uint8_t>& out);

// Writes rows of the CPU layout into a region of a texture-backed surface.
// rowLength is the source pitch in pixels.
void WriteSurfacePixels(const Surface& surface, const Rect& region, const void* pixels, uint32_t rowLength);

}  // namespace gfx

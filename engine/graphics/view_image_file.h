// Writing a rendered surface to an image file (BMP or PNG).
#pragma once

#include <cstdint>

#include "platform/gfx/surface.h"

// Reads surface back and writes it to path (CP932) in format (0 BMP, 24-bit
// bottom-up; 3 PNG). The old file is replaced only by a complete new one; false
// on any failure, including an unknown format.
bool SaveSurfaceToImageFile(const char* path, uint32_t format, gfx::Surface* surface);

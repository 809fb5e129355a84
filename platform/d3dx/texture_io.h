#pragma once
// Texture and surface file I/O: image files (BMP, TGA, PNG, JPG) decoded into
// device textures, and a surface written out as a 24-bit BMP.
#include <cstdint>

#include "platform/d3dx/result.h"
#include "platform/gfx/types.h"

namespace gfx {
class Device;
class Surface;
class Texture;
}  // namespace gfx

namespace d3dx {

// "Take it from the file" for sizes and mip levels.
inline constexpr std::uint32_t DEFAULT = 0xFFFFFFFFu;
inline constexpr std::uint32_t DEFAULT_NONPOW2 = 0xFFFFFFFEu;

// Image filters (only the low bits select: none, point, linear, ...).
inline constexpr std::uint32_t FILTER_NONE = 1;
inline constexpr std::uint32_t FILTER_POINT = 2;
inline constexpr std::uint32_t FILTER_LINEAR = 3;
inline constexpr std::uint32_t FILTER_TRIANGLE = 4;
inline constexpr std::uint32_t FILTER_BOX = 5;

enum ImageFileFormat : std::uint32_t { IFF_BMP = 0, IFF_JPG = 1, IFF_TGA = 2, IFF_PNG = 3, IFF_UNKNOWN = 0xFF };

inline constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);

// What the source image is: its own size, not the texture's.
struct ImageInfo {
  std::uint32_t width = 0, height = 0, depth = 1, mipLevels = 1;
  std::uint32_t format = 0;  // gfx format number the image maps to
  ImageFileFormat fileFormat = IFF_UNKNOWN;
};

// Decodes an image file held in memory into a new texture. width/height 0 or
// DEFAULT take the image's size (other values rescale with point sampling);
// mipLevels 0 or DEFAULT make the full chain (each level a box-filtered half of
// the one above); format 0 takes A8R8G8B8 (also X8R8G8B8 may be asked for);
// colorKey nonzero replaces that ARGB colour by transparent black. S_OK with
// *texture and *info; D3DXERR_INVALIDDATA for data that is not a readable image
// or too large; D3DERR_INVALIDCALL for bad arguments or formats; the device's
// failure when the texture cannot be made.
HRESULT CreateTextureFromFileInMemoryEx(gfx::Device* device, const void* data, std::uint32_t size,
                                        std::uint32_t width, std::uint32_t height, std::uint32_t mipLevels,
                                        std::uint32_t usage, std::uint32_t format, std::uint32_t pool,
                                        std::uint32_t filter, std::uint32_t mipFilter, std::uint32_t colorKey,
                                        ImageInfo* info, gfx::Texture** texture);

// The same for a file: path as the engine holds it (CP932, either separator,
// relative to the application folder unless absolute).
HRESULT CreateTextureFromFileEx(gfx::Device* device, const char* path, std::uint32_t width, std::uint32_t height,
                                std::uint32_t mipLevels, std::uint32_t usage, std::uint32_t format,
                                std::uint32_t pool, std::uint32_t filter, std::uint32_t mipFilter,
                                std::uint32_t colorKey, ImageInfo* info, gfx::Texture** texture);

// Reads the surface back and writes it (or rect of it) as a 24-bit bottom-up BMP,
// replacing the file only once the new one is complete. Only IFF_BMP is written;
// other formats give D3DERR_INVALIDCALL. E_FAIL when the surface cannot be read or
// the file cannot be written.
HRESULT SaveSurfaceToFile(const char* path, ImageFileFormat format, gfx::Surface* surface, const void* palette,
                          const gfx::Rect* rect);

}  // namespace d3dx

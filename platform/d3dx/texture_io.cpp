/*
 * Turns image files in memory or on disk into textures, and writes surfaces out as 24-bit BMP
 * files. Loading picks a decoder from the leading bytes, and each decoder delivers a Picture of
 * 32-bit ARGB pixels. That picture is colour-keyed, rescaled if another size was asked for, and
 * then copied into the texture level by level, halved before each further level. The path version
 * only reads the file and passes the bytes to the memory version. Saving is separate: it reads the
 * surface back and builds the whole file in memory before writing it.
 */
#include "platform/d3dx/texture_io.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3dx/bmp_file.h"
#include "platform/d3dx/jpeg_decode.h"
#include "platform/d3dx/limits.h"
#include "platform/d3dx/picture.h"
#include "platform/d3dx/png_decode.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/surface_io.h"
#include "platform/gfx/texture.h"
#include "platform/os/file_io.h"
#include "platform/os/paths.h"
#include "platform/os/trace.h"

// stb_image reads TGA only, which has no library of its own; PNG and JPEG go
// through libpng and libjpeg-turbo.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace d3dx {
namespace {

// Results without a case of their own become E_FAIL.
HRESULT FromGfx(gfx::Result r) {
  switch (r) {
    case gfx::Result::Ok: return S_OK;
    case gfx::Result::InvalidCall: return D3DERR_INVALIDCALL;
    case gfx::Result::OutOfVideoMemory: return static_cast<HRESULT>(0x8876017Cu);
    default: return E_FAIL;
  }
}

constexpr std::uint32_t kTgaHeaderBytes = 18;

// Anything unrecognised is reported as TGA, so arbitrary data ends up in DecodeTga and must be
// refused by the checks there.
ImageFileFormat SniffFormat(const std::uint8_t* d, std::uint32_t n) {
  if (n >= 8 && d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G') return IFF_PNG;
  if (n >= 2 && d[0] == 'B' && d[1] == 'M') return IFF_BMP;
  if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return IFF_JPG;
  return IFF_TGA;  // TGA has no signature
}

// Width and height must be set in the picture beforehand, as they size the array. The bytes 10 20
// 30 FF (hex, in R, G, B, A order) become 0xFF102030.
void FromRgba(const stbi_uc* rgba, Picture* out) {
  out->argb.resize(static_cast<size_t>(out->width) * out->height);
  for (size_t i = 0; i < out->argb.size(); ++i) {
    const stbi_uc* p = rgba + i * 4;
    out->argb[i] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
}

// BMP files go through the tree's own BMP reader, with its rules and bounds.
bool DecodeBmpFile(const std::uint8_t* bytes, std::uint32_t size, Picture* out) {
  BmpLayout layout;
  if (ParseBmp(bytes, size, &layout) != BmpError::kNone) return false;
  // Oversized pictures are turned away before their pixels are decoded.
  if (layout.width > kMaxTextureSide || layout.height > kMaxTextureSide) return false;
  out->argb = DecodeBmp(bytes, size, layout, BmpAlpha::kFromFile);
  if (out->argb.empty()) return false;
  out->width = static_cast<std::uint32_t>(layout.width);
  out->height = static_cast<std::uint32_t>(layout.height);
  return true;
}

// TGA has no signature and stb_image fills missing pixels in: the header's
// picture must be backed by the bytes present. Uncompressed rows need every
// byte; run-length rows need at least one packet (a count byte and a pixel)
// per 128 pixels.
bool TgaFitsFile(const std::uint8_t* d, std::uint32_t n) {
  if (n < kTgaHeaderBytes) return false;
  const std::uint32_t idBytes = d[0], colourMapType = d[1], type = d[2];
  const std::uint32_t mapLength = d[5] | d[6] << 8, mapEntryBits = d[7];
  // Held in 64 bits because 65535 x 65535 pixels times the bytes of a pixel does not fit in 32.
  const std::uint64_t width = d[12] | d[13] << 8, height = d[14] | d[15] << 8, bits = d[16];
  // The pixels start after the fixed header, the id text and the colour map. Map entries round up
  // to whole bytes: 256 entries of 15 bits take 512 bytes.
  const std::uint64_t header =
      kTgaHeaderBytes + idBytes + (colourMapType ? std::uint64_t{mapLength} * ((mapEntryBits + 7) / 8) : 0);
  const std::uint64_t pixels = width * height, pixelBytes = (bits + 7) / 8;
  if (pixels == 0 || pixelBytes == 0) return false;
  switch (type) {
    // Uncompressed: 64 x 64 at 24 bits without id or map needs 18 + 12288 = 12306 bytes.
    case 1: case 2: case 3: return header + pixels * pixelBytes <= n;
    case 9: case 10: case 11:
      // Run-length: 300 pixels at 24 bits need at least 3 packets of 4 bytes. Since a short file
      // can declare a very large picture this way, the pixel count has its own limit too.
      return pixels <= kMaxCompressedTexturePixels && header + (pixels + 127) / 128 * (1 + pixelBytes) <= n;
    default: return false;
  }
}

// A refused file says why in the debug output; the caller's error is the
// plain "invalid data".
bool Refuse(const char* format, const std::string& why) {
  // The result is false in every case, so a decoder can log and fail in one return statement.
  os::DebugOutput(std::string("texture file refused (") + format + "): " + why + "\n");
  return false;
}

bool DecodeTga(const std::uint8_t* bytes, std::uint32_t size, Picture* out) {
  // Has to come before stb_image sees the data, because that library would accept a truncated file
  // and fill in the rest.
  if (!TgaFitsFile(bytes, size)) return Refuse("TGA", "the header declares more pixels than the file holds");
  int w = 0, h = 0, comp = 0;
  // The header is checked before anything is allocated for the pixels.
  if (!stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &comp) || w <= 0 || h <= 0 ||
      w > kMaxTextureSide || h > kMaxTextureSide)
    return Refuse("TGA", "unreadable header or sides out of range");
  // Asking for 4 components makes stb_image expand every TGA kind to RGBA, the layout FromRgba
  // expects.
  stbi_uc* rgba = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &comp, 4);
  if (!rgba) return Refuse("TGA", stbi_failure_reason() ? stbi_failure_reason() : "undecodable");
  out->width = static_cast<std::uint32_t>(w);
  out->height = static_cast<std::uint32_t>(h);
  // Copies the pixels, so stb_image's buffer can be freed right after.
  FromRgba(rgba, out);
  stbi_image_free(rgba);
  return true;
}

bool Decode(const void* data, std::uint32_t size, Picture* out) {
  if (size == 0 || size > kMaxTextureFileBytes) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::string why;
  switch (SniffFormat(bytes, size)) {
    case IFF_BMP: return DecodeBmpFile(bytes, size, out);
    // Refuse runs only when the decoder returned false, and by then the decoder has had its chance
    // to fill in the reason.
    case IFF_PNG: return DecodePng(bytes, size, out, &why) || Refuse("PNG", why);
    case IFF_JPG: return DecodeJpeg(bytes, size, out, &why) || Refuse("JPEG", why);
    default: return DecodeTga(bytes, size, out);
  }
}

// Nearest-pixel scaling without filtering: going from 4 to 2 columns takes columns 0 and 2, going
// from 2 to 4 takes 0, 0, 1, 1. The target sides must not be zero.
Picture Rescale(const Picture& src, std::uint32_t w, std::uint32_t h) {
  Picture out;
  out.width = w;
  out.height = h;
  out.argb.resize(static_cast<size_t>(w) * h);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      // The product is formed in 64 bits, and since x is below w the result stays below the source
      // width.
      const std::uint32_t sx = static_cast<std::uint32_t>((static_cast<std::uint64_t>(x) * src.width) / w);
      const std::uint32_t sy = static_cast<std::uint32_t>((static_cast<std::uint64_t>(y) * src.height) / h);
      out.argb[static_cast<size_t>(y) * w + x] = src.argb[static_cast<size_t>(sy) * src.width + sx];
    }
  return out;
}

// The next mip level: each pixel the average of the (up to) 2 x 2 above it.
Picture HalfSize(const Picture& src) {
  Picture out;
  // A side never falls below 1, so 8 x 1 goes to 4 x 1, then 2 x 1 and 1 x 1.
  out.width = std::max(1u, src.width / 2);
  out.height = std::max(1u, src.height / 2);
  out.argb.resize(static_cast<size_t>(out.width) * out.height);
  for (std::uint32_t y = 0; y < out.height; ++y)
    for (std::uint32_t x = 0; x < out.width; ++x) {
      std::uint32_t sum[4] = {0, 0, 0, 0}, n = 0;
      for (std::uint32_t dy = 0; dy < 2; ++dy)
        for (std::uint32_t dx = 0; dx < 2; ++dx) {
          // The clamp matters when a side is already 1: the single row or column is then read
          // twice instead of reading past the edge. With an odd side of 3 or more the last column
          // or row is left out, as 5 halves to 2.
          const std::uint32_t sx = std::min(x * 2 + dx, src.width - 1), sy = std::min(y * 2 + dy, src.height - 1);
          const std::uint32_t c = src.argb[static_cast<size_t>(sy) * src.width + sx];
          // Each 8-bit channel is summed on its own, so one cannot carry into the next.
          for (int k = 0; k < 4; ++k) sum[k] += (c >> (k * 8)) & 0xFF;
          ++n;
        }
      std::uint32_t c = 0;
      // Adding half the divisor rounds to nearest: 10, 10, 11, 11 sum to 42, and (42 + 2) / 4
      // gives 11.
      for (int k = 0; k < 4; ++k) c |= ((sum[k] + n / 2) / n) << (k * 8);
      out.argb[static_cast<size_t>(y) * out.width + x] = c;
    }
  return out;
}

bool Fill(gfx::Texture* t, std::uint32_t level, const Picture& p) {
  // A texture in GL takes the picture's rows straight away; a lock would
  // first clear and then copy a CPU image of the same size.
  gfx::Surface* surface = nullptr;
  if (gfx::Succeeded(t->GetSurfaceLevel(level, &surface)) && surface) {
    const gfx::SurfaceDesc desc = surface->Desc();
    // The direct way needs an exact size match and a surface outside system memory; everything
    // else goes through the lock below.
    const bool direct = !surface->IsSystemMemory() && desc.width == p.width && desc.height == p.height;
    if (direct)
      gfx::WriteSurfacePixels(*surface, gfx::Rect{0, 0, static_cast<std::int32_t>(p.width), static_cast<std::int32_t>(p.height)},
                              p.argb.data(), p.width);
    surface->Release();  // the reference GetSurfaceLevel took
    if (direct) return true;
  }
  gfx::LockedRect lr;
  if (gfx::Failed(t->LockRect(level, &lr, nullptr, gfx::lock::kDiscard))) return false;
  // Copied row by row because the locked pitch may be larger than the picture's row of width x 4
  // bytes.
  for (std::uint32_t y = 0; y < p.height; ++y)
    std::memcpy(static_cast<std::uint8_t*>(lr.bits) + static_cast<size_t>(y) * lr.pitch,
                p.argb.data() + static_cast<size_t>(y) * p.width, static_cast<size_t>(p.width) * 4);
  return gfx::Succeeded(t->UnlockRect(level));
}

// The values that stand for "use the picture's own side". Zero being one of them keeps Rescale
// from dividing by zero.
bool IsDefault(std::uint32_t v) { return v == 0 || v == DEFAULT || v == DEFAULT_NONPOW2; }

}  // namespace

HRESULT CreateTextureFromFileInMemoryEx(gfx::Device* device, const void* data, std::uint32_t size,
                                        std::uint32_t width, std::uint32_t height, std::uint32_t mipLevels,
                                        std::uint32_t usage, std::uint32_t format, std::uint32_t pool,
                                        std::uint32_t /*filter*/, std::uint32_t /*mipFilter*/, std::uint32_t colorKey,
                                        ImageInfo* info, gfx::Texture** texture) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (!device || !data) return D3DERR_INVALIDCALL;
  // Only the two 32-bit formats are accepted, as Fill copies the ARGB pixels without converting
  // them.
  if (format == 0 || format == DEFAULT) format = gfx::fmt::kA8R8G8B8;
  if (format != gfx::fmt::kA8R8G8B8 && format != gfx::fmt::kX8R8G8B8) return D3DERR_INVALIDCALL;
  Picture pic;
  if (!Decode(data, size, &pic)) return D3DXERR_INVALIDDATA;
  if (info) {
    *info = ImageInfo{};
    // Describes the decoded file, so it is filled in before any rescaling changes the picture's
    // size.
    info->width = pic.width;
    info->height = pic.height;
    info->format = gfx::fmt::kA8R8G8B8;
    info->fileFormat = SniffFormat(static_cast<const std::uint8_t*>(data), size);
  }
  // The whole pixel is compared, alpha included: key 0xFF00FF00 matches opaque green only. Matches
  // become transparent black, and this happens before scaling so that the smaller levels are made
  // from the keyed pixels. A key of 0 turns it off.
  if (colorKey != 0)
    for (auto& c : pic.argb)
      if (c == colorKey) c = 0;
  // A requested side above the limit is reduced to it rather than refused.
  const std::uint32_t w = IsDefault(width) ? pic.width : std::min<std::uint32_t>(width, kMaxTextureSide);
  const std::uint32_t h = IsDefault(height) ? pic.height : std::min<std::uint32_t>(height, kMaxTextureSide);
  if (w != pic.width || h != pic.height) pic = Rescale(pic, w, h);
  const std::uint32_t levels = mipLevels == DEFAULT ? 0 : mipLevels;
  gfx::Ref<gfx::Texture> t;
  const gfx::Result r = device->CreateTexture(w, h, levels, usage, format, pool, t.Out());
  if (gfx::Failed(r)) return FromGfx(r);
  // Levels must go in ascending order, because each picture is made from the one before. For 256 x
  // 64 the next levels get 128 x 32 and 64 x 16. The count is asked of the texture, since the
  // requested number may have been 0.
  for (std::uint32_t level = 0; level < t->GetLevelCount(); ++level) {
    if (level > 0) pic = HalfSize(pic);
    if (!Fill(t.Get(), level, pic)) return E_FAIL;
  }
  // The local Ref gives up its reference on return, so the caller needs one of its own. On the
  // earlier error returns the Ref alone frees the texture.
  t->AddRef();
  *texture = t.Get();
  return S_OK;
}

HRESULT CreateTextureFromFileEx(gfx::Device* device, const char* path, std::uint32_t width, std::uint32_t height,
                                std::uint32_t mipLevels, std::uint32_t usage, std::uint32_t format,
                                std::uint32_t pool, std::uint32_t filter, std::uint32_t mipFilter,
                                std::uint32_t colorKey, ImageInfo* info, gfx::Texture** texture) {
  // Cleared before the other checks, so the caller finds null after a bad path or an unreadable
  // file as well.
  if (texture) *texture = nullptr;
  if (!path || !*path || !texture) return D3DERR_INVALIDCALL;
  std::vector<std::uint8_t> bytes;
  // Any failure to read the file is reported as not found; bad content is reported later, as
  // invalid data.
  if (!os::ReadWholeFile(os::ToFileSystemPath(path), bytes, kMaxTextureFileBytes)) return D3DERR_NOTFOUND;
  return CreateTextureFromFileInMemoryEx(device, bytes.data(), static_cast<std::uint32_t>(bytes.size()), width,
                                         height, mipLevels, usage, format, pool, filter, mipFilter, colorKey, info,
                                         texture);
}

HRESULT SaveSurfaceToFile(const char* path, ImageFileFormat format, gfx::Surface* surface, const void* /*palette*/,
                          const gfx::Rect* rect) {
  if (!path || !*path || !surface) return D3DERR_INVALIDCALL;
  // BMP is the only format written.
  if (format != IFF_BMP) return D3DERR_INVALIDCALL;
  gfx::Device* device = surface->GetDevice();
  gfx::Image image;
  if (!device || gfx::Failed(device->ReadSurface(surface, &image)) || image.Empty()) return E_FAIL;
  gfx::Rect r{0, 0, static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height)};
  if (rect) {
    r = *rect;
    // Right and bottom are exclusive. A rectangle that is empty, reversed or reaches outside the
    // image is refused, not clipped, so the sizes below are at least 1.
    if (r.left < 0 || r.top < 0 || r.right > static_cast<std::int32_t>(image.width) ||
        r.bottom > static_cast<std::int32_t>(image.height) || r.left >= r.right || r.top >= r.bottom)
      return D3DERR_INVALIDCALL;
  }
  const std::uint32_t w = static_cast<std::uint32_t>(r.right - r.left), h = static_cast<std::uint32_t>(r.bottom - r.top);
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored as 16.
  const std::uint32_t rowBytes = (w * 3 + 3) & ~3u;
  const std::uint32_t pixelBytes = rowBytes * h;
  // 54 bytes are the 14-byte file header plus the 40-byte info header. Starting from zeros covers
  // the row padding and the header fields not set below.
  std::vector<std::uint8_t> file(54 + static_cast<size_t>(pixelBytes), 0);
  auto put32 = [&](size_t at, std::uint32_t v) {
    // Writes the low byte first, as BMP requires, whatever the byte order of the machine.
    for (int k = 0; k < 4; ++k) file[at + k] = static_cast<std::uint8_t>(v >> (k * 8));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<std::uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  // A positive height tells readers that the rows are stored bottom-up, which the copy loop must
  // follow.
  put32(22, h);
  file[26] = 1;
  file[28] = 24;
  put32(34, pixelBytes);
  put32(38, 2835);
  put32(42, 2835);
  // BMP rows run bottom-up; the read-back is top row first.
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint8_t* src = image.Row(static_cast<std::uint32_t>(r.top) + y) + static_cast<size_t>(r.left) * 4;
    // Source row 0 goes to the last row of the file: with h = 3, rows 0, 1, 2 land at 2, 1, 0.
    std::uint8_t* dst = file.data() + 54 + static_cast<size_t>(h - 1 - y) * rowBytes;
    for (std::uint32_t x = 0; x < w; ++x) {
      // The first three bytes of a pixel keep their order and the fourth is dropped, as 24-bit BMP
      // has no alpha.
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return os::WriteFileAtomic(os::ToFileSystemPath(path), file.data(), file.size()) ? S_OK : E_FAIL;
}

}  // namespace d3dx

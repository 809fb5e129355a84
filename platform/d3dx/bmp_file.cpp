#include "platform/d3dx/bmp_file.h"

#include <bit>
#include <cstring>

namespace d3dx {

namespace {

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(ReadU32(p)); }

bool IsKnownInfoSize(uint32_t size) {
  // The OS/2 header, the plain header and its later, longer versions (52, 56,
  // 108, 124 bytes).
  return size == kBmpCoreHeaderSize || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool IsKnownDepth(uint16_t bits, bool core) {
  if (core) return bits == 1 || bits == 4 || bits == 8 || bits == 24;
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// One channel of a bit-field pixel scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;

  explicit Channel(uint32_t m) : mask(m) {
    if (mask) {
      shift = std::countr_zero(mask);
      max = mask >> shift;
    }
  }
  uint32_t Of(uint32_t pixel) const {
    if (!max) return 0;
    // An 8-bit channel is already 0..255; the scaling below would give the
    // same value after a division per pixel.
    if (max == 255) return (pixel & mask) >> shift;
    return static_cast<uint32_t>((static_cast<uint64_t>((pixel & mask) >> shift) * 255 + max / 2) / max);
  }
};

}  // namespace

BmpError ParseBmp(const uint8_t* data, size_t size, BmpLayout* layout) {
  if (!data || size < kBmpMinimumFileSize) return BmpError::kTooSmall;
  if (ReadU16(data) != kBmpSignature) return BmpError::kNoSignature;

  BmpLayout l;
  l.pixelOffset = ReadU32(data + 10);
  const uint8_t* info = data + kBmpFileHeaderSize;
  l.infoSize = ReadU32(info);
  if (!IsKnownInfoSize(l.infoSize) || kBmpFileHeaderSize + l.infoSize > size) {
    return BmpError::kBadInfoHeader;
  }
  const bool core = l.infoSize == kBmpCoreHeaderSize;
  if (ReadU16(info + (core ? 8 : 12)) != 1) return BmpError::kBadInfoHeader;  // planes

  // An OS/2 header stores unsigned 16-bit sides and bottom-up rows only.
  const int32_t width = core ? ReadU16(info + 4) : ReadI32(info + 4);
  const int32_t height = core ? ReadU16(info + 6) : ReadI32(info + 8);
  if (width <= 0 || width > kMaxBmpSide || height == 0 || height < -kMaxBmpSide || height > kMaxBmpSide) {
    return BmpError::kBadDimensions;
  }
  l.width = width;
  l.height = height < 0 ? -height : height;
  l.topDown = height < 0;
  if (static_cast<uint64_t>(l.width) * static_cast<uint64_t>(l.height) > kMaxBmpPixels) {
    return BmpError::kBadDimensions;
  }

  l.bitCount = ReadU16(info + (core ? 10 : 14));
  l.compression = core ? kBmpRgb : ReadU32(info + 16);
  if (!IsKnownDepth(l.bitCount, core)) return BmpError::kUnsupportedFormat;
  if (l.compression == kBmpBitFields) {
    if (l.bitCount != 16 && l.bitCount != 32) return BmpError::kUnsupportedFormat;
  } else if (l.compression != kBmpRgb) {
    return BmpError::kUnsupportedFormat;
  }

  // What follows the header: the three masks of a plain header with bit
  // fields, then the colour table (required for a paletted image, optional
  // and unused above 8 bits).
  uint64_t tableEnd = kBmpFileHeaderSize + l.infoSize;
  if (l.compression == kBmpBitFields) {
    const uint64_t maskAt = kBmpFileHeaderSize + kBmpInfoHeaderSize;
    if (l.infoSize == kBmpInfoHeaderSize) tableEnd += 12;
    if (maskAt + 12 > size) return BmpError::kBadColorTable;
    for (int i = 0; i < 3; ++i) l.masks[i] = ReadU32(data + maskAt + 4 * i);
    if (!l.masks[0] || !l.masks[1] || !l.masks[2]) return BmpError::kBadColorTable;
    if (l.infoSize >= 56) l.alphaMask = ReadU32(data + maskAt + 12);
  } else if (l.bitCount == 16) {
    l.masks[0] = 0x7C00;
    l.masks[1] = 0x03E0;
    l.masks[2] = 0x001F;
  } else if (l.bitCount >= 24) {
    l.masks[0] = 0xFF0000;
    l.masks[1] = 0x00FF00;
    l.masks[2] = 0x0000FF;
  }
  l.paletteEntrySize = core ? 3 : 4;
  const uint32_t used = core ? 0 : ReadU32(info + 32);
  if (l.bitCount <= 8) {
    const uint32_t full = 1u << l.bitCount;
    if (used > full) return BmpError::kBadColorTable;
    l.paletteCount = used ? used : full;
    l.paletteOffset = static_cast<uint32_t>(tableEnd);
    tableEnd += static_cast<uint64_t>(l.paletteCount) * l.paletteEntrySize;
  } else {
    // A table above 8 bits is a hint for display; it must still lie before
    // the pixels.
    tableEnd += static_cast<uint64_t>(used) * 4;
  }
  if (tableEnd > size) return BmpError::kBadColorTable;
  // The pixels start after the headers and tables and end inside the file.
  if (l.pixelOffset < tableEnd) return l.bitCount > 8 && used ? BmpError::kBadColorTable : BmpError::kPixelsOutside;

  const uint64_t stride = (static_cast<uint64_t>(l.width) * l.bitCount + 31) / 32 * 4;
  const uint64_t pixelBytes = stride * static_cast<uint64_t>(l.height);
  if (static_cast<uint64_t>(l.pixelOffset) + pixelBytes > size) return BmpError::kPixelsOutside;
  l.stride = static_cast<uint32_t>(stride);

  if (layout) *layout = l;
  return BmpError::kNone;
}

std::vector<uint32_t> DecodeBmp(const uint8_t* data, size_t size, const BmpLayout& l, BmpAlpha alpha) {
  const uint64_t end = static_cast<uint64_t>(l.pixelOffset) + static_cast<uint64_t>(l.stride) * l.height;
  const uint64_t paletteEnd = static_cast<uint64_t>(l.paletteOffset) + uint64_t{l.paletteCount} * l.paletteEntrySize;
  if (!data || end > size || paletteEnd > size ||
      static_cast<uint64_t>(l.width) * static_cast<uint64_t>(l.height) > kMaxBmpPixels)
    return {};
  std::vector<uint32_t> out(static_cast<size_t>(l.width) * l.height);

  std::vector<uint32_t> palette(l.paletteCount);
  for (uint32_t i = 0; i < l.paletteCount; ++i) {
    const uint8_t* p = data + l.paletteOffset + static_cast<size_t>(i) * l.paletteEntrySize;
    palette[i] = 0xFF000000u | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
  }
  // An index past a short colour table shows black.
  auto fromPalette = [&](uint32_t index) { return index < palette.size() ? palette[index] : 0xFF000000u; };
  const Channel red(l.masks[0]), green(l.masks[1]), blue(l.masks[2]);
  // Plain 32-bit rows keep their fourth byte as alpha when asked; bit fields
  // only through an alpha mask.
  const bool fileAlpha = alpha == BmpAlpha::kFromFile && l.bitCount == 32 &&
                         (l.compression == kBmpRgb || l.alphaMask != 0);
  const Channel alphaChannel(l.compression == kBmpRgb ? 0xFF000000u : l.alphaMask);
  bool anyAlpha = false;

  // 32-bit rows in the usual byte order are already the 0xAARRGGBB words the
  // picture holds: whole rows are copied, then given their alpha.
  const bool plainWords = std::endian::native == std::endian::little && l.bitCount == 32 && l.masks[0] == 0xFF0000u && l.masks[1] == 0xFF00u &&
                          l.masks[2] == 0xFFu && (!fileAlpha || alphaChannel.mask == 0xFF000000u);
  for (int32_t y = 0; y < l.height; ++y) {
    const int32_t stored = l.topDown ? y : l.height - 1 - y;
    const uint8_t* row = data + l.pixelOffset + static_cast<size_t>(stored) * l.stride;
    uint32_t* dst = out.data() + static_cast<size_t>(y) * l.width;
    if (plainWords) {
      std::memcpy(dst, row, static_cast<size_t>(l.width) * 4);
      if (fileAlpha) {
        uint32_t alphaBits = 0;
        for (int32_t x = 0; x < l.width; ++x) alphaBits |= dst[x];
        anyAlpha = anyAlpha || (alphaBits >> 24) != 0;
      } else {
        for (int32_t x = 0; x < l.width; ++x) dst[x] |= 0xFF000000u;
      }
      continue;
    }
    for (int32_t x = 0; x < l.width; ++x) {
      uint32_t argb = 0xFF000000u;
      switch (l.bitCount) {
        case 1: argb = fromPalette((row[x >> 3] >> (7 - (x & 7))) & 1); break;
        case 4: argb = fromPalette((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF); break;
        case 8: argb = fromPalette(row[x]); break;
        case 24: {
          const uint8_t* p = row + 3 * x;
          argb |= (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
          break;
        }
        case 16:
        case 32: {
          const uint32_t v = l.bitCount == 16 ? ReadU16(row + 2 * x) : ReadU32(row + 4 * x);
          argb = (red.Of(v) << 16) | (green.Of(v) << 8) | blue.Of(v);
          if (fileAlpha) {
            const uint32_t a = alphaChannel.Of(v);
            anyAlpha = anyAlpha || a != 0;
            argb |= a << 24;
          } else {
            argb |= 0xFF000000u;
          }
          break;
        }
        default: break;
      }
      dst[x] = argb;
    }
  }
  if (fileAlpha && !anyAlpha)
    for (uint32_t& p : out) p |= 0xFF000000u;
  return out;
}

}  // namespace d3dx

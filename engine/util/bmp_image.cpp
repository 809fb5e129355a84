// [SECTION] Reading and making file images
// [SECTION] Pixels
// [SECTION] Copies and resampling
#include "engine/util/bmp_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/limits.h"
#include "engine/util/file_access.h"

namespace {

// A stored image is one block laid out like a .bmp file: the 14-byte file header, the 40-byte info
// header (54 bytes together), the palette at 4 bytes an entry, then the pixel rows. Palette and
// pixel pointers point into that block, so they are valid only as long as it is neither replaced
// nor resized.
constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kHeadersBytes = kFileHeaderBytes + kInfoHeaderBytes;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Built byte by byte, low byte first, so neither the alignment of p nor the host's byte order
// matters. Each byte is widened to unsigned before the shift, because a top byte of 0x80 or more
// would not fit a signed int.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
int32_t S32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }
void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Bytes of one stored row, 0 for a depth the class does not hold.
int64_t StrideFor(int64_t width, int bits) {
  switch (bits) {
    // Rows are padded up to a multiple of four bytes. A width of 5 gives (5 + 3) & ~3 = 8 bytes at
    // 8 bits and (15 + 3) & ~3 = 16 bytes at 24 bits; 32-bit rows are multiples of four already.
    case 8: return (width + 3) & ~int64_t{3};
    case 24: return (width * 3 + 3) & ~int64_t{3};
    case 32: return width * 4;
    default: return 0;
  }
}

// Refusals are traced on standard output, except in fuzz builds, where every
// input is hostile and the lines would bury the fuzzer's own report.
void Trace(const char* text) {
#if defined(TEVORA_FUZZ_BUILD)
  (void)text;
#else
  std::printf("%s\n", text);
#endif
}

}  // namespace

CBmpImage::CBmpImage() = default;
CBmpImage::~CBmpImage() = default;

// [SECTION] Reading and making file images

void CBmpImage::Clear() {
  // The bitmap copy goes with the file image, and both pointers are nulled below because they
  // point into m_file.
  m_dib.reset();
  m_file.clear();
  m_file.shrink_to_fit();
  m_width = m_height = m_bits = m_stride = 0;
  m_pixels = nullptr;
  m_palette = nullptr;
  m_paletteEntries = 0;
}

// Returns 1 on success, 0 with the image left empty. Since Clear runs before the arguments are
// read, palette and pixels must not point into this image's own storage.
int CBmpImage::Create(int width, int height, int bitsPerPixel, const uint32_t* palette, int entries,
                      const void* pixels) {
  Clear();
  const int64_t stride = StrideFor(width, bitsPerPixel);
  if (stride == 0 || width <= 0 || height <= 0) return 0;
  // An 8-bit image gets a palette even when none is passed (its entries stay zero); other depths
  // get one only when it is passed. A count of 0 or less means 256, so a palette passed with such
  // a count must hold 256 values.
  const int paletteEntries = (palette || bitsPerPixel == 8) ? (entries > 0 ? std::min(entries, 256) : 256) : 0;
  // An 8-bit image of 5 x 2 with a full palette has its pixels at 54 + 4 * 256 = 1078 and takes
  // 1078 + 8 * 2 = 1094 bytes.
  const int64_t offset = kHeadersBytes + 4 * paletteEntries;
  const int64_t size = offset + stride * height;
  if (size > std::numeric_limits<int32_t>::max()) return 0;

  // Header fields not written below rely on this zero fill: compression at info + 16 must be 0 for
  // LoadFromMemory to accept the image, and an image size of 0 at info + 20 is accepted there too.
  // Row padding also stays zero.
  m_file.assign(static_cast<size_t>(size), 0);
  uint8_t* f = m_file.data();
  f[0] = 'B';
  f[1] = 'M';
  Put32(f + 2, static_cast<uint32_t>(size));
  Put32(f + 10, static_cast<uint32_t>(offset));
  uint8_t* info = f + kFileHeaderBytes;
  Put32(info, kInfoHeaderBytes);
  Put32(info + 4, static_cast<uint32_t>(width));
  Put32(info + 8, static_cast<uint32_t>(height));
  Put16(info + 12, 1);
  Put16(info + 14, static_cast<uint32_t>(bitsPerPixel));
  // A full 256-entry palette at 8 bits is written as "colours used 0".
  Put32(info + 32, (bitsPerPixel == 8 && paletteEntries == 256) ? 0u : static_cast<uint32_t>(paletteEntries));
  if (palette)
    for (int i = 0; i < paletteEntries; ++i) Put32(f + kHeadersBytes + 4 * i, palette[i]);

  m_width = width;
  m_height = height;
  m_bits = bitsPerPixel;
  m_stride = static_cast<int>(stride);
  m_palette = paletteEntries ? f + kHeadersBytes : nullptr;
  m_paletteEntries = paletteEntries;
  m_pixels = f + offset;
  if (pixels) {
    // The caller's rows are packed without padding and come in stored order, bottom row first. At
    // 24 bits and width 5, 15 bytes are read per row while the destination advances by 16.
    const size_t packed = static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel / 8);
    const auto* src = static_cast<const uint8_t*>(pixels);
    for (int r = 0; r < height; ++r)
      std::memcpy(m_pixels + static_cast<size_t>(r) * m_stride, src + static_cast<size_t>(r) * packed, packed);
  }
  return 1;
}

// The block is checked in full before it is taken over, so the members never describe a refused
// image. Whatever the image held before is gone even when the load fails.
int CBmpImage::LoadFromMemory(std::vector<uint8_t> block) {
  Clear();
  // No block is no image: nothing was loaded.
  if (block.empty()) return 0;
  const int64_t size = static_cast<int64_t>(block.size());
  const uint8_t* f = block.data();
  auto refuse = [this](const char* why) {
    Trace(why);
    Clear();
    return 0;
  };
  // The size is tested first, so the signature and header fields are read only from a block that
  // holds all 54 bytes.
  if (size < kHeadersBytes || size > std::numeric_limits<int32_t>::max() || f[0] != 'B' || f[1] != 'M')
    return refuse("bmpinfoヘッダ破損 or 非対応フォーマット");
  const uint8_t* info = f + kFileHeaderBytes;
  const int32_t width = S32(info + 4), height = S32(info + 8);
  const int bits = U16(info + 14);
  // Top-down rows (a negative height) are not a form this class stores.
  if (U32(info) != kInfoHeaderBytes || U16(info + 12) != 1 || U32(info + 16) != 0 || width <= 0 || height <= 0)
    return refuse("bmpinfoヘッダ破損 or 非対応フォーマット");
  // Each side is bounded before anything is multiplied, so the stride and the
  // row block below cannot overflow; the block must then lie in the file.
  if (width > kBmpImageMaxSide || height > kBmpImageMaxSide) return refuse("bmpimageサイズ不正");
  const int64_t stride = StrideFor(width, bits);
  if (stride == 0) return refuse("bmpinfoヘッダ破損 or 非対応フォーマット");
  const uint64_t rows = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
  const uint32_t imageSize = U32(info + 20);
  // The header may leave the image size 0, give it exactly or give it two bytes larger: 5 x 2 at
  // 24 bits makes 32 bytes, so 0, 32 and 34 pass. The bounds check below uses the computed size,
  // not this field.
  if (imageSize != 0 && imageSize != rows && imageSize != rows + 2) return refuse("bmpimageサイズ不正");
  const uint32_t entries = U32(info + 32);
  const uint32_t offset = U32(f + 10);
  // The sums are made in 64 bits, so an offset close to the 32-bit limit cannot wrap round and
  // pass.
  if (entries > 256 || kHeadersBytes + 4 * uint64_t{entries} > static_cast<uint64_t>(size) ||
      offset < kHeadersBytes || uint64_t{offset} + rows > static_cast<uint64_t>(size))
    return refuse("bmpimageサイズ不正");
  // "Colours used 0" at 8 bits means all 256: the palette is then the entries
  // that lie between the headers and the pixels, up to 256.
  uint32_t paletteEntries = entries;
  // Pixels at 1078 give (1078 - 54) / 4 = 256 entries, pixels at 118 give 16.
  if (bits == 8 && entries == 0) paletteEntries = std::min<uint32_t>(256, (offset - kHeadersBytes) / 4);

  m_file = std::move(block);
  m_width = width;
  m_height = height;
  m_bits = bits;
  m_stride = static_cast<int>(stride);
  m_paletteEntries = static_cast<int>(paletteEntries);
  // Set even when there are no entries, unlike in Create; the entry count tells whether a palette
  // exists.
  m_palette = m_file.data() + kHeadersBytes;
  m_pixels = m_file.data() + offset;
  return 1;
}

// The copy is complete before LoadFromMemory clears anything, and the caller keeps ownership of
// data.
int CBmpImage::LoadFromMemoryCopy(const void* data, int size) {
  if (!data || size <= 0) {
    Clear();
    return 0;
  }
  const auto* p = static_cast<const uint8_t*>(data);
  return LoadFromMemory(std::vector<uint8_t>(p, p + size));
}

int CBmpImage::LoadFromFile(const char* path) {
  size_t size = 0;
  std::unique_ptr<uint8_t[]> data(ReadWholeFileAlloc(path, &size));
  if (!data) {
    Clear();
    return 0;
  }
  return LoadFromMemory(std::vector<uint8_t>(data.get(), data.get() + size));
}

// Pixel changes are made inside m_file, so the block is written as it stands, with no header to
// rebuild.
int CBmpImage::SaveToFile(const char* path) const {
  if (m_file.empty()) return 0;
  return SaveBytesToFile(path, m_file.data(), m_file.size());
}

// [SECTION] Pixels

uint8_t* CBmpImage::Row(int y) const { return m_pixels + static_cast<size_t>(m_height - y - 1) * m_stride; }

// y counts from the top, while Row turns it into the bottom-up stored order: y = 0 is the last
// stored row. Outside the image the result is 0, which a caller cannot tell from a zero pixel. At
// 8 bits the value is the stored byte, not the palette colour.
uint32_t CBmpImage::GetPixel(int x, int y) const {
  if (!m_pixels || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  const uint8_t* row = Row(y);
  switch (m_bits) {
    case 8: return row[x];
    case 24: {
      const uint8_t* p = row + x * 3;
      return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
    }
    case 32: return U32(row + x * 4);
    default: return 0;
  }
}

// Positions outside the image are ignored, which Transfer relies on for clipping. Bits of value
// above the image's depth are dropped.
void CBmpImage::SetPixel(int x, int y, uint32_t value) {
  if (!m_pixels || x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  uint8_t* row = Row(y);
  switch (m_bits) {
    case 8: row[x] = static_cast<uint8_t>(value); break;
    case 24:
      row[x * 3] = static_cast<uint8_t>(value);
      row[x * 3 + 1] = static_cast<uint8_t>(value >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(value >> 16);
      break;
    case 32: Put32(row + x * 4, value); break;
    default: break;
  }
}

void CBmpImage::ClearPixels() {
  if (m_pixels) std::memset(m_pixels, 0, static_cast<size_t>(m_stride) * m_height);
  m_dib.reset();
}

// The copy is made on the first call and kept, rows in stored order with their padding. The image
// owns it: the pointer ends with FreeBitmap, Clear, ClearPixels or Transfer. SetPixel does not
// touch it, so call FreeBitmap after changing pixels that way to get a fresh copy. Null without
// pixels.
const CBmpImage::Dib* CBmpImage::GetBitmap() {
  if (!m_dib && m_pixels) {
    m_dib = std::make_unique<Dib>();
    m_dib->width = m_width;
    m_dib->height = m_height;
    m_dib->bitsPerPixel = m_bits;
    m_dib->bits.assign(m_pixels, m_pixels + static_cast<size_t>(m_stride) * m_height);
  }
  return m_dib.get();
}

void CBmpImage::FreeBitmap() { m_dib.reset(); }

// [SECTION] Copies and resampling

int CBmpImage::Transfer(const CBmpImage* source, int sx, int sy, int w, int h, int dx, int dy) {
  if (!source) return 0;
  m_dib.reset();
  const int from = source->m_bits, to = m_bits;
  const bool known = from == to || (to == 32 && (from == 8 || from == 24)) || (to == 8 && from == 32) ||
                     (to == 24 && from == 32);
  if (!known) {
    Trace("転送形式エラー");
    return 1;
  }
  // Clipping is left to GetPixel and SetPixel: a position outside the source reads as 0 and is
  // still written, one outside this image is dropped.
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const uint32_t s = source->GetPixel(sx + c, sy + r);
      uint32_t v;
      // An 8-bit source replaces only the top byte of a 32-bit pixel: 0x80 over 0x00112233 gives
      // 0x80112233. Going from 32 to 8 bits takes that byte back out, 24 to 32 sets it to 0xFF,
      // and 32 to 24 removes it.
      if (from == to) v = s;
      else if (to == 32 && from == 8) v = (GetPixel(dx + c, dy + r) & 0x00FFFFFFu) | s << 24;
      else if (to == 8) v = s >> 24;
      else if (to == 32) v = s | 0xFF000000u;
      else v = s & 0x00FFFFFFu;
      SetPixel(dx + c, dy + r, v);
    }
  return 1;
}

int CBmpImage::TransferAll(const CBmpImage* source, int dx, int dy) {
  if (!source) return 0;
  return Transfer(source, 0, 0, source->m_width, source->m_height, dx, dy);
}

std::vector<uint32_t> CBmpImage::PaletteValues() const {
  std::vector<uint32_t> palette(static_cast<size_t>(m_paletteEntries));
  for (int i = 0; i < m_paletteEntries; ++i) palette[static_cast<size_t>(i)] = U32(m_palette + 4 * i);
  return palette;
}

// The rectangle may reach outside this image; the part outside stays zero. Null when Create
// refuses the size or the depth, which includes an empty source.
std::unique_ptr<CBmpImage> CBmpImage::CreateSubImage(int x, int y, int w, int h) const {
  auto image = std::make_unique<CBmpImage>();
  const std::vector<uint32_t> palette = PaletteValues();
  if (!image->Create(w, h, m_bits, palette.empty() ? nullptr : palette.data(), m_paletteEntries)) return nullptr;
  if (!m_pixels) return image;
  // The new image starts zero; the part of each row inside this one is copied
  // as it is stored (both have the same depth).
  const int bytes = m_bits / 8;
  // Computed in 64 bits because x + w may exceed an int. With x = -2, w = 5 and a width of 10,
  // columns 0 to 2 are copied to columns 2 to 4 of the new image.
  const int64_t first = std::max<int64_t>(x, 0), end = std::min<int64_t>(int64_t{x} + w, m_width);
  if (first >= end) return image;
  for (int i = 0; i < h; ++i) {
    const int64_t sy = int64_t{y} + i;
    if (sy < 0 || sy >= m_height) continue;
    std::memcpy(image->Row(i) + (first - x) * bytes, Row(static_cast<int>(sy)) + first * bytes,
                static_cast<size_t>(end - first) * bytes);
  }
  return image;
}

// Each output pixel is the mean of the source area it covers, weighted by overlap. Both buffers
// hold 4 bytes a pixel without row padding and must not overlap, as the source is still read while
// output is written. Going from 3 to 2 pixels wide, the first output covers 0 to 1.5: values 100
// and 40 weigh 1 and 0.5, giving 120 / 1.5 = 80.
void ResampleAreaAverage(uint8_t* dst, int width, int height, const uint8_t* src, int srcWidth, int srcHeight) {
  if (!dst || !src || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return;
  const double fy = static_cast<double>(srcHeight) / height, fx = static_cast<double>(srcWidth) / width;
  for (int i = 0; i < height; ++i) {
    const double y0 = i * fy, y1 = (i + 1) * fy;
    for (int j = 0; j < width; ++j) {
      const double x0 = j * fx, x1 = (j + 1) * fx;
      double sum[4] = {}, total = 0;
      // The test against srcHeight keeps the last row inside the source if rounding puts y1
      // slightly past the end.
      for (int k = static_cast<int>(y0); k < srcHeight && k < y1; ++k) {
        const double wy = std::min(y1, k + 1.0) - std::max(y0, static_cast<double>(k));
        const uint8_t* row = src + static_cast<size_t>(k) * srcWidth * 4;
        for (int l = static_cast<int>(x0); l < srcWidth && l < x1; ++l) {
          const double weight = wy * (std::min(x1, l + 1.0) - std::max(x0, static_cast<double>(l)));
          for (int ch = 0; ch < 4; ++ch) sum[ch] += row[l * 4 + ch] * weight;
          total += weight;
        }
      }
      uint8_t* out = dst + (static_cast<size_t>(i) * width + j) * 4;
      // Dividing by the summed weight normalises the mean; adding 0.5 rounds to nearest, and the
      // cap at 255 keeps the cast in range.
      for (int ch = 0; ch < 4; ++ch)
        out[ch] = total > 0 ? static_cast<uint8_t>(std::min(255.0, sum[ch] / total + 0.5)) : 0;
    }
  }
}

// Works for 32-bit images only and returns null for other depths, an empty image or a size that
// Create refuses.
std::unique_ptr<CBmpImage> CBmpImage::CreateScaled(int width, int height) const {
  if (m_bits != 32 || !m_pixels || width <= 0 || height <= 0) return nullptr;
  auto image = std::make_unique<CBmpImage>();
  // The new image carries its own copy of this one's palette: it may outlive
  // this image.
  const std::vector<uint32_t> palette = PaletteValues();
  if (!image->Create(width, height, 32, palette.empty() ? nullptr : palette.data(), m_paletteEntries)) return nullptr;
  // 32-bit rows have no padding, so the stored rows are one block each way,
  // resampled in stored order as they lie in the file images.
  ResampleAreaAverage(image->m_pixels, width, height, m_pixels, m_width, m_height);
  return image;
}

/*
 * Keeps a picture as the complete bytes of an uncompressed BMP file, with its size, depth, stride
 * and pixel offset held beside them. Create builds a blank file and LoadFromMemory checks and
 * takes over an existing one; both clear the object first and set its members only at the end, so
 * a failure leaves it empty. Callers count rows from the top while the file stores them bottom-up,
 * and PixelAddress does the flip and the bounds check for GetPixel and SetPixel. Transfer and
 * CreateSubImage copy pixel by pixel through those two.
 */
#include "pindle/screen/screen_bitmap.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr size_t kHeadersBytes = kFileHeaderBytes + kInfoHeaderBytes;
// Also keeps the sums small: 8192 * 8192 * 4 is 268435456 bytes, which fits the 32-bit size fields
// of the file.
constexpr int kMaxSide = 8192;

// Assembled byte by byte, so p needs no alignment. The top byte is widened to unsigned before the
// shift, since shifting it as an int could reach the sign bit.
uint32_t Load32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }
uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void Store32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Store16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Returns false so that a check can report and leave in one statement; error may be null.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

}  // namespace

// Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes and give 16. The 0
// for other depths serves Create as its test for a supported depth.
int BitmapStride(int width, int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 8: return (width + 3) & ~3;
    case 24: return (width * 3 + 3) & ~3;
    case 32: return width * 4;
    default: return 0;
  }
}

void ScreenBitmap::Clear() {
  m_file.clear();
  // clear() alone would keep the allocation, so this asks for the memory to be given back.
  m_file.shrink_to_fit();
  m_width = m_height = m_bits = m_stride = 0;
  m_pixelOffset = 0;
}

// The old picture is gone even when the arguments are refused.
bool ScreenBitmap::Create(int width, int height, int bitsPerPixel) {
  Clear();
  if (BitmapStride(1, bitsPerPixel) == 0 || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    return false;
  const int stride = BitmapStride(width, bitsPerPixel);
  const size_t paletteEntries = bitsPerPixel == 8 ? 256 : 0;
  const size_t pixelOffset = kHeadersBytes + 4 * paletteEntries;
  // For 5 x 2 pixels at 8 bits the stride is 8 and the offset 54 + 1024 = 1078, which makes 1094
  // bytes.
  const size_t total = pixelOffset + static_cast<size_t>(stride) * height;
  std::vector<uint8_t> file(total, 0);
  file[0] = 'B';
  file[1] = 'M';
  Store32(&file[2], static_cast<uint32_t>(total));
  Store32(&file[10], static_cast<uint32_t>(pixelOffset));
  uint8_t* info = &file[kFileHeaderBytes];
  Store32(info + 0, kInfoHeaderBytes);
  Store32(info + 4, static_cast<uint32_t>(width));
  Store32(info + 8, static_cast<uint32_t>(height));
  // One plane, the only count LoadFromMemory accepts.
  Store16(info + 12, 1);
  Store16(info + 14, static_cast<uint16_t>(bitsPerPixel));
  // Compression, image size, resolutions, colours used (0 = a full palette)
  // and important colours all stay 0.
  for (size_t i = 0; i < paletteEntries; ++i) {
    uint8_t* e = &file[kHeadersBytes + 4 * i];
    // The default palette is a grey ramp, so an 8-bit value shows as its own brightness.
    e[0] = e[1] = e[2] = static_cast<uint8_t>(i);
  }
  m_file = std::move(file);
  m_width = width;
  m_height = height;
  m_bits = bitsPerPixel;
  m_stride = stride;
  m_pixelOffset = pixelOffset;
  return true;
}

bool ScreenBitmap::LoadFromMemory(const void* data, size_t size, std::string* error) {
  const auto* p = static_cast<const uint8_t*>(data);
  // Null data becomes an empty file, which the other overload rejects with its error text.
  return LoadFromMemory(p ? std::vector<uint8_t>(p, p + size) : std::vector<uint8_t>{}, error);
}

// Takes the bytes by value, so a caller can move a buffer in without a copy. Nothing is stored
// until every check has passed.
bool ScreenBitmap::LoadFromMemory(std::vector<uint8_t> file, std::string* error) {
  Clear();
  if (file.size() < kHeadersBytes || file[0] != 'B' || file[1] != 'M')
    return Fail(error, "not a BMP file (no \"BM\" header)");
  const uint8_t* info = &file[kFileHeaderBytes];
  if (Load32(info) != kInfoHeaderBytes) return Fail(error, "unsupported BMP info header");
  const int32_t width = static_cast<int32_t>(Load32(info + 4));
  const int32_t height = static_cast<int32_t>(Load32(info + 8));
  const uint16_t planes = Load16(info + 12);
  const uint16_t bits = Load16(info + 14);
  const uint32_t compression = Load32(info + 16);
  const uint32_t imageSize = Load32(info + 20);
  const uint32_t coloursUsed = Load32(info + 32);
  if (planes != 1 || compression != 0) return Fail(error, "compressed or multi-plane BMP");
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    return Fail(error, "BMP size out of range (top-down rows are not read)");
  if (bits != 8 && bits != 24 && bits != 32) return Fail(error, "BMP depth is not 8, 24 or 32 bits");
  const int stride = BitmapStride(width, bits);
  const size_t rows = static_cast<size_t>(stride) * static_cast<size_t>(height);
  // The size field may be 0, the exact row bytes, or 2 more than that.
  if (imageSize != 0 && imageSize != rows && imageSize != rows + 2) return Fail(error, "BMP image size is wrong");
  // A count of 0 means a full palette only at 8 bits. Deeper files may carry a palette too, and it
  // must also fit the file.
  const size_t paletteEntries = bits == 8 ? (coloursUsed == 0 ? 256 : coloursUsed) : coloursUsed;
  if (paletteEntries > 256 || kHeadersBytes + 4 * paletteEntries > file.size())
    return Fail(error, "BMP palette lies outside the file");
  const size_t pixelOffset = Load32(&file[10]);
  // The offset is compared with the file size before the subtraction, which would otherwise wrap
  // round for an offset past the end.
  if (pixelOffset < kHeadersBytes || pixelOffset > file.size() || file.size() - pixelOffset < rows)
    return Fail(error, "BMP pixel rows lie outside the file");
  m_file = std::move(file);
  m_width = width;
  m_height = height;
  m_bits = bits;
  m_stride = stride;
  m_pixelOffset = pixelOffset;
  return true;
}

uint8_t* ScreenBitmap::PixelAddress(int x, int y) {
  return const_cast<uint8_t*>(static_cast<const ScreenBitmap*>(this)->PixelAddress(x, y));
}

const uint8_t* ScreenBitmap::PixelAddress(int x, int y) const {
  if (m_file.empty() || x < 0 || y < 0 || x >= m_width || y >= m_height) return nullptr;
  // In a picture 10 rows high, y = 0 is stored row 9, the last one in the file.
  const size_t row = static_cast<size_t>(m_height - 1 - y);
  return m_file.data() + m_pixelOffset + row * m_stride + static_cast<size_t>(x) * (m_bits / 8);
}

// Blue is in the lowest byte, then green, red and, at 32 bits, alpha. A point outside gives 0, the
// same as a black pixel.
uint32_t ScreenBitmap::GetPixel(int x, int y) const {
  const uint8_t* p = PixelAddress(x, y);
  if (!p) return 0;
  switch (m_bits) {
    case 8: return p[0];
    case 24: return p[0] | p[1] << 8 | uint32_t{p[2]} << 16;
    default: return Load32(p);
  }
}

// Takes the layout GetPixel returns and ignores the bytes the depth has no room for; points
// outside are skipped.
void ScreenBitmap::SetPixel(int x, int y, uint32_t value) {
  uint8_t* p = PixelAddress(x, y);
  if (!p) return;
  p[0] = static_cast<uint8_t>(value);
  if (m_bits >= 24) {
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
  }
  if (m_bits == 32) p[3] = static_cast<uint8_t>(value >> 24);
}

void ScreenBitmap::ClearPixels() {
  // Starts at the pixel offset, so headers and palette survive.
  if (!m_file.empty()) std::fill(m_file.begin() + static_cast<std::ptrdiff_t>(m_pixelOffset), m_file.end(), 0);
}

bool ScreenBitmap::Transfer(const ScreenBitmap& source, int sx, int sy, int w, int h, int dx, int dy) {
  if (!source.HasBitmap() || !HasBitmap()) return false;
  const int from = source.m_bits, to = m_bits;
  // An 8-bit image stands for the alpha channel here, and 24-bit pixels have none to exchange with
  // it.
  if ((from == 8 && to == 24) || (from == 24 && to == 8)) return false;
  // Clip to the part that lies inside both images.
  const int x0 = std::max({0, -sx, -dx}), y0 = std::max({0, -sy, -dy});
  // With w = 10, sx = -2, dx = 0, a source 6 wide and a wider target, i runs from 2 to 7 and reads
  // source columns 0 to 5. If nothing overlaps, no pixel is copied and the result is still true.
  const int x1 = std::min({w, source.m_width - sx, m_width - dx});
  const int y1 = std::min({h, source.m_height - sy, m_height - dy});
  for (int j = y0; j < y1; ++j) {
    for (int i = x0; i < x1; ++i) {
      const uint32_t s = source.GetPixel(sx + i, sy + j);
      uint32_t v = s;
      if (to == 32 && from == 8) {
        // Only alpha is replaced: 0x80 onto 0x11223344 gives 0x80223344.
        v = (GetPixel(dx + i, dy + j) & 0x00FFFFFFu) | s << 24;
      } else if (to == 8 && from == 32) {
        v = s >> 24;
      } else if (to == 32 && from == 24) {
        // 24-bit pixels carry no alpha, so they arrive fully opaque.
        v = s | 0xFF000000u;
      } else if (to == 24 && from == 32) {
        v = s & 0x00FFFFFFu;
      }
      SetPixel(dx + i, dy + j, v);
    }
  }
  return true;
}

bool ScreenBitmap::TransferAll(const ScreenBitmap& source, int dx, int dy) {
  return Transfer(source, 0, 0, source.m_width, source.m_height, dx, dy);
}

// The rectangle may reach beyond this image; those pixels read as 0. The caller owns the result,
// which is null without a bitmap, for an empty rectangle, or when a side exceeds the limit.
std::unique_ptr<ScreenBitmap> ScreenBitmap::CreateSubImage(int x, int y, int w, int h) const {
  if (!HasBitmap() || w < 1 || h < 1) return nullptr;
  auto image = std::make_unique<ScreenBitmap>();
  if (!image->Create(w, h, m_bits)) return nullptr;
  if (m_bits == 8) {
    // Keep this image's palette.
    const size_t entries = std::min<size_t>(256, (m_pixelOffset - 54) / 4);
    // The palette is taken to fill the gap between the 54 header bytes and the pixels. An offset
    // of 118 gives 16 entries, and the rest keep the grey ramp from Create.
    std::memcpy(image->m_file.data() + 54, m_file.data() + 54, entries * 4);
  }
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) image->SetPixel(i, j, GetPixel(x + i, y + j));
  return image;
}

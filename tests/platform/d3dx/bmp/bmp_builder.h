#pragma once
// Builds BMP files for tests: any depth the reader decodes, either row order,
// with fields that a test can then break byte by byte.
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace testsupport {

struct BmpSpec {
  int width = 4;
  int height = 3;  // negative: rows stored top row first
  int bits = 24;
  uint32_t compression = 0;
  uint32_t infoSize = 40;
  std::vector<uint32_t> palette;  // 0x00RRGGBB entries for 1, 4 and 8 bits
  uint32_t masks[3] = {0, 0, 0};  // written after a 40-byte header for bit fields
  // The stored value of the pixel at (x, y), y counted from the top: a palette
  // index, a packed 16- or 32-bit word, or 0xRRGGBB for 24 bits.
  std::function<uint32_t(int x, int y)> pixel = [](int, int) { return 0u; };
};

inline void PutU16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline std::vector<uint8_t> BuildBmp(const BmpSpec& s) {
  const int rows = s.height < 0 ? -s.height : s.height;
  const size_t stride = (static_cast<size_t>(s.width) * s.bits + 31) / 32 * 4;
  const bool fields = s.compression == 3 && s.infoSize == 40;
  const size_t tables = (fields ? 12 : 0) + s.palette.size() * 4;
  const size_t offset = 14 + s.infoSize + tables;
  std::vector<uint8_t> b(offset + stride * rows, 0);
  b[0] = 'B';
  b[1] = 'M';
  PutU32(b, 2, static_cast<uint32_t>(b.size()));
  PutU32(b, 10, static_cast<uint32_t>(offset));
  PutU32(b, 14, s.infoSize);
  PutU32(b, 18, static_cast<uint32_t>(s.width));
  PutU32(b, 22, static_cast<uint32_t>(s.height));
  PutU16(b, 26, 1);
  PutU16(b, 28, static_cast<uint32_t>(s.bits));
  PutU32(b, 30, s.compression);
  PutU32(b, 34, static_cast<uint32_t>(stride * rows));
  PutU32(b, 46, static_cast<uint32_t>(s.palette.size()));
  size_t at = 14 + 40;
  if (s.compression == 3) {
    for (int i = 0; i < 3; ++i) PutU32(b, at + 4 * i, s.masks[i]);
  }
  at = 14 + s.infoSize + (fields ? 12 : 0);
  for (uint32_t entry : s.palette) {
    PutU32(b, at, entry);
    at += 4;
  }
  for (int y = 0; y < rows; ++y) {
    const int stored = s.height < 0 ? y : rows - 1 - y;
    uint8_t* row = b.data() + offset + stride * stored;
    for (int x = 0; x < s.width; ++x) {
      const uint32_t v = s.pixel(x, y);
      switch (s.bits) {
        case 1: row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
        case 4: row[x / 2] |= static_cast<uint8_t>((v & 0xF) << (x % 2 ? 0 : 4)); break;
        case 8: row[x] = static_cast<uint8_t>(v); break;
        case 16: row[2 * x] = static_cast<uint8_t>(v); row[2 * x + 1] = static_cast<uint8_t>(v >> 8); break;
        case 24: row[3 * x] = static_cast<uint8_t>(v); row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
                 row[3 * x + 2] = static_cast<uint8_t>(v >> 16); break;
        case 32: std::memcpy(row + 4 * x, &v, 4); break;
        default: break;
      }
    }
  }
  return b;
}

}  // namespace testsupport

/*
 * Keeps one value per screen pixel in a single row-major plane and answers what lies under a
 * point. Allocate sets the size that all painting is clipped to and all lookups are checked
 * against, so it has to come first; without a plane, painting changes no pixel. The member bodies
 * are compiled here only, for the two value types named at the end, so a mask of another type
 * would not link.
 */
#include "editors/edit_screen/ui_hit_mask.h"

#include <algorithm>
#include <type_traits>

#include "engine/util/bmp_image.h"

template <typename T>
void BasicHitMask<T>::Allocate(int width, int height) {
  m_values.clear();
  m_backup.clear();
  // Zeroed before the size check, so a refused size leaves Inside false everywhere.
  m_width = m_height = 0;
  if (width <= 0 || height <= 0) return;
  m_width = width;
  m_height = height;
  m_values.assign(static_cast<size_t>(width) * height, 0);
  if constexpr (std::is_same_v<T, uint8_t>) m_backup.assign(m_values.size(), 0);
  m_currentId = 1;
}

template <typename T>
void BasicHitMask<T>::Allocate(const CBmpImage& image) {
  if (!image.HasFileImage()) {
    Allocate(kScreenWidth, kScreenHeight);
    return;
  }
  if (image.Width() <= 0 || image.Height() <= 0) return;
  Allocate(image.Width(), image.Height());
}

template <typename T>
void BasicHitMask<T>::Clear() {
  std::fill(m_values.begin(), m_values.end(), T{0});
}

template <typename T>
bool BasicHitMask<T>::Test(int x, int y) const {
  if (!HasMask() || !Inside(x, y)) return true;
  return ValueAt(x, y) != 0;
}

template <typename T>
T BasicHitMask<T>::ValueAt(int x, int y) const {
  if (!HasMask() || !Inside(x, y)) return 0;
  return m_values[static_cast<size_t>(y) * m_width + x];
}

template <typename T>
void BasicHitMask<T>::PaintRect(T value, int x, int y, int w, int h) {
  m_currentId = value;
  if (!HasMask() || w <= 0 || h <= 0) return;
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  // The sum is made in 64 bits, as x + w could overflow an int. With a mask 1024 wide, x = 1000
  // and w = 50 give x1 = 1024, so 24 columns are filled.
  const int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + w, m_width));
  const int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + h, m_height));
  for (int j = y0; j < y1; ++j)
    std::fill_n(m_values.begin() + static_cast<std::ptrdiff_t>(j) * m_width + x0, std::max(0, x1 - x0), value);
}

template <typename T>
void BasicHitMask<T>::PaintImageArea(T value, const CBmpImage& image, int x, int y) {
  PaintRect(value, x, y, image.HasFileImage() ? image.Width() : 0, image.HasFileImage() ? image.Height() : 0);
}

template <typename T>
void BasicHitMask<T>::Paint(T value, const CBmpImage& shape, int x, int y) {
  // Copied ahead of the early returns, so even a call that marks nothing renews the backup.
  if constexpr (std::is_same_v<T, uint8_t>) m_backup = m_values;
  m_currentId = value;
  if (!HasMask() || !shape.HasFileImage()) return;
  const int bits = shape.BitsPerPixel();
  if (bits != 8 && bits != 24 && bits != 32) return;
  // The columns of the shape that fall inside the mask.
  const long long first = std::max<long long>(0, -static_cast<long long>(x));
  // In a mask 1024 wide, a shape 50 wide at x = -10 gives columns 10 to 49, and at x = 1000
  // columns 0 to 23.
  const long long end = std::min<long long>(shape.Width(), static_cast<long long>(m_width) - x);
  if (first >= end) return;
  for (int j = 0; j < shape.Height(); ++j) {
    const long long py = static_cast<long long>(y) + j;
    if (py < 0 || py >= m_height) continue;
    T* out = m_values.data() + static_cast<size_t>(py) * m_width;
    // A null row marks nothing at 8 or 32 bits; at 24 bits its bytes are not looked at, so its
    // columns are marked all the same.
    const uint8_t* row = shape.RowBytes(j);
    for (long long i = first; i < end; ++i) {
      // 8 bits: the byte; 32 bits: the alpha, the fourth byte of the pixel.
      const bool counts = bits == 24 || (row && (bits == 8 ? row[i] : row[i * 4 + 3]) >= 128);
      if (counts) out[x + i] = value;
    }
  }
}

template class BasicHitMask<uint16_t>;
template class BasicHitMask<uint8_t>;

// Hit masks: one value per screen pixel telling what a click there hits. 0 is
// free and the largest value blocked; any other value v names element v - 1 on
// the element layers (and swatch v + 320 on the character editor's swatch
// mask). The character editor's masks hold 16 bits a pixel (UiHitMask), the
// costume editor's one byte (UiByteHitMask). Painting never writes outside
// the mask.
#pragma once

#include <cstdint>
#include <vector>

#include "editors/edit_screen/screen_limits.h"

class CBmpImage;

template <typename T>
class BasicHitMask {
 public:
  static constexpr T kBlocked = static_cast<T>(~T{0});

  // (Re)allocates the mask at width x height, all 0, and sets the current id
  // to 1. Sizes of 0 (or less) leave it without a mask.
  void Allocate(int width = kScreenWidth, int height = kScreenHeight);
  // The image record's form: a record without a picture gets the screen size,
  // one with a picture its own size; a picture of no width or height leaves
  // the mask as it is.
  void Allocate(const CBmpImage& image);
  // Sets every value to 0.
  void Clear();
  bool HasMask() const { return !m_values.empty(); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int CurrentId() const { return m_currentId; }

  // False only when the mask exists, (x, y) lies inside and the value is 0.
  bool Test(int x, int y) const;
  // The value at (x, y); 0 outside or without a mask.
  T ValueAt(int x, int y) const;
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

  // Every pixel of the w x h rectangle at (x, y) that lies inside takes value.
  void PaintRect(T value, int x, int y, int w, int h);
  // PaintRect with the image's size; its pixels are not looked at.
  void PaintImageArea(T value, const CBmpImage& image, int x, int y);
  // Every pixel of shape that counts marks the mask at (x + i, y + j) with
  // value: an 8-bit pixel of 128 or more, any 24-bit pixel, a 32-bit pixel
  // whose alpha is 128 or more. Rows are read top to bottom in screen order.
  // The byte mask first keeps a copy of its plane (Backup).
  void Paint(T value, const CBmpImage& shape, int x, int y);
  // The plane as it was before the last Paint (byte masks only; else empty).
  const std::vector<T>& Backup() const { return m_backup; }

 private:
  std::vector<T> m_values;
  std::vector<T> m_backup;
  int m_width = 0;
  int m_height = 0;
  int m_currentId = 0;
};

using UiHitMask = BasicHitMask<uint16_t>;
using UiByteHitMask = BasicHitMask<uint8_t>;

extern template class BasicHitMask<uint16_t>;
extern template class BasicHitMask<uint8_t>;

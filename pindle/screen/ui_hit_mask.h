// A 16-bit hit mask: one value per screen pixel telling what a click there
// hits. 0 is free, 0xFFFF blocked; any other value v names element v - 1 on the
// element layers and swatch v + 320 on the swatch mask. Painting never writes
// outside the mask.
#pragma once

#include <cstdint>
#include <vector>

#include "pindle/screen/screen_limits.h"

class CBmpImage;

class UiHitMask {
 public:
  // (Re)allocates the mask at width x height, all 0, and sets the current id
  // to 1. Sizes of 0 (or less) leave it without a mask.
  void Allocate(int width = kScreenWidth, int height = kScreenHeight);
  // Sets every value to 0.
  void Clear();
  bool HasMask() const { return !m_values.empty(); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int CurrentId() const { return m_currentId; }

  // False only when the mask exists, (x, y) lies inside and the value is 0.
  bool Test(int x, int y) const;
  // The value at (x, y); 0 outside or without a mask.
  uint16_t ValueAt(int x, int y) const;
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

  // Every pixel of the w x h rectangle at (x, y) that lies inside takes value.
  void PaintRect(uint16_t value, int x, int y, int w, int h);
  // Every pixel of shape that counts marks the mask at (x + i, y + j) with
  // value: an 8-bit pixel of 128 or more, any 24-bit pixel, a 32-bit pixel
  // whose alpha is 128 or more. Rows are read top to bottom in screen order.
  void Paint(uint16_t value, const CBmpImage& shape, int x, int y);

 private:
  std::vector<uint16_t> m_values;
  int m_width = 0;
  int m_height = 0;
  int m_currentId = 0;
};

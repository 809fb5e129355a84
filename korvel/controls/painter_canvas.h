#pragma once
// The drawing surface of CDIB::Draw on a QPainter; releasing it ends the painter.
#include <QPainter>

#include "korvel/image/dib.h"

class PainterCanvas : public DibCanvas {
 public:
  explicit PainterCanvas(QPainter& painter) : m_painter(painter) {}

  int DrawPixels(int x, int y, int width, int height, const uint32_t* pixels) override;
  void Release() override;

 private:
  QPainter& m_painter;
};

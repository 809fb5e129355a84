// The bitmap helper drawn through a QPainter: upright, at its own size, at the
// given point; releasing the surface ends the painter.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "korvel/controls/painter_canvas.h"
#include "korvel/image/dib.h"
#include "tests/platform/d3dx/bmp/bmp_builder.h"

namespace {

TEST(DibDrawing, a_bottom_up_file_is_drawn_upright_at_its_own_size) {
  testsupport::BmpSpec spec;
  spec.width = 6;
  spec.height = 4;  // stored bottom row first
  spec.pixel = [](int, int y) { return y == 0 ? 0xFF0000u : 0x0000FFu; };
  const std::vector<uint8_t> file = testsupport::BuildBmp(spec);
  CDIB dib;
  ASSERT_EQ(dib.LoadFromMemory(file.data(), static_cast<uint32_t>(file.size())), 1);

  QImage surface(20, 20, QImage::Format_RGB32);
  surface.fill(Qt::white);
  QPainter painter(&surface);
  PainterCanvas canvas(painter);
  dib.Draw(&canvas, 3, 5, true);
  EXPECT_FALSE(painter.isActive());

  EXPECT_EQ(surface.pixel(3, 5), 0xFFFF0000u);   // top row
  EXPECT_EQ(surface.pixel(8, 8), 0xFF0000FFu);   // bottom-right pixel
  EXPECT_EQ(surface.pixel(9, 8), 0xFFFFFFFFu);   // nothing beyond the width
  EXPECT_EQ(surface.pixel(3, 9), 0xFFFFFFFFu);   // nor below the height
  EXPECT_EQ(surface.pixel(2, 5), 0xFFFFFFFFu);
}

}  // namespace

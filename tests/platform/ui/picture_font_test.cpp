// The font of the drawn pictures at the small sizes the screens use: a dense
// kanji comes out in the weight its outline has, as the letters around it do,
// instead of being packed into a heavier face by the hinting.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>

#include "platform/ui/font_map.h"

namespace {

// The ink of one glyph drawn white on black: the sum of its pixels' grey.
double Ink(const QFont& font, const QString& glyph) {
  QImage image(40, 40, QImage::Format_Grayscale8);
  image.fill(0);
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, glyph);
  p.end();
  double ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += image.constScanLine(y)[x];
  return ink;
}

TEST(PictureFont, dense_kanji_keep_the_weight_of_their_outlines) {
  for (const int size : {12, 13, 14}) {
    for (const char* glyph : {"着", "装", "せ"}) {
      SCOPED_TRACE(std::to_string(size) + " " + glyph);
      QFont outline = ui::PictureFont(size, false);
      outline.setHintingPreference(QFont::PreferNoHinting);
      const double shown = Ink(ui::PictureFont(size, false), QString::fromUtf8(glyph));
      const double own = Ink(outline, QString::fromUtf8(glyph));
      ASSERT_GT(own, 0);
      EXPECT_LT(shown / own, 1.15) << "drawn heavier than its outline";
    }
  }
}

}  // namespace

// The font of the drawn pictures at the small sizes the screens use: a dense
// kanji comes out in the weight its outline has, as the letters around it do,
// instead of being packed into a heavier face by the hinting. And the fonts of
// the windows, dialogs, boxes and pictures draw each letter of a name a user
// gives, in Japanese or not, with a glyph of a font that has it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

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

// Whether the font draws the letter with a glyph of a font that has it,
// itself or one the font falls back to, rather than an empty box.
bool DrawsLetter(const QFont& font, char32_t letter) {
  const QString text = QString::fromUcs4(&letter, 1);
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  return !runs.isEmpty() && runs[0].rawFont().supportsCharacter(letter);
}

TEST(UserTextFonts, every_letter_of_a_name_in_another_script_has_a_glyph) {
  // Names as users give them: accented Latin, Hangul, Cyrillic, Greek, kana
  // and kanji, and the full-width forms Japanese input makes.
  const QString names = QString::fromUtf8("Café Ñandú Straße 한글 다람쥐 Привет Ελληνικά ダンス 踊り ＡＢＣ");
  const struct {
    const char* what;
    QFont font;
  } fonts[] = {
      {"the windows' font", QApplication::font()},
      {"the dialogs' font", ui::DialogFont()},
      {"the preview captions' font", ui::MakeFont("MS UI Gothic", ui::kDefaultGuiFontHeight - 3)},
      {"the pictures' font", ui::PictureFont(13, false)},
  };
  for (const auto& f : fonts) {
    for (const char32_t letter : names.toUcs4()) {
      if (letter == U' ') continue;
      EXPECT_TRUE(DrawsLetter(f.font, letter))
          << f.what << " draws " << QString::fromUcs4(&letter, 1).toStdString() << " as an empty box";
    }
  }
}

}  // namespace

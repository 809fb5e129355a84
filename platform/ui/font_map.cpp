#include "platform/ui/font_map.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>
#include <QStringList>
#include <cmath>
#include <cstdlib>

namespace ui {

namespace {

struct FaceMapping {
  const char* faceUtf8;
  const char* family;
};

// Proportional faces map to the proportional IPA gothic, fixed-pitch ones to the
// fixed-pitch gothic, the Mincho faces to Mincho.
constexpr FaceMapping kFaces[] = {
    {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS PGothic", "IPAPGothic"},
    {"MS UI Gothic", "IPAPGothic"},   {"ＭＳ ゴシック", "IPAGothic"},
    {"MS Gothic", "IPAGothic"},       {"ＭＳ Ｐ明朝", "IPAPMincho"},
    {"MS PMincho", "IPAPMincho"},     {"ＭＳ 明朝", "IPAMincho"},
    {"MS Mincho", "IPAMincho"},
};
constexpr const char* kDefaultFamily = "IPAPGothic";

QStringList FamiliesFor(const QString& primary) {
  const bool mincho = primary.contains("Mincho");
  return {primary, mincho ? "Noto Serif CJK JP" : "Noto Sans CJK JP", kDefaultFamily};
}

}  // namespace

QString MapFontFace(std::string_view faceUtf8) {
  for (const FaceMapping& m : kFaces) {
    if (faceUtf8 == m.faceUtf8) return QString::fromLatin1(m.family);
  }
  return QString::fromLatin1(kDefaultFamily);
}

std::string FaceForFamily(const QString& family) {
  for (const FaceMapping& m : kFaces) {
    if (family == QLatin1String(m.family)) return m.faceUtf8;
  }
  return {};
}

QFont MakeFont(std::string_view faceUtf8, int height, int weight) {
  QFont font;
  font.setFamilies(FamiliesFor(MapFontFace(faceUtf8)));
  font.setStyleStrategy(QFont::PreferMatch);
  font.setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
  if (height < 0) {
    font.setPixelSize(-height);
  } else if (height > 0) {
    // A cell height: scale the character height so that ascent plus descent
    // comes out at the asked height.
    font.setPixelSize(height);
    const int cell = QFontMetrics(font).height();
    if (cell > 0 && cell != height) {
      font.setPixelSize(std::max(1, static_cast<int>(std::lround(double(height) * height / cell))));
    }
  } else {
    font.setPixelSize(-kDefaultGuiFontHeight);
  }
  return font;
}

QFont DialogFont() { return MakeFont("MS UI Gothic", -12); }

QFont PictureFont(int pixelSize, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic")});
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  // Hinted vertically only: IPA Gothic's full hinting packs the strokes of
  // a dense kanji such as 着 at 13 pixels into a heavier face than the
  // letters around it.
  font.setHintingPreference(QFont::PreferVerticalHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QFont FittedPictureFont(const QString& text, int pixelSize, bool bold, double width, int minPixelSize) {
  QFont font = PictureFont(pixelSize, bold);
  while (font.pixelSize() > minPixelSize && QFontMetricsF(font).horizontalAdvance(text) > width)
    font.setPixelSize(font.pixelSize() - 1);
  return font;
}

QColor WithAlpha(const QColor& colour, int alpha) {
  QColor c = colour;
  c.setAlpha(alpha);
  return c;
}

}  // namespace ui

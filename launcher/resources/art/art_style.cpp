#include "launcher/resources/art/art_style.h"

#include <QFontMetrics>
#include <QPainterPath>

namespace launcher::art {

QFont ArtFont(int pixelSize, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic")});
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QFont FittedFont(const QString& text, int pixelSize, bool bold, int width) {
  QFont font = ArtFont(pixelSize, bold);
  while (font.pixelSize() > 6 && QFontMetrics(font).horizontalAdvance(text) > width) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  return font;
}

QColor WithAlpha(const QColor& colour, int alpha) {
  QColor c = colour;
  c.setAlpha(alpha);
  return c;
}

void DrawSparkle(QPainter& painter, QPointF centre, double radius, const QColor& colour) {
  const double waist = radius * 0.22;
  QPainterPath star;
  star.moveTo(centre.x(), centre.y() - radius);
  star.quadTo(centre.x() + waist, centre.y() - waist, centre.x() + radius, centre.y());
  star.quadTo(centre.x() + waist, centre.y() + waist, centre.x(), centre.y() + radius);
  star.quadTo(centre.x() - waist, centre.y() + waist, centre.x() - radius, centre.y());
  star.quadTo(centre.x() - waist, centre.y() - waist, centre.x(), centre.y() - radius);
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawPath(star);
  painter.restore();
}

}  // namespace launcher::art

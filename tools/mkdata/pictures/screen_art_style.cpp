/*
 * Draws the plates and fitted text lines the screen pictures are built from, each function saving
 * and restoring the painter so the caller's pen, brush, font and hints survive.
 */
#include "tools/mkdata/pictures/screen_art_style.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace mkdata::screenart {

void Plate(QPainter& p, const QRectF& r, double radius, const QColor& top, const QColor& bottom,
           const QColor& border) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  QPainterPath path;
  // The half-pixel inset keeps the one-pixel border inside r: for x from 0 to 10 the path runs 0.5
  // to 9.5, so the pen covers 0..1 and 9..10.
  path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  p.fillPath(path, fill);
  if (border.isValid()) {
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
  p.restore();
}

void CentredText(QPainter& p, const QRectF& r, const QString& text, int pixelSize, bool bold, const QColor& colour) {
  p.save();
  // Fitting to 4 pixels less leaves about 2 free on either side.
  p.setFont(FittedFont(text, pixelSize, bold, r.width() - 4));
  p.setPen(colour);
  p.drawText(r, Qt::AlignCenter, text);
  p.restore();
}

void LeftText(QPainter& p, const QRectF& r, const QString& text, int pixelSize, bool bold, const QColor& colour) {
  p.save();
  p.setFont(FittedFont(text, pixelSize, bold, r.width()));
  p.setPen(colour);
  p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
  p.restore();
}

}  // namespace mkdata::screenart

/*
 * Paints a four-pointed star from four curves that bend in toward the centre, then restores the
 * painter's pen and brush.
 */
#include "launcher/resources/art/art_style.h"

#include <QPainterPath>

namespace launcher::art {

void DrawSparkle(QPainter& painter, QPointF centre, double radius, const QColor& colour) {
  // Offset of the curves' control points on both axes: radius 10 gives 2.2. A larger factor makes
  // a fatter star.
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

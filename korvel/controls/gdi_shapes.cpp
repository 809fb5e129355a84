/*
 * Draws filled and framed shapes by turning CtlRects into Qt rectangles and paths; both rounded
 * drawing functions build on RoundRectRegion() and restore the painter's render hints afterwards.
 */
#include "korvel/controls/gdi_shapes.h"

namespace korvel {

QRect ToQRect(const CtlRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// QRect::right() is the last column inside, so the width is added instead: left 10 and width 5
// give right 15, not 14.
CtlRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

void FillRect(QPainter& painter, const CtlRect& rect, ui::COLORREF color) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  painter.fillRect(ToQRect(rect), ui::ToQColor(color));
}

QPainterPath RoundRectRegion(const CtlRect& rect, int cornerW, int cornerH) {
  QPainterPath path;
  if (rect.Width() <= 0 || rect.Height() <= 0) return path;
  // Qt takes radii, so the corner sizes are halved: 5 becomes 2.5.
  path.addRoundedRect(QRectF(rect.left, rect.top, rect.Width(), rect.Height()), cornerW / 2.0,
                      cornerH / 2.0);
  return path;
}

void FillRoundRect(QPainter& painter, const CtlRect& rect, int cornerW, int cornerH,
                   ui::COLORREF color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillPath(RoundRectRegion(rect, cornerW, cornerH), ui::ToQColor(color));
  painter.restore();
}

void FrameRoundRect(QPainter& painter, const CtlRect& rect, int cornerW, int cornerH,
                    ui::COLORREF color, int frameW, int frameH) {
  // A frame too thick for the rectangle leaves an inner one without width or height, whose empty
  // path subtracts nothing: a shape 4 wide with frameW 2 is filled whole.
  const CtlRect inner{rect.left + frameW, rect.top + frameH, rect.right - frameW,
                      rect.bottom - frameH};
  const QPainterPath ring =
      RoundRectRegion(rect, cornerW, cornerH).subtracted(RoundRectRegion(inner, cornerW, cornerH));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillPath(ring, ui::ToQColor(color));
  painter.restore();
}

}  // namespace korvel

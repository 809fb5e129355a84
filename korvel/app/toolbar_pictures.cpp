/*
 * Draws toolbar icons on demand: ToolbarPicture picks a drawing function by command, runs it on a
 * transparent pixmap and wraps the result in an icon. Copy and paste share DrawSheet, and whatever
 * is drawn later covers what lies under it. Coordinates are pixels of the 16 by 15 picture.
 */
#include "korvel/app/toolbar_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "korvel/shell/frame_ids.h"

namespace korvel::app {
namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 15;
const QColor kInk(40, 40, 48);
const QColor kPaper(250, 250, 246);
const QColor kBlade(120, 128, 140);
const QColor kBoard(176, 128, 72);

// A sheet of paper with a folded corner and three lines of text.
void DrawSheet(QPainter& p, const QRectF& r) {
  QPainterPath sheet;
  sheet.moveTo(r.left(), r.top());
  sheet.lineTo(r.right() - 3, r.top());
  sheet.lineTo(r.right(), r.top() + 3);
  sheet.lineTo(r.right(), r.bottom());
  sheet.lineTo(r.left(), r.bottom());
  sheet.closeSubpath();
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawPath(sheet);
  p.setPen(QPen(kBlade, 1));
  for (int line = 0; line < 3; ++line) {
    const qreal y = r.top() + 3.5 + 2 * line;
    // Drops a text line that would touch the bottom edge. A sheet 9 high keeps all three (offsets
    // 3.5, 5.5 and 7.5 against a limit of 8); one 8 high would lose the third.
    if (y < r.bottom() - 1) p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
  }
}

void DrawCut(QPainter& p) {
  // Two blades crossing above two finger rings.
  p.setPen(QPen(kBlade, 1.5, Qt::SolidLine, Qt::RoundCap));
  // The blades mirror each other about x = 8 and cross near y = 5.8; the rings at 4.5 and 11.5
  // keep the same axis.
  p.drawLine(QPointF(5, 1), QPointF(10, 9));
  p.drawLine(QPointF(11, 1), QPointF(6, 9));
  p.setPen(QPen(kInk, 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(4.5, 11), 2.5, 2.5);
  p.drawEllipse(QPointF(11.5, 11), 2.5, 2.5);
}

void DrawCopy(QPainter& p) {
  // Edges on half pixels let the 1-pixel pen fill whole pixels, which keeps straight outlines
  // sharp under antialiasing.
  DrawSheet(p, QRectF(1.5, 0.5, 8, 10));
  DrawSheet(p, QRectF(6.5, 4.5, 8, 10));
}

void DrawPaste(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kBoard);
  p.drawRoundedRect(QRectF(0.5, 1.5, 10, 12.5), 1, 1);
  p.setBrush(kBlade);
  p.drawRect(QRectF(3.5, 0.5, 4, 2.5));  // the clip
  DrawSheet(p, QRectF(6.5, 5.5, 8, 9));
}

}  // namespace

QIcon ToolbarPicture(int command) {
  void (*draw)(QPainter&) = nullptr;
  switch (command) {
    case korvel::shell::kCmdCut:
      draw = DrawCut;
      break;
    case korvel::shell::kCmdCopy:
      draw = DrawCopy;
      break;
    case korvel::shell::kCmdPaste:
      draw = DrawPaste;
      break;
    default:
      return {};
  }
  QPixmap picture(kWidth, kHeight);
  // A new pixmap's contents are undefined, so it must be cleared before drawing.
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing, true);
  draw(p);
  // The painter lets go of the pixmap before the icon takes its copy.
  p.end();
  return QIcon(picture);
}

}  // namespace korvel::app

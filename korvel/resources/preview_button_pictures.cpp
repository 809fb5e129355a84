// The preview window's buttons drawn in code: a round face with the
// transport sign in white, lighter under the mouse and darker and one pixel
// lower when pressed; the movie button a red face with a film frame; the
// mute button a speaker, crossed out when muted.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>

#include "korvel/resources/preview_button_ids.h"
#include "platform/ui/bitmap_resource.h"

namespace korvel::res {
namespace {

constexpr QRgb kKey = 0xF4F4F4;
// Fills the mute pictures in place of the key colour, so their antialiased edges blend into the
// bar. It has to match the grey the bar is painted with.
constexpr QRgb kSeekBarGrey = 0x414141;

enum class Sign { kPlay, kPause, kStop, kToStart, kToEnd, kLoop, kMovie };
// The values double as positions in the id arrays, which list normal, under the mouse and pressed
// in this order. The enum is unscoped so that it compares with the plain int of the registration
// loop.
enum State { kNormal = 0, kHot = 1, kPressed = 2 };

struct Face {
  QColor colour;
  int state;
};

QImage BlankPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels, and the round face leaves the corners untouched, so
  // the fill has to come before any drawing.
  image.fill(kKey);
  return image;
}

// The round face filling a square picture, its sign centred.
void DrawFace(QPainter& p, const QRectF& r, const Face& face) {
  QColor base = face.colour;
  // Scales the brightness by 1.25: the blue's 190 becomes about 237 under the mouse and 152 when
  // pressed. The gradient and the outline both derive from the result, so they follow the state.
  if (face.state == kHot) base = base.lighter(125);
  if (face.state == kPressed) base = base.darker(125);
  // The highlight sits up and left of the middle. On a 65 pixel face it is moved by 9.75 and 13,
  // with a radius of 45.5; beyond that the last colour continues.
  QRadialGradient shade(r.center() - QPointF(r.width() * 0.15, r.height() * 0.2), r.width() * 0.7);
  shade.setColorAt(0.0, base.lighter(150));
  shade.setColorAt(1.0, base);
  p.setPen(QPen(base.darker(160), 1.5));
  p.setBrush(shade);
  p.drawEllipse(r);
}

// Draws around the centre c in fractions of s, with y growing downwards, so one set of numbers
// serves each button size. A 69 pixel button passes s = 24.375, a 40 pixel one 13.5.
void DrawSign(QPainter& p, Sign sign, const QPointF& c, double s) {
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  switch (sign) {
    case Sign::kPlay:
      p.drawPolygon(QPolygonF({c + QPointF(-s * 0.35, -s * 0.5), c + QPointF(s * 0.55, 0), c + QPointF(-s * 0.35, s * 0.5)}));
      break;
    case Sign::kPause:
      p.drawRect(QRectF(c.x() - s * 0.4, c.y() - s * 0.45, s * 0.28, s * 0.9));
      p.drawRect(QRectF(c.x() + s * 0.12, c.y() - s * 0.45, s * 0.28, s * 0.9));
      break;
    case Sign::kStop:
      p.drawRect(QRectF(c.x() - s * 0.4, c.y() - s * 0.4, s * 0.8, s * 0.8));
      break;
    case Sign::kToStart:
      p.drawRect(QRectF(c.x() - s * 0.5, c.y() - s * 0.45, s * 0.18, s * 0.9));
      p.drawPolygon(QPolygonF({c + QPointF(s * 0.5, -s * 0.45), c + QPointF(-s * 0.3, 0), c + QPointF(s * 0.5, s * 0.45)}));
      break;
    case Sign::kToEnd:
      p.drawRect(QRectF(c.x() + s * 0.32, c.y() - s * 0.45, s * 0.18, s * 0.9));
      p.drawPolygon(QPolygonF({c + QPointF(-s * 0.5, -s * 0.45), c + QPointF(s * 0.3, 0), c + QPointF(-s * 0.5, s * 0.45)}));
      break;
    case Sign::kLoop: {
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(Qt::white, s * 0.16, Qt::SolidLine, Qt::FlatCap));
      const QRectF ring(c.x() - s * 0.45, c.y() - s * 0.45, s * 0.9, s * 0.9);
      // Angles are in sixteenths of a degree, counterclockwise from three o'clock: the arc runs
      // from 30 to 330 degrees and leaves a 60 degree gap on the right.
      p.drawArc(ring, 30 * 16, 300 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      // The arc's starting end: 0.45 times the cosine and sine of 30 degrees is about 0.39 and
      // 0.22, negative in y because that end lies above the centre.
      const QPointF tip = c + QPointF(s * 0.39, -s * 0.22);
      p.drawPolygon(QPolygonF({tip + QPointF(-s * 0.22, -s * 0.05), tip + QPointF(s * 0.2, -s * 0.12), tip + QPointF(s * 0.02, s * 0.25)}));
      break;
    }
    case Sign::kMovie: {
      const QRectF film(c.x() - s * 0.55, c.y() - s * 0.38, s * 1.1, s * 0.76);
      p.drawRect(film);
      p.setBrush(QColor(150, 20, 30));
      for (int k = 0; k < 4; ++k) {
        const double x = film.left() + s * 0.08 + k * s * 0.27;
        p.drawRect(QRectF(x, film.top() + s * 0.05, s * 0.14, s * 0.1));
        p.drawRect(QRectF(x, film.bottom() - s * 0.15, s * 0.14, s * 0.1));
      }
      p.drawRect(QRectF(film.left() + s * 0.12, film.top() + s * 0.22, s * 0.86, s * 0.32));
      break;
    }
  }
}

QImage DrawButton(int size, Sign sign, QColor colour, int state) {
  QImage image = BlankPicture(size, size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  const double drop = state == kPressed ? 1.0 : 0.0;
  // The margin leaves room for the outline, half of whose 1.5 width falls outside the face, and
  // for the drop. At size 69 a pressed face ends at 67.5 and its outline at 68.25. The sign is
  // placed from face.center(), so it drops along.
  const QRectF face(1.5, 1.5 + drop, size - 4.0, size - 4.0);
  DrawFace(p, face, {colour, state});
  DrawSign(p, sign, face.center(), face.width() / 2.0 * 0.75);
  return image;
}

QImage DrawSpeaker(bool muted) {
  QImage image(kPreviewMuteWidth, kPreviewMuteHeight, QImage::Format_RGB32);
  image.fill(kSeekBarGrey);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({{2, 6}, {5, 6}, {9, 2}, {9, 14}, {5, 10}, {2, 10}}));
  if (muted) {
    p.setPen(QPen(QColor(240, 80, 70), 1.6));
    p.drawLine(QPointF(11.5, 5), QPointF(17.5, 11));
    p.drawLine(QPointF(17.5, 5), QPointF(11.5, 11));
  } else {
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(6, 4.5, 7, 7), -50 * 16, 100 * 16);
    p.drawArc(QRectF(5, 2, 11, 12), -50 * 16, 100 * 16);
  }
  return image;
}

struct ButtonLook {
  const int* ids;
  int size;
  Sign sign;
  QColor colour;
};

}  // namespace

void RegisterPreviewButtonPictures() {
  const QColor blue(60, 110, 190);
  const QColor grey(110, 118, 130);
  const ButtonLook looks[] = {
      {kPreviewPlayImages, 69, Sign::kPlay, blue},      {kPreviewPauseImages, 69, Sign::kPause, blue},
      {kPreviewStopImages, 40, Sign::kStop, grey},      {kPreviewToStartImages, 40, Sign::kToStart, grey},
      {kPreviewToEndImages, 40, Sign::kToEnd, grey},    {kPreviewMovieImages, 68, Sign::kMovie, QColor(200, 40, 50)},
  };
  for (const ButtonLook& look : looks) {
    for (int state = 0; state < 3; ++state) {
      // The captures are copies, so the callable doesn't depend on looks, which ends with this
      // function. The copied ids pointer stays valid because the id arrays have static storage.
      ui::RegisterBitmap(look.ids[state], [look, state] { return DrawButton(look.size, look.sign, look.colour, state); });
    }
  }
  // The loop button: off, off under the mouse, and lit when on.
  ui::RegisterBitmap(kPreviewLoopOffImages[0], [grey] { return DrawButton(40, Sign::kLoop, grey, kNormal); });
  ui::RegisterBitmap(kPreviewLoopOffImages[1], [grey] { return DrawButton(40, Sign::kLoop, grey, kHot); });
  // Uses kNormal because the third loop picture means on, not pressed, so the face isn't lowered;
  // this is why the loop button stays out of the table above.
  ui::RegisterBitmap(kPreviewLoopOffImages[2], [] { return DrawButton(40, Sign::kLoop, QColor(230, 140, 30), kNormal); });
  ui::RegisterBitmap(kPreviewMuteImages[0], [] { return DrawSpeaker(false); });
  ui::RegisterBitmap(kPreviewMuteImages[1], [] { return DrawSpeaker(true); });
}

}  // namespace korvel::res

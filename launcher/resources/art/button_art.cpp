/*
 * Paints one menu button per call into an opaque bitmap: the plate first, then a glow, the emblem
 * and two lines of text on top. DrawButton takes the words and the accent colour from TextOf, and
 * the look then decides how strongly that accent shows in the frame, the glow and the emblem. The
 * pressed look also moves everything but the plate one pixel right and down, so that the button
 * seems to give way. DrawEmblem restores the painter's state, so its pens and brushes do not leak
 * into the text that follows.
 */
#include "launcher/resources/art/button_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "launcher/resources/art/art_style.h"
#include "launcher/resources/launcher_resources.h"

namespace launcher::art {
namespace {

struct ButtonText {
  QString name;
  QString caption;
  QColor accent;
};

// Each kind returns from inside the switch; a value outside the enum would get empty texts and an
// invalid colour.
ButtonText TextOf(ButtonKind kind) {
  switch (kind) {
    case ButtonKind::kKorvel: return {"Korvel", QString::fromUtf8("ダンスエディタ"), kKorvelPink};
    case ButtonKind::kPindle: return {"Pindle", QString::fromUtf8("キャラクター"), kPindleAmber};
    case ButtonKind::kOstra: return {"Ostra", QString::fromUtf8("コスチューム"), kOstraTeal};
    case ButtonKind::kClassic: return {"KorvelOld", QString::fromUtf8("旧ダンスエディタ"), kClassicLilac};
    case ButtonKind::kClose: return {"Exit", QString::fromUtf8("終了"), kCloseCoral};
  }
  return {};
}

// The emblems, drawn in a box of 18 x 18 around centre, in colour.
void DrawEmblem(QPainter& p, ButtonKind kind, QPointF c, const QColor& colour) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (kind) {
    case ButtonKind::kKorvel:
    case ButtonKind::kClassic: {
      // Two beamed notes; the older editor's carries a small clock hand.
      p.setBrush(colour);
      p.setPen(Qt::NoPen);
      // The heads reach 3.4 to each side, so their right edges lie at x - 1.6 and x + 8.4. The
      // stems at x - 2 and x + 8 start just inside those edges and stay joined to them.
      p.drawEllipse(QPointF(c.x() - 5, c.y() + 5), 3.4, 2.7);
      p.drawEllipse(QPointF(c.x() + 5, c.y() + 3), 3.4, 2.7);
      p.setPen(pen);
      p.drawLine(QPointF(c.x() - 2, c.y() + 5), QPointF(c.x() - 2, c.y() - 7));
      p.drawLine(QPointF(c.x() + 8, c.y() + 3), QPointF(c.x() + 8, c.y() - 9));
      p.setPen(QPen(colour, 3.0, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(c.x() - 2, c.y() - 6.5), QPointF(c.x() + 8, c.y() - 8.5));
      if (kind == ButtonKind::kClassic) {
        p.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(c.x() - 8, c.y() - 5), 4.2, 4.2);
        p.drawLine(QPointF(c.x() - 8, c.y() - 5), QPointF(c.x() - 8, c.y() - 7.5));
        p.drawLine(QPointF(c.x() - 8, c.y() - 5), QPointF(c.x() - 6.3, c.y() - 4));
      }
      break;
    }
    case ButtonKind::kPindle: {
      // A head and shoulders.
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      p.drawEllipse(QPointF(c.x(), c.y() - 4), 4.6, 4.6);
      QPainterPath shoulders;
      shoulders.moveTo(c.x() - 8.5, c.y() + 9);
      // Both control points lie at y + 1, but the curve rises only to y + 3 (a quarter of 9 plus
      // three quarters of 1). The head ends at y + 0.6, which leaves a gap of 2.4 pixels for a
      // neck.
      shoulders.cubicTo(c.x() - 8.5, c.y() + 1, c.x() + 8.5, c.y() + 1, c.x() + 8.5, c.y() + 9);
      shoulders.closeSubpath();
      p.drawPath(shoulders);
      break;
    }
    case ButtonKind::kOstra: {
      // A dress on a hanger.
      p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: the hook
      // runs over the top and 20 degrees past the left side.
      p.drawArc(QRectF(c.x() - 2, c.y() - 10, 4, 4), 0, 200 * 16);
      p.drawLine(QPointF(c.x(), c.y() - 6), QPointF(c.x() - 7, c.y() - 2));
      p.drawLine(QPointF(c.x(), c.y() - 6), QPointF(c.x() + 7, c.y() - 2));
      QPainterPath dress;
      dress.moveTo(c.x() - 3.5, c.y() - 3.5);
      dress.lineTo(c.x() + 3.5, c.y() - 3.5);
      dress.lineTo(c.x() + 2.5, c.y() + 1);
      dress.lineTo(c.x() + 8, c.y() + 9);
      dress.lineTo(c.x() - 8, c.y() + 9);
      dress.lineTo(c.x() - 2.5, c.y() + 1);
      dress.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      p.drawPath(dress);
      break;
    }
    case ButtonKind::kClose: {
      // A power sign.
      p.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap));
      // Starting at 120 degrees and turning 300, the ring ends at 420, which is 60. The gap from
      // 60 to 120 degrees is centred on the top, where the upright stroke passes through.
      p.drawArc(QRectF(c.x() - 8, c.y() - 7, 16, 16), 120 * 16, 300 * 16);
      p.drawLine(QPointF(c.x(), c.y() - 9), QPointF(c.x(), c.y()));
      break;
    }
  }
  p.restore();
}

}  // namespace

QImage DrawButton(ButtonKind kind, ButtonLook look) {
  const ButtonText text = TextOf(kind);
  const bool hover = (look == ButtonLook::kHover);
  const bool pressed = (look == ButtonLook::kPressed);

  // Painted in 32 bits per pixel and converted to 24 at the end. The fill is needed because a new
  // QImage holds undefined pixels and the rounded plate leaves the corners and a margin bare.
  QImage image(kButtonBitmapWidth, kButtonBitmapHeight, QImage::Format_RGB32);
  image.fill(kInk);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  // The plate, a little sunk when pressed.
  const QRectF plate = QRectF(2.5, 2.5, kButtonBitmapWidth - 5, kButtonBitmapHeight - 5);
  QLinearGradient fill(plate.topLeft(), plate.bottomLeft());
  if (pressed) {
    fill.setColorAt(0, kInk);
    fill.setColorAt(1, kNight);
  } else if (hover) {
    fill.setColorAt(0, kDusk.lighter(125));
    fill.setColorAt(1, kNight);
  } else {
    fill.setColorAt(0, kNight.lighter(130));
    fill.setColorAt(1, kNight);
  }
  // The plate's edges lie on half pixels, so the 1.0 wide frame of the normal and pressed looks
  // covers whole pixels and stays sharp.
  p.setPen(QPen(hover || pressed ? text.accent : WithAlpha(text.accent, 90), hover ? 1.6 : 1.0));
  p.setBrush(fill);
  p.drawRoundedRect(plate, 7, 7);

  // A spot of the program's light behind the emblem.
  const QPointF offset = pressed ? QPointF(1, 1) : QPointF(0, 0);
  const QPointF emblemCentre = QPointF(kButtonBitmapWidth / 2.0, 17.5) + offset;
  // The gradient is clear at 15 or 20 pixels, inside the ellipse's half width of 22, so the glow
  // has no edge at the sides. The half height of 13 cuts it off earlier and keeps it within the
  // plate: 17.5 - 13 = 4.5, below the plate's top at 2.5.
  QRadialGradient glow(emblemCentre, hover ? 20 : 15);
  glow.setColorAt(0, WithAlpha(text.accent, pressed ? 150 : hover ? 120 : 55));
  glow.setColorAt(1, WithAlpha(text.accent, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(emblemCentre, 22, 13);
  // A factor of 100 leaves the accent as it is, so only the hover look brightens it.
  DrawEmblem(p, kind, emblemCentre, pressed ? kPale : text.accent.lighter(hover ? 115 : 100));

  // The name and the caption, centred.
  const int textWidth = kButtonBitmapWidth - 12;
  p.setPen(hover || pressed ? kPale : kPale.darker(108));
  // The font has to be fitted for each text, as the names and captions differ in length; the room
  // is 87 - 12 = 75 pixels, 6 free on each side.
  p.setFont(FittedFont(text.name, 12, true, textWidth));
  p.drawText(QRectF(6, 30, textWidth, 14).translated(offset), Qt::AlignHCenter | Qt::AlignVCenter, text.name);
  p.setPen(hover || pressed ? text.accent.lighter(130) : kMist);
  p.setFont(FittedFont(text.caption, 10, false, textWidth));
  p.drawText(QRectF(6, 44, textWidth, 12).translated(offset), Qt::AlignHCenter | Qt::AlignVCenter,
             text.caption);
  p.end();
  return image.convertToFormat(QImage::Format_RGB888);
}

}  // namespace launcher::art

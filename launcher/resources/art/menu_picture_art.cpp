/*
 * Paints the menu's large picture, the bar under it and the program icon, each from nothing with
 * its own painter. The large picture is built from back to front: sky, stars, floor, all the light
 * beams, then the dancers and last the lettering, and each layer relies on being drawn over the
 * ones before it. The picture and the bar cover every pixel with a gradient and are returned
 * without alpha, while the icon starts out transparent and keeps its alpha. Fixed coordinates in
 * the picture suit its size of 413 x 300, whereas the icon takes everything as a share of its
 * size.
 */
#include "launcher/resources/art/menu_picture_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "launcher/resources/art/art_style.h"
#include "launcher/resources/art/dancer_figure.h"
#include "launcher/resources/launcher_resources.h"

namespace launcher::art {
namespace {

// A cone of light from a lamp above the picture down to an ellipse on the floor.
void DrawSpotlight(QPainter& p, QPointF lamp, QPointF floor, double floorRadius, const QColor& colour) {
  // The beam is 8 pixels wide at the lamp and twice floorRadius at the floor.
  QPainterPath beam;
  beam.moveTo(lamp.x() - 4, lamp.y());
  beam.lineTo(lamp.x() + 4, lamp.y());
  beam.lineTo(floor.x() + floorRadius, floor.y());
  beam.lineTo(floor.x() - floorRadius, floor.y());
  beam.closeSubpath();
  QLinearGradient fade(lamp, floor);
  fade.setColorAt(0, WithAlpha(colour, 110));
  fade.setColorAt(1, WithAlpha(colour, 28));
  p.setPen(Qt::NoPen);
  p.setBrush(fade);
  p.drawPath(beam);

  QRadialGradient pool(floor, floorRadius);
  pool.setColorAt(0, WithAlpha(colour, 150));
  pool.setColorAt(0.7, WithAlpha(colour, 60));
  pool.setColorAt(1, WithAlpha(colour, 0));
  p.setBrush(pool);
  // With a radius of 46 the light is clear before the ellipse ends at 52.9, so the sides fade out
  // softly. Its half height is only 14.7, where the light still has an alpha of about 109, so
  // front and back keep a visible rim that makes it lie flat.
  p.drawEllipse(floor, floorRadius * 1.15, floorRadius * 0.32);
}

// The stage floor: a band of perspective lines that meet far behind the dancers.
void DrawStageFloor(QPainter& p, double horizon, double width, double height) {
  // The floor begins in kDusk, close to the tone the sky has reached at the horizon, so the two
  // meet without a hard step.
  QLinearGradient floor(0, horizon, 0, height);
  floor.setColorAt(0, kDusk);
  floor.setColorAt(1, kInk);
  p.setPen(Qt::NoPen);
  p.setBrush(floor);
  p.drawRect(QRectF(0, horizon, width, height - horizon));

  p.setPen(QPen(WithAlpha(kKorvelPink, 70), 1));
  const QPointF vanish(width / 2, horizon - 60);
  for (int i = -8; i <= 8; ++i) {
    const QPointF foot(width / 2 + i * 46, height);
    // Only the part of the line below the horizon.
    const double t = (horizon - vanish.y()) / (foot.y() - vanish.y());
    p.drawLine(QPointF(vanish.x() + (foot.x() - vanish.x()) * t, horizon), foot);
  }
  for (int row = 0; row < 5; ++row) {
    // The power above 1 crowds the cross lines near the horizon, as distance does: for 212 and 300
    // the first falls at about 219, the second at 232 and the last on the bottom edge.
    const double y = horizon + (height - horizon) * std::pow((row + 1) / 5.0, 1.6);
    p.drawLine(QPointF(0, y), QPointF(width, y));
  }
  p.setPen(QPen(WithAlpha(kPale, 60), 1));
  p.drawLine(QPointF(0, horizon), QPointF(width, horizon));
}

}  // namespace

QImage DrawMenuPicture() {
  const double w = kPictureWidth, h = kPictureHeight;
  QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  QLinearGradient sky(0, 0, 0, h);
  sky.setColorAt(0, kInk);
  // The sky is all kDusk from y = 225 down; the floor covers it from 212.
  sky.setColorAt(0.75, kDusk);
  p.fillRect(image.rect(), sky);

  // Stars of the night behind the stage, at fixed places.
  const QPointF stars[] = {{36, 112}, {74, 96}, {130, 120}, {200, 92}, {258, 110}, {322, 98},
                           {368, 124}, {396, 86}, {20, 140}, {300, 140}};
  for (const QPointF& s : stars) DrawSparkle(p, s, 2.2, WithAlpha(kPale, 150));

  const double horizon = 212;
  DrawStageFloor(p, horizon, w, h);

  // One spotlight and one dancer for each editor of the suite.
  struct Spot {
    double lampX, floorX;
    QColor colour;
    DancerPose pose;
    double size;
  } spots[] = {
      {60, 96, kPindleAmber, PoseStep(), 34},
      {206, 206, kKorvelPink, PoseArmsUp(), 40},
      {352, 316, kOstraTeal, PoseSpin(), 34},
  };
  // All beams come before the first dancer, so that no light is painted over a figure.
  for (const Spot& s : spots) DrawSpotlight(p, {s.lampX, -4}, {s.floorX, 262}, 46, s.colour);
  for (const Spot& s : spots) {
    // Shadow first, then the dancer standing in it.
    p.setPen(Qt::NoPen);
    p.setBrush(WithAlpha(kInk, 150));
    p.drawEllipse(QPointF(s.floorX, 264), s.size * 0.8, s.size * 0.16);
    // Straight legs would be 1.24 times size long, but spread ones reach less far down. For the
    // middle dancer the hips lie at 264 - 46 = 218 and the feet end near 266, inside the shadow
    // around 264.
    const QPointF hips(s.floorX, 264 - s.size * 1.15);
    // A dark copy 1.5 pixels right and down sets the figure off against the bright pool of light.
    DrawDancer(p, hips + QPointF(1.5, 1.5), s.size, s.pose, WithAlpha(kInk, 170));
    DrawDancer(p, hips, s.size, s.pose, s.colour.lighter(150));
  }

  // The suite's name and what it is for.
  p.setPen(kPale);
  QFont title = ArtFont(46, true);
  // The spacing must be set before setFont, because the painter keeps its own copy of the font.
  title.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  p.setFont(title);
  p.drawText(QRectF(22, 12, w - 40, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tevora"));
  p.setPen(WithAlpha(kKorvelPink, 230));
  p.drawLine(QPointF(24, 70), QPointF(176, 70));
  p.setPen(kMist);
  p.setFont(ArtFont(14, false));
  p.drawText(QRectF(24, 74, w - 40, 20), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8("3Dダンスムービーをつくろう"));
  DrawSparkle(p, {200, 26}, 7, kPindleAmber);
  DrawSparkle(p, {214, 44}, 4, kOstraTeal);
  p.end();
  return image.convertToFormat(QImage::Format_RGB888);
}

QImage DrawMenuBar() {
  const double w = kBarWidth, h = kBarHeight;
  QImage image(kBarWidth, kBarHeight, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  QLinearGradient band(0, 0, 0, h);
  band.setColorAt(0, kNight);
  band.setColorAt(1, kInk);
  p.fillRect(image.rect(), band);

  // The programs' colours as one thin line along the top.
  QLinearGradient line(0, 0, w, 0);
  line.setColorAt(0.0, kPindleAmber);
  line.setColorAt(0.5, kKorvelPink);
  line.setColorAt(1.0, kOstraTeal);
  p.fillRect(QRectF(0, 0, w, 2), line);

  // A level meter on the right, like music playing.
  const int levels[] = {9, 15, 22, 17, 26, 12, 19, 24, 14, 8, 16, 21, 11, 6};
  // The bars run from right to left, 4 pixels wide and 7 apart, and the count must match levels.
  // The first stands at x = 488 and the last at 397, clear of the text, whose box ends at 376.
  for (int i = 0; i < 14; ++i) {
    const double x = w - 14 - i * 7;
    // Each bar has a gradient from its own top to the common base line, so short bars show the
    // full range of colour too.
    QLinearGradient bar(0, h - 8 - levels[i], 0, h - 8);
    bar.setColorAt(0, WithAlpha(kKorvelPink, 200));
    bar.setColorAt(1, WithAlpha(kClassicLilac, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(bar);
    p.drawRoundedRect(QRectF(x, h - 8 - levels[i], 4, levels[i]), 1.5, 1.5);
  }

  p.setPen(kPale);
  p.setFont(ArtFont(13, false));
  p.drawText(QRectF(14, 4, w - 140, h - 8), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8("キャラクターをつくって、着せて、おどらせよう"));
  p.end();
  return image.convertToFormat(QImage::Format_RGB888);
}

QImage DrawProgramIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, and the area outside the rounded tile is not painted
  // again.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size;

  const QRectF tile(s * 0.03, s * 0.03, s * 0.94, s * 0.94);
  QLinearGradient fill(tile.topLeft(), tile.bottomRight());
  fill.setColorAt(0, kKorvelPink);
  fill.setColorAt(1, kDusk);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(tile, s * 0.22, s * 0.22);

  // Small icons get a bolder dancer so that it still reads.
  const double figure = size <= 24 ? s * 0.27 : s * 0.24;
  DrawDancer(p, QPointF(s * 0.5, s * 0.6), figure, PoseArmsUp(), kPale);
  if (size >= 32) DrawSparkle(p, {s * 0.78, s * 0.22}, s * 0.09, kPindleAmber);
  p.end();
  return image;
}

}  // namespace launcher::art

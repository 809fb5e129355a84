/*
 * Draws the side panel's pictures with QPainter and registers each under its bitmap id as a lambda
 * that draws it. RegisterTabBitmaps is the way in: it goes through the tabs, then the dance strip,
 * the digit sheet, and last the effect, camera and event strips. The lambdas capture page,
 * category or look by value, because they outlive the loops that make them. Order matters:
 * RegisterStripLooks skips ids that are already registered, so where strips share an id, the
 * picture registered first stays.
 */
#include "korvel/resources/tab_bitmaps.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <QString>

#include <cmath>

#include "korvel/resources/tab_bitmap_ids.h"
#include "platform/ui/bitmap_resource.h"
#include "platform/ui/colorref.h"
#include "platform/ui/font_map.h"

namespace korvel::res {
namespace {

// [SECTION] icon tabs

// Each page's colour on its tab.
constexpr ui::COLORREF kPageColours[kPanelTabCount] = {
    ui::Rgb(70, 120, 210),  ui::Rgb(220, 110, 150), ui::Rgb(230, 130, 50),
    ui::Rgb(80, 170, 90),   ui::Rgb(140, 100, 200), ui::Rgb(200, 170, 40),
    ui::Rgb(40, 160, 160),  ui::Rgb(170, 90, 60),   ui::Rgb(110, 110, 120),
};

// Everything but the letter is placed from the centre of r in units of s, half its height, so a
// sign scales with the tab: a box 20 high gives s = 10. The painter's pen, brush, font and
// antialiasing are left changed, so the sign has to be drawn last or the caller must set them
// again.
void DrawPageSign(QPainter& p, int page, const QRectF& r, const QColor& ink) {
  p.setRenderHint(QPainter::Antialiasing, true);
  const QPointF c = r.center();
  const double s = r.height() / 2.0;
  p.setPen(QPen(ink, 2));
  p.setBrush(Qt::NoBrush);
  switch (page) {
    case 0: {  // a dancer with an arm raised
      p.setBrush(ink);
      p.drawEllipse(QPointF(c.x(), c.y() - s * 0.7), s * 0.22, s * 0.22);
      p.drawLine(QPointF(c.x(), c.y() - s * 0.45), QPointF(c.x(), c.y() + s * 0.25));
      p.drawLine(QPointF(c.x(), c.y() - s * 0.3), QPointF(c.x() + s * 0.6, c.y() - s * 0.8));
      p.drawLine(QPointF(c.x(), c.y() - s * 0.2), QPointF(c.x() - s * 0.6, c.y() + s * 0.05));
      p.drawLine(QPointF(c.x(), c.y() + s * 0.25), QPointF(c.x() + s * 0.5, c.y() + s * 0.9));
      p.drawLine(QPointF(c.x(), c.y() + s * 0.25), QPointF(c.x() - s * 0.45, c.y() + s * 0.85));
      break;
    }
    case 1: {  // a face
      p.setBrush(QColor(255, 236, 214));
      p.drawEllipse(c, s * 0.85, s * 0.85);
      p.setBrush(ink);
      // The eyes have a fixed size in pixels and only their places scale with s.
      p.drawEllipse(QPointF(c.x() - s * 0.32, c.y() - s * 0.15), 1.2, 1.8);
      p.drawEllipse(QPointF(c.x() + s * 0.32, c.y() - s * 0.15), 1.2, 1.8);
      p.setBrush(Qt::NoBrush);
      // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
      // arc runs from 200 to 340 degrees and so passes the bottom at 270, which makes it a smile.
      p.drawArc(QRectF(c.x() - s * 0.4, c.y() - s * 0.05, s * 0.8, s * 0.55), 200 * 16, 140 * 16);
      break;
    }
    case 2: {  // open lips
      p.setBrush(QColor(200, 40, 60));
      p.drawEllipse(c, s * 0.95, s * 0.5);
      p.setBrush(QColor(90, 10, 20));
      // Without a pen the dark opening gets no ink rim; only the outer ellipse has one.
      p.setPen(Qt::NoPen);
      p.drawEllipse(c, s * 0.55, s * 0.2);
      break;
    }
    case 3: {  // a sparkle
      QPolygonF star;
      // Eight corners 45 degrees apart, starting at -90 degrees, which is straight up because y
      // grows downwards. Even corners lie far out and odd ones close in: k = 0 is the top tip at
      // 0.95 s, k = 1 a notch at 0.3 s.
      for (int k = 0; k < 8; ++k) {
        const double a = k * 3.14159265 / 4 - 3.14159265 / 2;
        const double radius = (k % 2 == 0) ? s * 0.95 : s * 0.3;
        star << QPointF(c.x() + radius * std::cos(a), c.y() + radius * std::sin(a));
      }
      p.setBrush(QColor(255, 240, 120));
      p.drawPolygon(star);
      break;
    }
    case 4: {  // a film camera
      p.setBrush(ink);
      p.drawRect(QRectF(c.x() - s * 0.9, c.y() - s * 0.35, s * 1.3, s * 0.9));
      // The lens starts with its tip on the body's right edge, -0.9 s + 1.3 s = 0.4 s, and widens
      // to the right.
      p.drawPolygon(QPolygonF() << QPointF(c.x() + s * 0.4, c.y()) << QPointF(c.x() + s, c.y() - s * 0.35)
                                << QPointF(c.x() + s, c.y() + s * 0.55));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(c.x() - s * 0.55, c.y() - s * 0.65), s * 0.3, s * 0.3);
      p.drawEllipse(QPointF(c.x() + s * 0.05, c.y() - s * 0.65), s * 0.3, s * 0.3);
      break;
    }
    case 5: {  // a letter
      // The size is negated like the pixel sizes in DrawFlatButton; with s = 10 it is -17.
      p.setFont(ui::MakeFont("ＭＳ Ｐゴシック", -static_cast<int>(s * 1.7), 700));
      p.setPen(ink);
      p.drawText(r, Qt::AlignCenter, QString::fromUtf8("字"));
      break;
    }
    case 6: {  // a flag on a pole
      p.drawLine(QPointF(c.x() - s * 0.6, c.y() - s * 0.9), QPointF(c.x() - s * 0.6, c.y() + s * 0.9));
      p.setBrush(QColor(255, 90, 70));
      p.drawPolygon(QPolygonF() << QPointF(c.x() - s * 0.6, c.y() - s * 0.9) << QPointF(c.x() + s * 0.8, c.y() - s * 0.5)
                                << QPointF(c.x() - s * 0.6, c.y() - s * 0.05));
      break;
    }
    case 7: {  // a stage under a curtain
      p.setBrush(QColor(160, 30, 40));
      p.drawRect(QRectF(c.x() - s, c.y() - s * 0.9, s * 2, s * 0.4));
      p.setBrush(QColor(230, 200, 120));
      p.drawRect(QRectF(c.x() - s, c.y() + s * 0.4, s * 2, s * 0.45));
      // The posts span exactly the gap between the curtain's lower edge (-0.9 s + 0.4 s = -0.5 s)
      // and the stage's top at 0.4 s.
      p.drawLine(QPointF(c.x() - s * 0.8, c.y() - s * 0.5), QPointF(c.x() - s * 0.8, c.y() + s * 0.4));
      p.drawLine(QPointF(c.x() + s * 0.8, c.y() - s * 0.5), QPointF(c.x() + s * 0.8, c.y() + s * 0.4));
      break;
    }
    default: {  // three sliders: the project's settings
      for (int k = 0; k < 3; ++k) {
        // The lines lie at -0.6 s, 0 and 0.6 s. The knobs step right by 0.5 s from one line to the
        // next, and the 2.5 centres the 5 pixel knob on its line.
        const double y = c.y() - s * 0.6 + k * s * 0.6;
        p.drawLine(QPointF(c.x() - s, y), QPointF(c.x() + s, y));
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(QRectF(c.x() - s * 0.6 + k * s * 0.5, y - 2.5, 5, 5));
      }
      break;
    }
  }
}

// A tab picture: the page's tab (rounded at the top) on white, with the
// page's sign; a selected tab is lighter, with a yellow rim.
QImage DrawTabPicture(int page, int height, bool selected) {
  // The format has no alpha and a new QImage holds undefined pixels, so the fill supplies the
  // white that shows around the rounded corners.
  QImage image(kTabPictureWidth, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  // Hard edges keep the tab from blending into the white; DrawPageSign turns antialiasing on again
  // for the sign.
  p.setRenderHint(QPainter::Antialiasing, false);
  // The page is not checked here, so it must be below kPanelTabCount.
  const QColor colour = ui::ToQColor(kPageColours[page]);
  const QColor face = selected ? colour.lighter(125) : colour.darker(108);
  QPainterPath tab;
  // The shape ends at height + 7 with a corner radius of 6, so its lower corners begin to curve
  // below the picture. Only the top looks rounded, and the sides run straight off the lower edge.
  tab.addRoundedRect(QRectF(1, 1, kTabPictureWidth - 3, height + 6), 6, 6);
  p.setClipRect(QRect(0, 0, kTabPictureWidth, height));
  p.fillPath(tab, selected ? QColor(255, 220, 80) : colour.darker(150));
  QPainterPath inner;
  // Two pixels inside the outer shape on the left, top and right, which leaves the rim there. At
  // the bottom both shapes run out of the picture, so there is no rim.
  inner.addRoundedRect(QRectF(3, 3, kTabPictureWidth - 7, height + 6), 5, 5);
  p.fillPath(inner, face);
  p.setClipping(false);
  // A height of 32 gives a sign box 24 wide and 23 high, from y = 5 to 28, centred across the tab.
  // The height must stay above 9 or the box has no height.
  const int sign = height - 8;
  DrawPageSign(p, page, QRectF((kTabPictureWidth - sign) / 2.0, 5, sign, sign - 1),
               selected ? QColor(30, 30, 40) : QColor(245, 245, 250));
  return image;
}

// [SECTION] the dance page's strip

struct CategoryLook {
  const char* name;
  ui::COLORREF colour;
};
// The index is the category number. kLetters, kDanceCategoryTitles and kDanceListButtons are read
// with the same index, so a change of order here has to be made in all of them.
constexpr CategoryLook kDanceCategories[7] = {
    {"STEP", ui::Rgb(60, 110, 210)},      {"RHYTHM", ui::Rgb(230, 130, 40)}, {"POSE", ui::Rgb(60, 160, 80)},
    {"VARIATION", ui::Rgb(150, 90, 200)}, {"ETC", ui::Rgb(40, 150, 150)},    {"補間", ui::Rgb(120, 120, 120)},
    {"デモ", ui::Rgb(120, 120, 130)},
};

// A flat button with rounded corners and a centred text.
QImage DrawFlatButton(int width, int height, const QColor& face, const QColor& ink, const QString& text, int textPx) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath box;
  // The half pixel puts the one pixel outline on pixel centres, so antialiasing does not smear it
  // over two rows: a width of 20 gives edges at 0.5 and 19.5.
  box.addRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 3, 3);
  p.fillPath(box, face);
  p.setPen(face.darker(140));
  p.drawPath(box);
  p.setPen(ink);
  p.setFont(ui::MakeFont("ＭＳ Ｐゴシック", -textPx, 700));
  p.drawText(QRect(0, 0, width, height), Qt::AlignCenter, text);
  return image;
}

QImage DrawLetterButton(int category, bool selected) {
  const QColor colour = ui::ToQColor(kDanceCategories[category].colour);
  // The first five are the initials of the category names; H goes with 補間 and D with デモ.
  constexpr char kLetters[7] = {'S', 'R', 'P', 'V', 'E', 'H', 'D'};
  const QString letter(QChar(kLetters[category]));
  return DrawFlatButton(kDanceLetterSize, kDanceLetterSize, selected ? colour : QColor(235, 235, 235),
                        selected ? QColor(255, 255, 255) : colour.darker(120), letter, 11);
}

QImage DrawCategoryTitle(int category) {
  const CategoryLook& look = kDanceCategories[category];
  return DrawFlatButton(kDanceTitleWidth, kDanceTitleHeight, ui::ToQColor(look.colour), QColor(255, 255, 255),
                        QString::fromUtf8(look.name), 11);
}

// State 1 is the pressed look and 2 the focused one; any other value gives the normal look.
QImage DrawListButtonPicture(int state) {
  const QColor face = state == 1 ? QColor(180, 190, 210) : (state == 2 ? QColor(215, 225, 245) : QColor(225, 228, 235));
  QImage image = DrawFlatButton(kDanceListButtonWidth, kDanceListButtonHeight, face, QColor(40, 50, 70),
                                QStringLiteral("List"), 11);
  // A second painter may open on the image because the one in DrawFlatButton ended when that
  // function returned; Qt allows one active painter per image.
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(QColor(40, 50, 70));
  p.setPen(Qt::NoPen);
  // The arrow is 7 wide and points down from y = 5 to y = 10, which leaves 4 pixels to the right
  // edge.
  const double x = kDanceListButtonWidth - 11, y = 5;
  p.drawPolygon(QPolygonF() << QPointF(x, y) << QPointF(x + 7, y) << QPointF(x + 3.5, y + 5));
  return image;
}

QImage DrawCategoryListButton(int category, bool selected) {
  const QColor colour = ui::ToQColor(kDanceCategories[category].colour);
  return DrawFlatButton(kDanceListButtonPictureWidth, kDanceListButtonPictureHeight,
                        selected ? colour : QColor(245, 245, 245), selected ? QColor(255, 255, 255) : colour.darker(110),
                        QString::fromUtf8(kDanceCategories[category].name), 10);
}

// [SECTION] the effect and camera strips

struct StripLook {
  // One or two characters, never empty: RegisterStripLooks reads the second one to choose the text
  // size.
  const char* letter;
  const char* name;
  ui::COLORREF colour;
};
constexpr StripLook kEffectLooks[kEffectCategoryCount] = {
    {"R", "HANABI", ui::Rgb(220, 80, 60)},
    {"P", "LIGHT", ui::Rgb(220, 180, 40)},
    {"V", "SMOKE", ui::Rgb(120, 120, 140)},
    {"E", "ETC", ui::Rgb(40, 150, 150)},
};
constexpr StripLook kCameraLooks[kCameraCategoryCount] = {
    {"L", "LONG", ui::Rgb(60, 110, 210)},     {"M", "MIDDLE", ui::Rgb(230, 130, 40)},
    {"U", "UP", ui::Rgb(60, 160, 80)},        {"Z", "ZOOM", ui::Rgb(150, 90, 200)},
    {"C", "CHARA UP", ui::Rgb(200, 80, 130)}, {"CC", "CUSTOM", ui::Rgb(90, 90, 100)},
};

// All the arrays run parallel and need count entries. In each pair, [0] is the unselected picture
// and [1] the selected one.
void RegisterStripLooks(const StripLook* looks, int count, const int (*letters)[2], const int* titles,
                        const int (*list)[2]) {
  for (int c = 0; c < count; ++c) {
    // A copy, since the lambdas are kept after the loop; its name pointers stay valid because the
    // tables hold string literals.
    const StripLook look = looks[c];
    const QColor colour = ui::ToQColor(look.colour);
    // A single character is drawn at size 11. For "CC" the second character is not the terminator,
    // so the text drops to 8 to fit the same square.
    auto letter = [look, colour](bool selected) {
      return DrawFlatButton(kDanceLetterSize, kDanceLetterSize, selected ? colour : QColor(235, 235, 235),
                            selected ? QColor(255, 255, 255) : colour.darker(120), QString::fromUtf8(look.letter),
                            look.letter[1] ? 8 : 11);
    };
    // Same size, greys and text size as DrawCategoryListButton, so the strips match.
    auto button = [look, colour](bool selected) {
      return DrawFlatButton(kDanceListButtonPictureWidth, kDanceListButtonPictureHeight,
                            selected ? colour : QColor(245, 245, 245), selected ? QColor(255, 255, 255) : colour.darker(110),
                            QString::fromUtf8(look.name), 10);
    };
    // Pictures the dance strip draws already keep the dance strip's look.
    if (!ui::HasBitmap(letters[c][0])) {
      ui::RegisterBitmap(letters[c][0], [letter] { return letter(false); });
      ui::RegisterBitmap(letters[c][1], [letter] { return letter(true); });
    }
    if (!ui::HasBitmap(titles[c]))
      ui::RegisterBitmap(titles[c], [look, colour] {
        return DrawFlatButton(kDanceTitleWidth, kDanceTitleHeight, colour, QColor(255, 255, 255),
                              QString::fromUtf8(look.name), 11);
      });
    // The first id answers for the pair: when it is taken, the selected picture is skipped too.
    if (!ui::HasBitmap(list[c][0])) {
      ui::RegisterBitmap(list[c][0], [button] { return button(false); });
      ui::RegisterBitmap(list[c][1], [button] { return button(true); });
    }
  }
}

// The event strip: Charactor, Sound, Weather.
constexpr StripLook kEventLooks[3] = {
    {"C", "Charactor", ui::Rgb(220, 90, 120)},
    {"S", "Sound", ui::Rgb(60, 140, 220)},
    {"W", "Weather", ui::Rgb(90, 170, 70)},
};

// [SECTION] the digit sheet

// The sheet's six runs of ten digits, by the first glyph of the run.
constexpr ui::COLORREF kRunColours[6] = {
    ui::Rgb(60, 160, 80),   // 0: POSE
    ui::Rgb(230, 130, 40),  // 10: RHYTHM
    ui::Rgb(150, 90, 200),  // 20: VARIATION
    ui::Rgb(120, 120, 130), // 30: デモ
    ui::Rgb(60, 110, 210),  // 40: STEP
    ui::Rgb(40, 150, 150),  // 50: ETC
};

QImage DrawDigitSheet() {
  QImage image(256, 128, QImage::Format_RGB32);
  image.fill(QColor(255, 255, 255));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setFont(ui::MakeFont("ＭＳ Ｐゴシック", -17, 700));
  for (int g = 0; g < 60; ++g) {
    // Fourteen cells to a row, 18 apart across and 22 down, so 60 glyphs take four full rows and
    // four cells of a fifth. Glyph 37 is in column 9 of row 2, at x = 164, y = 46, and shows a 7
    // in the colour of run 3.
    const QRectF r(2 + (g % 14) * 18, 2 + (g / 14) * 22, 16, 20);
    const QColor colour = ui::ToQColor(kRunColours[g / 10]);
    QPainterPath tile;
    tile.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.fillPath(tile, colour);
    p.setPen(colour.darker(150));
    p.drawPath(tile);
    p.setPen(QColor(255, 255, 255));
    p.drawText(r, Qt::AlignCenter, QString::number(g % 10));
  }
  return image;
}

// A dancer's outline in grey on the night blue: no character in the slot.
QImage DrawEmptyCharacterSlot() {
  QImage image(kCharacterThumbnailWidth, kCharacterThumbnailHeight, QImage::Format_RGB32);
  image.fill(QColor(18, 22, 48));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor outline(96, 104, 140);
  p.setPen(QPen(outline, 3));
  p.setBrush(Qt::NoBrush);
  // Only x follows the thumbnail's size. The heights below are fixed and reach down to 232, so a
  // lower thumbnail would cut off the legs.
  const qreal cx = kCharacterThumbnailWidth / 2.0;
  p.drawEllipse(QPointF(cx, 58), 20, 24);
  QPainterPath body;
  body.moveTo(cx - 30, 200);
  body.lineTo(cx - 20, 100);
  body.quadTo(cx, 88, cx + 20, 100);
  body.lineTo(cx + 30, 200);
  body.closeSubpath();
  p.drawPath(body);
  p.drawLine(QPointF(cx - 12, 200), QPointF(cx - 14, 232));
  p.drawLine(QPointF(cx + 12, 200), QPointF(cx + 14, 232));
  return image;
}

}  // namespace

void RegisterTabBitmaps() {
  ui::RegisterBitmap(kBmpEmptyCharacterSlot, [] { return DrawEmptyCharacterSlot(); });
  for (int page = 0; page < kPanelTabCount; ++page) {
    // As tall as a selected tab, but in the unselected colours.
    ui::RegisterBitmap(kPanelTabImages[page], [page] { return DrawTabPicture(page, kTabSelectedHeight, false); });
    ui::RegisterBitmap(kPanelTabSelected[page], [page] { return DrawTabPicture(page, kTabSelectedHeight, true); });
    ui::RegisterBitmap(kPanelTabUnselected[page], [page] { return DrawTabPicture(page, kTabUnselectedHeight, false); });
  }
  ui::RegisterBitmap(kBmpDanceListUp, [] { return DrawListButtonPicture(0); });
  ui::RegisterBitmap(kBmpDanceListDown, [] { return DrawListButtonPicture(1); });
  ui::RegisterBitmap(kBmpDanceListFocus, [] { return DrawListButtonPicture(2); });
  // The ids go by position in the letter row, the picture by the category that
  // kDanceLetterCategories gives for that position.
  for (int k = 0; k < kDanceLetterCount; ++k) {
    const int category = kDanceLetterCategories[k];
    ui::RegisterBitmap(kDanceLetterBitmaps[k][0], [category] { return DrawLetterButton(category, false); });
    ui::RegisterBitmap(kDanceLetterBitmaps[k][1], [category] { return DrawLetterButton(category, true); });
  }
  for (int category = 0; category < 7; ++category) {
    ui::RegisterBitmap(kDanceCategoryTitles[category], [category] { return DrawCategoryTitle(category); });
    // A first id of 0 marks a category without a list button; its title is already registered by
    // then.
    if (kDanceListButtons[category][0] == 0) continue;
    ui::RegisterBitmap(kDanceListButtons[category][0], [category] { return DrawCategoryListButton(category, false); });
    ui::RegisterBitmap(kDanceListButtons[category][1], [category] { return DrawCategoryListButton(category, true); });
  }
  ui::RegisterBitmap(kBmpDigitSheet, [] { return DrawDigitSheet(); });
  // These three calls must stay after the dance strip's registrations, or a shared id would get
  // another strip's look.
  RegisterStripLooks(kEffectLooks, kEffectCategoryCount, kEffectLetterBitmaps, kEffectCategoryTitles,
                     kEffectListButtons);
  RegisterStripLooks(kCameraLooks, kCameraCategoryCount, kCameraLetterBitmaps, kCameraCategoryTitles,
                     kCameraListButtons);
  RegisterStripLooks(kEventLooks, 3, kEventLetterBitmaps, kEventCategoryTitles, kEventListButtons);
}

}  // namespace korvel::res

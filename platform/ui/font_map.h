#pragma once
// Fonts by the face names the programs ask for. The Japanese faces they name
// ("ＭＳ Ｐゴシック", "MS UI Gothic", ...) are not on this system; each is mapped,
// here and nowhere else, to an installed Japanese-capable font (IPA fonts from
// the distribution, then Noto CJK as a second choice).
#include <QColor>
#include <QFont>
#include <QString>
#include <string>
#include <string_view>

namespace ui {

// The installed family that stands in for a face name (UTF-8). Unknown names
// get the proportional gothic.
QString MapFontFace(std::string_view faceUtf8);

// The face name (UTF-8) that an installed family stands in for, the first
// in the map's order ("IPAPMincho" gives "ＭＳ Ｐ明朝"); empty for a family
// that stands in for none.
std::string FaceForFamily(const QString& family);

// A font as a font description gives it: a negative height is the character
// height in pixels, a positive one the cell height (ascent plus descent), 0 the
// default size; weight 400 is regular, 700 bold.
QFont MakeFont(std::string_view faceUtf8, int height, int weight = 400);

// The character height of the default user-interface font, "MS UI Gothic":
// 12 pixels (9 points at 96 dots per inch).
constexpr int kDefaultGuiFontHeight = -12;

// The dialogs' font, "MS UI Gothic" at 9 points.
QFont DialogFont();

// The font of the suite's drawn pictures (menus, screen sheets): DejaVu Sans
// for Latin text with IPA Gothic for Japanese, sized in pixels so that the
// pictures do not depend on the screen's DPI.
QFont PictureFont(int pixelSize, bool bold);
// The picture font made smaller, one pixel at a time down to minPixelSize,
// until text fits in width.
QFont FittedPictureFont(const QString& text, int pixelSize, bool bold, double width, int minPixelSize);

// A colour with a different alpha (0..255).
QColor WithAlpha(const QColor& colour, int alpha);

}  // namespace ui

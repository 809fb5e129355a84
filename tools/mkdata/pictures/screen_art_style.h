#pragma once
// The look of the character editor's screen: the suite's night stage in deep
// indigo, Pindle's amber as the accent, pale text. Shared by every picture of
// the screen sheets.
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

#include "platform/ui/font_map.h"
#include "platform/ui/picture_palette.h"

namespace mkdata::screenart {

inline const QColor kInk(0x14, 0x10, 0x26);       // darkest background
using ui::picture::kNight;                        // panels
inline const QColor kDusk(0x34, 0x27, 0x57);      // raised controls
inline const QColor kHaze(0x4A, 0x3A, 0x78);      // hovered controls
inline const QColor kLine(0x6E, 0x5E, 0xA6);      // borders
using ui::picture::kPale;                         // text
using ui::picture::kMist;                         // quieter text
inline const QColor& kAmber = ui::picture::kPindleAmber;  // Pindle's accent: selection, hover
inline const QColor kAmberDeep(0xC9, 0x7E, 0x1C);
inline const QColor kMint(0x6B, 0xE3, 0xB0);      // what the character wears

// The suite's picture font, sized in pixels.
inline QFont ScreenFont(int pixelSize, bool bold = false) { return ui::PictureFont(pixelSize, bold); }
// The largest font up to pixelSize (and not under 7) whose text fits the width.
inline QFont FittedFont(const QString& text, int pixelSize, bool bold, double width) {
  return ui::FittedPictureFont(text, pixelSize, bold, width, 7);
}
using ui::WithAlpha;

// A rounded plate filled with a vertical gradient from top to bottom, with a
// one-pixel border (none when border is invalid).
void Plate(QPainter& p, const QRectF& r, double radius, const QColor& top, const QColor& bottom,
           const QColor& border);
// Text centred in a rectangle, fitted to its width.
void CentredText(QPainter& p, const QRectF& r, const QString& text, int pixelSize, bool bold, const QColor& colour);
// Text at the left of a rectangle, vertically centred.
void LeftText(QPainter& p, const QRectF& r, const QString& text, int pixelSize, bool bold, const QColor& colour);

}  // namespace mkdata::screenart

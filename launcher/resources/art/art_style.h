#pragma once
// The launcher's look, shared by every picture: a night stage in deep indigo,
// lit by one spotlight colour per program, with pale text.
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

#include "launcher/resources/launcher_resources.h"
#include "platform/ui/font_map.h"

namespace launcher::art {

// Background tones, darkest first.
inline const QColor kInk = QColor::fromRgb(kMenuBackgroundRgb);
inline const QColor kNight(0x22, 0x19, 0x3D);
inline const QColor kDusk(0x3A, 0x22, 0x5E);
// Text.
inline const QColor kPale(0xF4, 0xEF, 0xFF);
inline const QColor kMist(0xB9, 0xAE, 0xD8);

// The spotlight colour of each program.
inline const QColor kKorvelPink(0xFF, 0x4F, 0x9A);
inline const QColor kPindleAmber(0xFF, 0xB5, 0x47);
inline const QColor kOstraTeal(0x3F, 0xD6, 0xC6);
inline const QColor kClassicLilac(0xA9, 0x9B, 0xFF);
inline const QColor kCloseCoral(0xEE, 0x6F, 0x5E);

// The suite's picture font, sized in pixels.
inline QFont ArtFont(int pixelSize, bool bold) { return ui::PictureFont(pixelSize, bold); }

// The same font made smaller, one pixel at a time down to 6, until text fits in width.
inline QFont FittedFont(const QString& text, int pixelSize, bool bold, int width) {
  return ui::FittedPictureFont(text, pixelSize, bold, width, 6);
}

using ui::WithAlpha;

// Draws a four-pointed sparkle of that radius.
void DrawSparkle(QPainter& painter, QPointF centre, double radius, const QColor& colour);

}  // namespace launcher::art

#pragma once
// The launcher's look, shared by every picture: a night stage in deep indigo,
// lit by one spotlight colour per program, with pale text.
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

#include "launcher/resources/launcher_resources.h"
#include "platform/ui/font_map.h"
#include "platform/ui/picture_palette.h"

namespace launcher::art {

// Background tones, darkest first: the menu dialog's own ground, the suite's
// night, the launcher's dusk.
inline const QColor kInk = QColor::fromRgb(kMenuBackgroundRgb);
using ui::picture::kNight;
inline const QColor kDusk(0x3A, 0x22, 0x5E);
// Text.
using ui::picture::kMist;
using ui::picture::kPale;

// The spotlight colour of each program, and the close button's.
using ui::picture::kClassicLilac;
using ui::picture::kKorvelPink;
using ui::picture::kOstraTeal;
using ui::picture::kPindleAmber;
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

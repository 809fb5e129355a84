#pragma once
// The palette of the suite's drawn pictures (the launcher's menu, the
// character editor's screen sheets): a night stage in deep indigo with pale
// text on it, lit by one spotlight colour per program. Each picture set adds
// its own darkest ground and its control tones.
#include <QColor>

namespace ui::picture {

inline const QColor kNight(0x22, 0x19, 0x3D);  // the stage's indigo: panels, plates
inline const QColor kPale(0xF4, 0xEF, 0xFF);   // text
inline const QColor kMist(0xB9, 0xAE, 0xD8);   // quieter text

// The spotlight colour of each program.
inline const QColor kKorvelPink(0xFF, 0x4F, 0x9A);
inline const QColor kPindleAmber(0xFF, 0xB5, 0x47);
inline const QColor kOstraTeal(0x3F, 0xD6, 0xC6);
inline const QColor kClassicLilac(0xA9, 0x9B, 0xFF);  // the older dance editor

}  // namespace ui::picture

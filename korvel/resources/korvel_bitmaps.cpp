#include "korvel/resources/korvel_bitmaps.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "platform/ui/bitmap_resource.h"
#include "platform/ui/colorref.h"
#include "platform/ui/font_map.h"
#include "korvel/resources/bitmap_ids.h"

namespace korvel::res {

namespace {

constexpr ui::COLORREF kButtonMask = 0xF4F4F4;

struct PadLook {
  ui::COLORREF face;
  ui::COLORREF rim;
  ui::COLORREF text;
  int sink;  // pixels the face sits lower (pressed look)
};

// A rounded pad with a rim and "TAP" on it, on the mask colour.
QImage DrawTapPad(const PadLook& look) {
  QImage image(kTapButtonWidth, kTapButtonHeight, QImage::Format_RGB32);
  image.fill(ui::ToQColor(kButtonMask));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QRectF outer(2, 2 + look.sink, kTapButtonWidth - 5, kTapButtonHeight - 6 - look.sink);
  QPainterPath rim;
  rim.addRoundedRect(outer, 14, 14);
  p.fillPath(rim, ui::ToQColor(look.rim));
  QPainterPath face;
  face.addRoundedRect(outer.adjusted(4, 4, -4, -4), 10, 10);
  p.fillPath(face, ui::ToQColor(look.face));
  // A light band along the top of the face.
  p.fillRect(QRectF(outer.left() + 14, outer.top() + 7, outer.width() - 28, 3),
             ui::ToQColor(look.face).lighter(130));
  QFont font = ui::MakeFont("ＭＳ Ｐゴシック", -26, 700);
  p.setFont(font);
  p.setPen(ui::ToQColor(look.text));
  p.drawText(outer.toRect(), Qt::AlignCenter, QStringLiteral("TAP"));
  return image;
}

}  // namespace

void RegisterKorvelBitmaps() {
  static bool done = false;
  if (done) return;
  done = true;
  ui::RegisterBitmap(kBmpTapA, [] { return DrawTapPad({ui::Rgb(250, 150, 40), ui::Rgb(120, 60, 10), 0xFFFFFF, 0}); });
  ui::RegisterBitmap(kBmpTapB, [] { return DrawTapPad({ui::Rgb(210, 110, 20), ui::Rgb(100, 50, 10), 0xFFFFFF, 3}); });
  ui::RegisterBitmap(kBmpTapIdle, [] { return DrawTapPad({ui::Rgb(150, 170, 200), ui::Rgb(60, 70, 90), 0xFFFFFF, 0}); });
  ui::RegisterBitmap(kBmpTapGlow, [] { return DrawTapPad({ui::Rgb(255, 230, 120), ui::Rgb(160, 110, 20), ui::Rgb(90, 50, 0), 0}); });
}

}  // namespace korvel::res

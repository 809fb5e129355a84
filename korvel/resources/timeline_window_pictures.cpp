// The timeline window's tab pictures and its strips' header pictures: a rounded tab in the colour of the
// tab's row kind with its name, full height and bright on the current tab,
// lower and paler on the others, on the transparent colour of each list.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include "korvel/resources/bitmap_ids.h"
#include "platform/ui/bitmap_resource.h"
#include "platform/ui/colorref.h"
#include "platform/ui/font_map.h"

namespace korvel::res {

namespace {

struct TabLook {
  const char* name;
  ui::COLORREF colour;
};
constexpr TabLook kTabLooks[kTimelineTabCount] = {
    {"キャラ1", ui::Rgb(86, 136, 214)},  {"キャラ2", ui::Rgb(70, 160, 110)}, {"キャラ3", ui::Rgb(200, 90, 150)},
    {"エフェクト", ui::Rgb(104, 180, 100)}, {"カメラ", ui::Rgb(150, 110, 200)}, {"テキスト", ui::Rgb(200, 170, 60)},
    {"イベント", ui::Rgb(70, 172, 172)},   {"全て", ui::Rgb(110, 110, 110)},   {"お気に入り", ui::Rgb(220, 120, 60)},
};

constexpr ui::COLORREF kWhite = 0xFFFFFF;
constexpr ui::COLORREF kTabImageKey = 0xC0C0C0;

// A tab of the look on a canvas of the key colour: rounded at the top, the
// name centred in it.
QImage DrawTab(const TabLook& look, int width, int height, ui::COLORREF key, bool current) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(ui::ToQColor(key));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor face = current ? ui::ToQColor(look.colour) : ui::ToQColor(look.colour).lighter(140);
  QPainterPath tab;
  tab.addRoundedRect(QRectF(2, 1, width - 5, height + 6), 6, 6);
  p.fillPath(tab, face.darker(140));
  QPainterPath inner;
  inner.addRoundedRect(QRectF(3, 2, width - 7, height + 4), 5, 5);
  p.fillPath(inner, face);
  p.setFont(ui::MakeFont("ＭＳ Ｐゴシック", current ? -12 : -11, 700));
  // The text never takes the key colour, so it stays visible.
  p.setPen(current ? QColor(255, 255, 254) : QColor(40, 40, 40));
  p.drawText(QRect(2, 1, width - 5, height - 1), Qt::AlignCenter, QString::fromUtf8(look.name));
  return image;
}

// A strip's header: its name on a dark band, white text.
QImage DrawStripHeader(const char* name) {
  QImage image(kRowHeaderWidth, kStripHeaderHeight, QImage::Format_RGB32);
  image.fill(QColor(40, 40, 60));
  QPainter p(&image);
  p.fillRect(QRect(0, kStripHeaderHeight - 1, kRowHeaderWidth, 1), QColor(90, 90, 120));
  p.setFont(ui::MakeFont("ＭＳ Ｐゴシック", -11, 700));
  p.setPen(Qt::white);
  p.drawText(QRect(6, 0, kRowHeaderWidth - 12, kStripHeaderHeight), Qt::AlignVCenter | Qt::AlignLeft,
             QString::fromUtf8(name));
  return image;
}

}  // namespace

void RegisterTimelineWindowPictures() {
  ui::RegisterBitmap(kBmpRulerHeaderCoarse, [] { return DrawStripHeader("時間 (秒)"); });
  ui::RegisterBitmap(kBmpRulerHeaderFine, [] { return DrawStripHeader("時間 (フレーム)"); });
  ui::RegisterBitmap(kBmpTempoHeader, [] { return DrawStripHeader("小節"); });
  ui::RegisterBitmap(kBmpWaveHeader, [] { return DrawStripHeader("BGM 波形"); });
  for (int i = 0; i < kTimelineTabCount; ++i) {
    const TabLook look = kTabLooks[i];
    ui::RegisterBitmap(kTimelineTabBitmaps[i], [look] {
      return DrawTab(look, kTimelineTabImageWidth, kTimelineTabImageHeight, kTabImageKey, true);
    });
    ui::RegisterBitmap(kTimelineTabSelectedBitmaps[i], [look] {
      return DrawTab(look, kTimelineTabPictureWidth, kTimelineTabSelectedHeight, kWhite, true);
    });
    ui::RegisterBitmap(kTimelineTabUnselectedBitmaps[i], [look] {
      return DrawTab(look, kTimelineTabPictureWidth, kTimelineTabUnselectedHeight, kWhite, false);
    });
  }
}

}  // namespace korvel::res

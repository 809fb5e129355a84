#include "korvel/resources/korvel_bitmaps.h"

#include <QFont>
#include <QString>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>

#include "platform/ui/bitmap_resource.h"
#include "platform/ui/colorref.h"
#include "platform/ui/font_map.h"
#include "korvel/resources/bitmap_ids.h"
#include "korvel/resources/preview_button_ids.h"
#include "korvel/resources/tab_bitmaps.h"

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

// [SECTION] timeline item pictures

// A kind's colours: the face of the box and its rim.
struct KindLook {
  ui::COLORREF face;
  ui::COLORREF rim;
};
constexpr KindLook kKindLooks[kItemBitmapKindCount] = {
    {ui::Rgb(86, 136, 214), ui::Rgb(30, 60, 120)},    // dance
    {ui::Rgb(226, 132, 170), ui::Rgb(120, 50, 80)},   // face
    {ui::Rgb(236, 150, 70), ui::Rgb(130, 70, 20)},    // lip
    {ui::Rgb(104, 180, 100), ui::Rgb(40, 90, 40)},    // effect
    {ui::Rgb(150, 110, 200), ui::Rgb(70, 40, 110)},   // camera
    {ui::Rgb(222, 200, 90), ui::Rgb(120, 100, 20)},   // text
    {ui::Rgb(70, 172, 172), ui::Rgb(20, 80, 80)},     // event
};
// The rim of a selected item.
constexpr ui::COLORREF kSelectedRim = ui::Rgb(255, 236, 110);

// The face colour of an item state: under the mouse it brightens, selected
// a little more.
QColor StateFace(const KindLook& look, int state) {
  const QColor face = ui::ToQColor(look.face);
  return state == 0 ? face : face.lighter(state == 1 ? 118 : 130);
}

QColor StateRim(const KindLook& look, int state) {
  return state == 2 ? ui::ToQColor(kSelectedRim) : ui::ToQColor(look.rim);
}

// A picture of the size filled with the timeline's transparent colour.
QImage KeyedCanvas(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(ui::ToQColor(kTimelinePictureKey));
  return image;
}

// A box with square-cut corners (one pixel of key colour at each corner), a
// two-pixel rim and a face whose upper half is lighter.
void DrawBox(QPainter& p, const QRect& r, const QColor& face, const QColor& rim) {
  p.fillRect(r.adjusted(1, 0, -1, 0), rim);
  p.fillRect(r.adjusted(0, 1, 0, -1), rim);
  const QRect inner = r.adjusted(2, 2, -2, -2);
  p.fillRect(inner, face);
  p.fillRect(QRect(inner.left(), inner.top(), inner.width(), inner.height() / 2), face.lighter(112));
}

// The body of an item box: the edges are drawn as they are, the middle is
// stretched over the item's width. Trim states mark the cut ends with a
// bracket inside the edge (1 trimmed in, 2 trimmed out, 3 both).
QImage DrawItemBody(const ItemBitmapKind& k, const KindLook& look, int state, int trim) {
  QImage image = KeyedCanvas(k.bodyWidth, k.bodyHeight);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  DrawBox(p, image.rect(), StateFace(look, state), StateRim(look, state));
  const QColor mark(255, 255, 255);
  const int top = 4;
  const int bottom = k.bodyHeight - 5;
  if (trim & 1) {
    const int x = 2;
    p.fillRect(QRect(x, top, 2, bottom - top + 1), mark);
    p.fillRect(QRect(x, top, k.edgeWidth - 3, 2), mark);
    p.fillRect(QRect(x, bottom - 1, k.edgeWidth - 3, 2), mark);
  }
  if (trim & 2) {
    const int x = k.bodyWidth - 4;
    p.fillRect(QRect(x, top, 2, bottom - top + 1), mark);
    p.fillRect(QRect(k.bodyWidth - k.edgeWidth + 1, top, k.edgeWidth - 3, 2), mark);
    p.fillRect(QRect(k.bodyWidth - k.edgeWidth + 1, bottom - 1, k.edgeWidth - 3, 2), mark);
  }
  return image;
}

// A dancer with one arm raised.
void DrawDancer(QPainter& p, const QRect& r, const QColor& ink) {
  p.setPen(QPen(ink, 2));
  const int cx = r.center().x();
  const int top = r.top() + 5;
  p.setBrush(ink);
  p.drawEllipse(QPoint(cx, top + 2), 3, 3);
  p.drawLine(cx, top + 6, cx - 1, top + 16);                 // body
  p.drawLine(cx, top + 8, cx + 7, top + 1);                  // raised arm
  p.drawLine(cx, top + 9, cx - 7, top + 13);                 // lower arm
  p.drawLine(cx - 1, top + 16, cx + 6, top + 24);            // legs
  p.drawLine(cx - 1, top + 16, cx - 6, top + 22);
  p.drawLine(cx - 6, top + 22, cx - 9, top + 24);
}

// A face: head, two eyes and a smile.
void DrawFace(QPainter& p, const QRect& r, const QColor& ink) {
  const QRect head = QRect(r.left() + 5, r.top() + 6, r.width() - 10, r.width() - 8);
  p.setPen(QPen(ink, 2));
  p.setBrush(QColor(255, 236, 214));
  p.drawEllipse(head);
  p.setBrush(ink);
  const int eyeY = head.top() + head.height() * 2 / 5;
  p.drawEllipse(QPoint(head.left() + head.width() / 3, eyeY), 1, 2);
  p.drawEllipse(QPoint(head.right() - head.width() / 3, eyeY), 1, 2);
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRect(head.left() + 6, head.top() + head.height() / 2 - 2, head.width() - 12, head.height() / 3),
            200 * 16, 140 * 16);
}

// The mouth of a lip item: a, i, u, e, o and the closed mouth.
void DrawMouth(QPainter& p, const QRect& r, int content, const QColor& ink) {
  struct Shape {
    int width, height;
  };
  constexpr Shape kShapes[kLipContentPictures] = {{14, 14}, {16, 5}, {7, 7}, {14, 9}, {10, 12}, {14, 0}};
  const Shape s = kShapes[content % kLipContentPictures];
  const QPoint c = r.center();
  p.setPen(QPen(ink, 2));
  if (s.height == 0) {
    p.drawLine(c.x() - s.width / 2, c.y(), c.x() + s.width / 2, c.y());
    return;
  }
  p.setBrush(QColor(140, 30, 40));
  p.drawEllipse(QRect(c.x() - s.width / 2, c.y() - s.height / 2, s.width, s.height));
}

// The thumbnail of an item box: the kind's sign on a tile of the state's colours.
QImage DrawItemThumbnail(int kind, const ItemBitmapKind& k, const KindLook& look, int state, int content) {
  QImage image = KeyedCanvas(k.thumbnailWidth, k.thumbnailHeight);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  DrawBox(p, image.rect(), StateFace(look, state).lighter(125), StateRim(look, state));
  const QColor ink = ui::ToQColor(look.rim).darker(130);
  if (kind == 0) DrawDancer(p, image.rect(), ink);
  if (kind == 1) DrawFace(p, image.rect(), ink);
  if (kind == 2) DrawMouth(p, image.rect(), content, ink);
  return image;
}

// Which picture entry e of a kind's table is: its item state, its lip content
// and whether it is the body (with a trim state) or the thumbnail.
void RegisterItemPictures(int kind) {
  const ItemBitmapKind& k = kItemBitmapKinds[kind];
  const KindLook look = kKindLooks[kind];
  for (int e = 0; e < k.count; ++e) {
    const int group = e / k.perGroup;
    const int picture = e % k.perGroup;
    const int state = group % 3;
    const int content = group / 3;
    const bool trimmed = kind == 0 || kind == 4;
    const bool thumbnail = k.thumbnailWidth > 0 && picture == k.perGroup - 1;
    if (thumbnail) {
      ui::RegisterBitmap(k.ids[e], [kind, k, look, state, content] {
        return DrawItemThumbnail(kind, k, look, state, content);
      });
    } else {
      const int trim = trimmed ? picture : 0;
      ui::RegisterBitmap(k.ids[e], [k, look, state, trim] { return DrawItemBody(k, look, state, trim); });
    }
  }
}

// [SECTION] row-header pictures

// The look of a row header: the face colour of its kind, a number tab at the
// left (the character or the row) and the kind's name.
struct HeaderLook {
  KindLook kind;
  const char* name;  // UTF-8
  int number;        // 1-based
};

// A 162 x 43 header: a rounded plate on the transparent colour, the number in
// a darker tab at its left and the name beside it. Highlighted (the selected
// row): a lighter plate with the selection rim.
QImage DrawRowHeader(const HeaderLook& look, bool highlighted) {
  QImage image = KeyedCanvas(kRowHeaderWidth, kRowHeaderHeight);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor face = highlighted ? ui::ToQColor(look.kind.face).lighter(125) : ui::ToQColor(look.kind.face);
  const QColor rim = highlighted ? ui::ToQColor(kSelectedRim) : ui::ToQColor(look.kind.rim);
  QPainterPath plate;
  plate.addRoundedRect(QRectF(0, 0, kRowHeaderWidth - 1, kRowHeaderHeight - 1), 5, 5);
  p.fillPath(plate, rim);
  QPainterPath inner;
  inner.addRoundedRect(QRectF(2, 2, kRowHeaderWidth - 5, kRowHeaderHeight - 5), 4, 4);
  p.fillPath(inner, face);
  const QRect tab(5, 5, 30, kRowHeaderHeight - 10);
  p.fillRect(tab, ui::ToQColor(look.kind.rim));
  p.setPen(QColor(255, 255, 255));
  p.setFont(ui::MakeFont("ＭＳ Ｐゴシック", -18, 700));
  p.drawText(tab, Qt::AlignCenter, QString::number(look.number));
  p.setPen(highlighted ? QColor(40, 30, 0) : QColor(255, 255, 255));
  p.setFont(ui::MakeFont("ＭＳ Ｐゴシック", -16, 700));
  p.drawText(QRect(tab.right() + 8, 0, kRowHeaderWidth - tab.right() - 14, kRowHeaderHeight), Qt::AlignVCenter,
             QString::fromUtf8(look.name));
  return image;
}

void RegisterRowHeaderPictures() {
  static const char* const kCharacterRowNames[3] = {"ダンス", "表情", "リップ"};
  for (int c = 0; c < 3; ++c) {
    for (int kind = 0; kind < 3; ++kind) {
      const HeaderLook look{kKindLooks[kind], kCharacterRowNames[kind], c + 1};
      for (int lit = 0; lit < 2; ++lit) {
        ui::RegisterBitmap(kCharacterRowHeaders[c][kind][lit], [look, lit] { return DrawRowHeader(look, lit != 0); });
      }
    }
  }
  struct PanelLook {
    int panelIndex;
    KindLook kind;
    const char* name;
  };
  const PanelLook panels[] = {
      {3, kKindLooks[3], "エフェクト"},
      {4, kKindLooks[4], "カメラ"},
      {5, kKindLooks[5], "テキスト"},
      {6, kKindLooks[6], "イベント"},
      {10, {ui::Rgb(150, 150, 150), ui::Rgb(70, 70, 70)}, "アイテム"},
  };
  for (const PanelHeaderIds& ids : kPanelRowHeaders) {
    for (const PanelLook& panel : panels) {
      if (panel.panelIndex != ids.panelIndex) continue;
      for (int row = 0; row < kHeaderRowsPerPanel; ++row) {
        const HeaderLook look{panel.kind, panel.name, row + 1};
        ui::RegisterBitmap(ids.normal + row, [look] { return DrawRowHeader(look, false); });
        ui::RegisterBitmap(ids.highlighted + row, [look] { return DrawRowHeader(look, true); });
      }
    }
  }
}

// [SECTION] item badges and blend markers

// A badge's colours by item state: its own colour, lighter under the mouse,
// and with a yellow rim when the item is selected.
QColor BadgeFace(ui::COLORREF colour, int state) {
  const QColor face = ui::ToQColor(colour);
  return state == 1 ? face.lighter(125) : face;
}
QColor BadgeRim(ui::COLORREF colour, int state) {
  return state == 2 ? ui::ToQColor(kSelectedRim) : ui::ToQColor(colour).darker(160);
}

// A badge: a box of the state's colours with square-cut corners and a text
// centred on it.
QImage DrawBadge(int width, int height, ui::COLORREF colour, int state, const QString& text) {
  QImage image = KeyedCanvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QRect r = image.rect();
  p.fillRect(r.adjusted(1, 0, -1, 0), BadgeRim(colour, state));
  p.fillRect(r.adjusted(0, 1, 0, -1), BadgeRim(colour, state));
  p.fillRect(r.adjusted(1, 1, -1, -1), BadgeFace(colour, state));
  if (!text.isEmpty()) {
    p.setFont(ui::FittedPictureFont(text, height - 3, true, width - 3, 6));
    p.setPen(QColor(255, 255, 255));
    p.drawText(r.adjusted(1, 0, 0, 0), Qt::AlignCenter, text);
  }
  return image;
}

// The 13 x 13 picture of which a 1-pixel slice shows on very narrow items: a
// column of the badge's colour.
QImage DrawBadgeSlice(ui::COLORREF colour, int state) {
  QImage image = KeyedCanvas(kBadgeNarrowWidth, kBadgeHeight);
  QPainter p(&image);
  p.fillRect(image.rect(), BadgeRim(colour, state));
  p.fillRect(image.rect().adjusted(0, 2, 0, -2), BadgeFace(colour, state));
  return image;
}

void RegisterBadgeTriple(const int* ids, int width, ui::COLORREF colour, const QString& text) {
  for (int state = 0; state < 3; ++state)
    ui::RegisterBitmap(ids[state], [=] { return DrawBadge(width, kBadgeHeight, colour, state, text); });
}
void RegisterSliceTriple(const int* ids, ui::COLORREF colour) {
  for (int state = 0; state < 3; ++state)
    ui::RegisterBitmap(ids[state], [=] { return DrawBadgeSlice(colour, state); });
}

// The voice wave of a lip item without a fixed mouth size.
QImage DrawWaveBadge(int width, int state) {
  constexpr ui::COLORREF kWave = ui::Rgb(200, 110, 40);
  QImage image = DrawBadge(width, kBadgeHeight, kWave, state, QString());
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(255, 255, 255));
  const int mid = kBadgeHeight / 2;
  QPoint last(2, mid);
  for (int x = 2; x < width - 2; ++x) {
    const int y = mid - static_cast<int>(std::lround(3.5 * std::sin((x - 2) * 0.9)));
    p.drawLine(last, QPoint(x, y));
    last = QPoint(x, y);
  }
  return image;
}

// A fixed mouth size: the percentage (wide) or a level bar (narrow).
QImage DrawMouthSizeBadge(bool wide, int tenths, int state) {
  constexpr ui::COLORREF kMouth = ui::Rgb(190, 60, 90);
  if (wide) return DrawBadge(kBadgeWideWidth, kBadgeHeight, kMouth, state, QStringLiteral("%1%").arg(tenths * 10));
  QImage image = DrawBadge(kBadgeNarrowWidth, kBadgeHeight, kMouth, state, QString());
  QPainter p(&image);
  const int bar = (kBadgeHeight - 4) * tenths / 10;
  p.fillRect(QRect(4, kBadgeHeight - 2 - bar, kBadgeNarrowWidth - 8, bar), QColor(255, 255, 255));
  return image;
}

// A camera axis lock, 11 x 9: the axis letter, light when free, dark when locked.
QImage DrawAxisLock(char axis, bool locked) {
  QImage image = KeyedCanvas(kAxisLockWidth, kAxisLockHeight);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor rim(60, 60, 70);
  p.fillRect(image.rect().adjusted(1, 0, -1, 0), rim);
  p.fillRect(image.rect().adjusted(0, 1, 0, -1), rim);
  p.fillRect(image.rect().adjusted(1, 1, -1, -1), locked ? QColor(70, 70, 90) : QColor(236, 236, 240));
  p.setFont(ui::PictureFont(8, true));
  p.setPen(locked ? QColor(255, 220, 90) : QColor(60, 60, 70));
  p.drawText(image.rect(), Qt::AlignCenter, QString(QChar(axis)));
  return image;
}

// Blend markers. The fully-fixed mark: a pin through a ring.
QImage DrawFixedMarker(int size) {
  QImage image = KeyedCanvas(size, size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  const int r = size / 2 - 1;
  const QPoint c(size / 2, size / 2);
  p.setPen(QPen(QColor(40, 40, 40), size >= 20 ? 2 : 1));
  p.setBrush(QColor(255, 210, 60));
  p.drawEllipse(c, r - 1, r - 1);
  p.drawLine(c.x(), 1, c.x(), size - 2);
  p.drawLine(1, c.y(), size - 2, c.y());
  return image;
}

// The curve of a blend type over a small graph: the blend's progress (up)
// over its time (right).
double BlendCurve(int type, double t) {
  const double smooth = t * t * (3 - 2 * t);
  switch (type) {
    case 0: return smooth * smooth * (3 - 2 * smooth);  // fast in the middle
    case 1: return smooth;                              // standard
    case 2: return t;                                   // even
    case 3: return 1 - (1 - t) * (1 - t);               // fast start
    default: return t * t;                              // slow start
  }
}

QImage DrawBlendTypeMarker(int type, int size) {
  QImage image = KeyedCanvas(size, size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(image.rect(), QColor(40, 40, 40));
  p.fillRect(image.rect().adjusted(1, 1, -1, -1), QColor(250, 250, 250));
  p.setPen(QColor(30, 90, 200));
  const int span = size - 3;
  QPoint last(1, size - 2);
  for (int x = 1; x <= span + 1; ++x) {
    const double t = static_cast<double>(x - 1) / span;
    const QPoint point(x, size - 2 - static_cast<int>(std::lround(BlendCurve(type, t) * span)));
    p.drawLine(last, point);
    last = point;
  }
  return image;
}

// The sliver shown on zones of a few pixels: a dark column.
QImage DrawBlendSliver() {
  QImage image(1, 13, QImage::Format_RGB32);
  image.fill(QColor(40, 40, 40));
  return image;
}

void RegisterBadgesAndBlendMarkers() {
  const ui::COLORREF gaze = ui::Rgb(30, 150, 160), blink = ui::Rgb(120, 80, 190);
  const ui::COLORREF relative = ui::Rgb(210, 120, 30);
  RegisterBadgeTriple(kBmpGazeWide, kBadgeWideWidth, gaze, QStringLiteral("EYE"));
  RegisterBadgeTriple(kBmpGazeNarrow, kBadgeNarrowWidth, gaze, QStringLiteral("E"));
  RegisterSliceTriple(kBmpGazeTiny, gaze);
  RegisterBadgeTriple(kBmpBlinkWide, kBadgeWideWidth, blink, QStringLiteral("BLINK"));
  RegisterBadgeTriple(kBmpBlinkNarrow, kBadgeNarrowWidth, blink, QStringLiteral("B"));
  RegisterSliceTriple(kBmpBlinkTiny, blink);
  RegisterBadgeTriple(kBmpRelativeWide, kBadgeWideWidth, relative, QStringLiteral("REL"));
  RegisterBadgeTriple(kBmpRelativeNarrow, kBadgeNarrowWidth, relative, QStringLiteral("R"));

  // Look-at badges: the character's number and the body part.
  const ui::COLORREF characters[3] = {ui::Rgb(40, 100, 210), ui::Rgb(40, 150, 70), ui::Rgb(190, 60, 150)};
  const char* const parts[kLookAtParts] = {"顔", "胸", "腰", "左手", "右手", "足元"};
  for (int c = 0; c < 3; ++c) {
    for (int part = 0; part < kLookAtParts; ++part) {
      const QString name = QString::fromUtf8(parts[part]);
      const int wide = part == 0 ? kBmpLookAtFaceWide[c] : kBmpLookAtPartWide[c] + 3 * (part - 1);
      const int narrow = part == 0 ? kBmpLookAtFaceNarrow[c] : kBmpLookAtPartNarrow[c] + 3 * (part - 1);
      const int wideIds[3] = {wide, wide + 1, wide + 2};
      const int narrowIds[3] = {narrow, narrow + 1, narrow + 2};
      RegisterBadgeTriple(wideIds, kBadgeWideWidth, characters[c], QStringLiteral("%1 ").arg(c + 1) + name);
      RegisterBadgeTriple(narrowIds, kBadgeNarrowWidth, characters[c], name.left(1));
    }
  }

  for (int tenths = 0; tenths < kMouthSizeSteps; ++tenths) {
    for (int state = 0; state < 3; ++state) {
      ui::RegisterBitmap(kBmpMouthSizeWide + 3 * tenths + state,
                         [=] { return DrawMouthSizeBadge(true, tenths, state); });
      ui::RegisterBitmap(kBmpMouthSizeNarrow + 3 * tenths + state,
                         [=] { return DrawMouthSizeBadge(false, tenths, state); });
    }
  }
  RegisterSliceTriple(kBmpMouthTiny, ui::Rgb(190, 60, 90));
  for (int state = 0; state < 3; ++state) {
    ui::RegisterBitmap(kBmpWaveWide[state], [=] { return DrawWaveBadge(kBadgeWideWidth, state); });
    ui::RegisterBitmap(kBmpWaveNarrow[state], [=] { return DrawWaveBadge(kBadgeNarrowWidth, state); });
  }

  const char axes[3] = {'X', 'Y', 'Z'};
  for (int axis = 0; axis < 3; ++axis)
    for (int locked = 0; locked < 2; ++locked)
      ui::RegisterBitmap(kBmpAxisLock[axis][locked], [=] { return DrawAxisLock(axes[axis], locked != 0); });

  // Dance badges by width class: wide with a word, middle with a letter or
  // the grip type, narrowest a column of the badge's colour.
  const ui::COLORREF mirror = ui::Rgb(60, 130, 200), reverse = ui::Rgb(200, 90, 60);
  const ui::COLORREF leftGrip = ui::Rgb(50, 150, 120), rightGrip = ui::Rgb(170, 120, 40);
  RegisterBadgeTriple(kBmpMirror[0], kBadgeWideWidth, mirror, QStringLiteral("MIRROR"));
  RegisterBadgeTriple(kBmpMirror[1], kBadgeNarrowWidth, mirror, QStringLiteral("M"));
  RegisterSliceTriple(kBmpMirror[2], mirror);
  RegisterBadgeTriple(kBmpReverse[0], kBadgeWideWidth, reverse, QStringLiteral("REV"));
  RegisterBadgeTriple(kBmpReverse[1], kBadgeNarrowWidth, reverse, QStringLiteral("V"));
  RegisterSliceTriple(kBmpReverse[2], reverse);
  for (int type = 0; type < 3; ++type) {
    for (int state = 0; state < 3; ++state) {
      const QString digit = QString::number(type + 1);
      ui::RegisterBitmap(kBmpLeftGrip[0][state][type], [=] {
        return DrawBadge(kBadgeWideWidth, kBadgeHeight, leftGrip, state, QStringLiteral("L TYPE") + digit);
      });
      ui::RegisterBitmap(kBmpLeftGrip[1][state][type],
                         [=] { return DrawBadge(kBadgeNarrowWidth, kBadgeHeight, leftGrip, state, digit); });
      ui::RegisterBitmap(kBmpRightGrip[0][state][type], [=] {
        return DrawBadge(kBadgeWideWidth, kBadgeHeight, rightGrip, state, QStringLiteral("R TYPE") + digit);
      });
      ui::RegisterBitmap(kBmpRightGrip[1][state][type],
                         [=] { return DrawBadge(kBadgeNarrowWidth, kBadgeHeight, rightGrip, state, digit); });
    }
  }
  RegisterSliceTriple(kBmpGripNarrowest, ui::Rgb(110, 135, 80));

  ui::RegisterBitmap(kBmpBlendSliver, [] { return DrawBlendSliver(); });
  ui::RegisterBitmap(kBmpBlendFixedLarge, [] { return DrawFixedMarker(20); });
  ui::RegisterBitmap(kBmpBlendFixedSmall, [] { return DrawFixedMarker(10); });
  for (int type = 0; type < kBlendTypes; ++type) {
    ui::RegisterBitmap(kBmpBlendTypeLarge[type], [=] { return DrawBlendTypeMarker(type, 20); });
    ui::RegisterBitmap(kBmpBlendTypeSmall[type], [=] { return DrawBlendTypeMarker(type, 10); });
  }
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
  for (int kind = 0; kind < kItemBitmapKindCount; ++kind) RegisterItemPictures(kind);
  RegisterRowHeaderPictures();
  RegisterBadgesAndBlendMarkers();
  RegisterTimelineWindowPictures();
  RegisterTabBitmaps();
  RegisterPreviewButtonPictures();
}

}  // namespace korvel::res

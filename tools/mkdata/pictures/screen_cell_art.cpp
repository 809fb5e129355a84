// The pictures of the screen cells, one drawing per kind of cell and look.
#include "tools/mkdata/pictures/screen_cell_art.h"

#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

#include "pindle/screen/body_row_labels.h"
#include "tools/mkdata/pictures/screen_art_style.h"

namespace mkdata::screenart {
namespace {

// [SECTION] Labels (the screen's own texts)

const char* const kPageLabels[] = {"体型", "顔", "髪型"};
const char* const kFileLabels[] = {"開く", "名前を付けて保存"};
const char* const kFaceTabLabels[] = {"目", "眉", "口", "色"};
const char* const kHairTabLabels[] = {"前髪", "後ろ髪", "横髪", "アホ毛", "色"};
const char* const kBodyTabLabels[] = {"体格", "細部", "手足", "見本", "特殊", "肌"};
const char* const kGroupLabels[] = {"瞳の色", "眉の色", "前髪の色", "横髪の色", "後ろ髪の色", "アホ毛の色", "肌の色", "肌の影"};
const char* const kCopyLabels[] = {"眉の色を髪へ", "全ての髪へ"};
const char* const kChannelLabels[] = {"赤", "緑", "青"};

QString PresetLabel(int button) {
  if (button < 8) return QStringLiteral("体型見本 %1").arg(button + 1);
  const int special = button == 8 ? 1 : button - 7;  // 10..14 are specials 03..07
  return QStringLiteral("特殊体型 %1").arg(special, 2, 10, QChar('0'));
}

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

template <size_t N>
QString Label(const char* const (&labels)[N], int i) {
  return i >= 0 && i < static_cast<int>(N) ? Text(labels[i]) : QString();
}

// [SECTION] Shared looks of controls

struct Look {
  QColor top, bottom, border, text;
};

// The editor's accent: Pindle's amber, Ostra's teal.
struct Accent {
  QColor main, deep, light;
};
const Accent kPindleAccent{kAmber, kAmberDeep, QColor(0xFF, 0xD9, 0x9A)};

// A raised control: quiet, lit on hover, in the accent when pressed or selected.
Look ControlLook(CellLook look, const Accent& a = kPindleAccent) {
  switch (look) {
    case CellLook::kHover: return {kHaze, kDusk, a.main, kPale};
    case CellLook::kPressed: return {a.main, a.deep, a.light, kInk};
    default: return {kDusk, kNight, kLine, kPale};
  }
}

void Button(QPainter& p, const QRectF& r, double radius, CellLook look, const QString& text, int pixelSize,
            const Accent& a = kPindleAccent) {
  const Look l = ControlLook(look, a);
  Plate(p, r, radius, l.top, l.bottom, l.border);
  if (!text.isEmpty()) CentredText(p, r, text, pixelSize, true, l.text);
}

// A tab: rounded on top; the selected tab (pressed look) is lit with an amber
// bar. Its last rows stay empty: the tab rests on the tab strip's line, which
// keeps clear of the cells below.
constexpr double kTabFoot = 3;

void Tab(QPainter& p, const QRectF& cell, CellLook look, const QString& text) {
  const QRectF r = cell.adjusted(0, 0, 0, -kTabFoot);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath path;
  const QRectF b = r.adjusted(0.5, 0.5, -0.5, 0);
  path.addRoundedRect(b.adjusted(0, 0, 0, 8), 6, 6);
  QPainterPath clip;
  clip.addRect(r);
  path = path.intersected(clip);
  const bool selected = look == CellLook::kPressed;
  const QColor fill = selected ? kDusk : (look == CellLook::kHover ? kHaze : QColor(0x2A, 0x20, 0x4A));
  p.fillPath(path, fill);
  p.setPen(QPen(selected ? kAmber : kLine, 1));
  p.drawPath(path);
  if (selected) p.fillRect(QRectF(r.left() + 4, r.bottom() - 4, r.width() - 8, 3), kAmber);
  p.restore();
  CentredText(p, r.adjusted(0, 0, 0, -3), text, 14, true, selected ? kAmber : (look == CellLook::kHover ? kPale : kMist));
}

void Triangle(QPainter& p, const QRectF& r, bool up, const QColor& c) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const QPointF m = r.center();
  const double s = r.width() * 0.28;
  QPolygonF t;
  if (up) {
    t << QPointF(m.x(), m.y() - s * 0.8) << QPointF(m.x() + s, m.y() + s * 0.6) << QPointF(m.x() - s, m.y() + s * 0.6);
  } else {
    t << QPointF(m.x(), m.y() + s * 0.8) << QPointF(m.x() + s, m.y() - s * 0.6) << QPointF(m.x() - s, m.y() - s * 0.6);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPolygon(t);
  p.restore();
}

// A circular arrow (reset) centred in r.
void ResetGlyph(QPainter& p, const QRectF& r, const QColor& c, double radius) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const QPointF m = r.center();
  p.setPen(QPen(c, std::max(1.2, radius * 0.32), Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  const QRectF arc(m.x() - radius, m.y() - radius, 2 * radius, 2 * radius);
  p.drawArc(arc, 100 * 16, 280 * 16);
  // Arrow head at the arc's start (top).
  const QPointF tip(m.x() - radius * 0.15, m.y() - radius);
  QPolygonF head;
  head << tip + QPointF(radius * 0.7, 0) << tip + QPointF(-radius * 0.1, -radius * 0.55)
       << tip + QPointF(-radius * 0.1, radius * 0.55);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPolygon(head);
  p.restore();
}

void Magnifier(QPainter& p, const QRectF& r, bool plus, const QColor& c) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const QPointF m = r.center() + QPointF(-4, -4);
  const double rad = r.width() * 0.2;
  p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawEllipse(m, rad, rad);
  p.drawLine(m + QPointF(rad * 0.72, rad * 0.72), m + QPointF(rad * 1.7, rad * 1.7));
  p.setPen(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(m + QPointF(-rad * 0.5, 0), m + QPointF(rad * 0.5, 0));
  if (plus) p.drawLine(m + QPointF(0, -rad * 0.5), m + QPointF(0, rad * 0.5));
  p.restore();
}

void FolderGlyph(QPainter& p, const QRectF& r, const QColor& c) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(c, 1.6));
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  path.moveTo(r.left(), r.bottom());
  path.lineTo(r.left(), r.top() + 2);
  path.lineTo(r.left() + r.width() * 0.4, r.top() + 2);
  path.lineTo(r.left() + r.width() * 0.5, r.top() + 5);
  path.lineTo(r.right(), r.top() + 5);
  path.lineTo(r.right(), r.bottom());
  path.closeSubpath();
  p.drawPath(path);
  p.restore();
}

void SaveGlyph(QPainter& p, const QRectF& r, const QColor& c) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(c, 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(r, 2, 2);
  p.drawRect(QRectF(r.left() + r.width() * 0.25, r.top(), r.width() * 0.5, r.height() * 0.35));
  p.drawRect(QRectF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.6, r.width() * 0.6, r.height() * 0.4));
  p.restore();
}

// A small standing figure; wide > 1 draws it broader.
void Figure(QPainter& p, const QPointF& foot, double height, double wide, const QColor& c) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  const double head = height * 0.14;
  p.drawEllipse(QPointF(foot.x(), foot.y() - height + head), head, head);
  QPainterPath body;
  const double sh = height * 0.16 * wide, hip = height * 0.12 * wide;
  const double top = foot.y() - height + head * 2.2;
  body.moveTo(foot.x() - sh, top);
  body.lineTo(foot.x() + sh, top);
  body.lineTo(foot.x() + hip, foot.y() - height * 0.42);
  body.lineTo(foot.x() + hip * 0.9, foot.y());
  body.lineTo(foot.x() + hip * 0.2, foot.y());
  body.lineTo(foot.x(), foot.y() - height * 0.3);
  body.lineTo(foot.x() - hip * 0.2, foot.y());
  body.lineTo(foot.x() - hip * 0.9, foot.y());
  body.lineTo(foot.x() - hip, foot.y() - height * 0.42);
  body.closeSubpath();
  p.drawPath(body);
  p.restore();
}

QColor KnobColour(int look) {
  switch (look) {
    case 0: return QColor(0xE6, 0xDE, 0xFF);
    case 1: return QColor(0xFF, 0xD6, 0xE4);
    case 2: return QColor(0xFF, 0xE2, 0xB0);
    default: return QColor(0xC8, 0xC8, 0xD2);
  }
}

// [SECTION] Panels

void Track(QPainter& p, const QRectF& r);

// The groove of a slider drawn into a row or group background: the track
// elements themselves stay hidden on screen (they only give the hit area and
// the travel), so the background shows where the knob runs.
void GrooveAt(QPainter& p, double x, double y, double w, double h) {
  p.save();
  p.translate(x, y);
  Track(p, QRectF(0, 0, w, h));
  p.restore();
}

void CostumePanel(QPainter& p, const QRectF& r);

// param: 0 the character editor's panel, 1 the costume editor's.
void MainPanel(QPainter& p, const QRectF& r, int editor) {
  if (editor == 1) {
    CostumePanel(p, r);
    return;
  }
  Plate(p, r, 6, QColor(0x26, 0x1C, 0x45), QColor(0x18, 0x12, 0x2E), kLine);
  // The tab strip above the cells.
  // Its line, on which the tabs (y 123..158) rest, stays clear of the cells
  // and the slider panel below (y 167).
  p.fillRect(QRectF(8, 118, r.width() - 16, 41), QColor(0x1C, 0x15, 0x35));
  p.fillRect(QRectF(8, 158, r.width() - 16, 1), kLine);
  // Title between the page buttons and the tabs.
  p.save();
  p.setFont(ScreenFont(20, true));
  p.setPen(kAmber);
  p.drawText(QRectF(25, 72, 120, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pindle"));
  p.restore();
  LeftText(p, QRectF(112, 72, 220, 40), Text("キャラクターを作ろう"), 13, false, kMist);
  p.fillRect(QRectF(25, 110, r.width() - 50, 1), WithAlpha(kLine, 140));
}

void SliderPanel(QPainter& p, const QRectF& r) {
  Plate(p, r, 6, QColor(0x2C, 0x22, 0x4C), QColor(0x1F, 0x18, 0x38), WithAlpha(kLine, 200));
}

// A colour group's frame and the controls on its top row (the palette and
// sliders buttons, the hair's copy button) start this far below their
// elements' tops: the first group lies 2 pixels under its panel's edge, and
// the controls sit at the group's top, inside its frame.
constexpr double kGroupTopInset = 4;

QRectF BelowGroupTop(const QRectF& r) { return r.adjusted(0, kGroupTopInset, 0, 0); }

void ColourGroup(QPainter& p, const QRectF& r, int group) {
  Plate(p, BelowGroupTop(r), 5, QColor(0x33, 0x28, 0x5A), QColor(0x27, 0x1E, 0x46), kLine);
  LeftText(p, QRectF(8, kGroupTopInset + 1, 82, 18), Label(kGroupLabels, group), 12, true, kPale);
  for (int k = 0; k < 3; ++k) {
    const QColor tint = k == 0 ? QColor(0xFF, 0x8A, 0x8A) : (k == 1 ? QColor(0x8A, 0xE8, 0x9A) : QColor(0x8A, 0xB4, 0xFF));
    CentredText(p, QRectF(10, 27 + 27 * k, 30, 18), Label(kChannelLabels, k), 12, true, tint);
    GrooveAt(p, 47, 27 + 27 * k, 140, 18);  // the track elements' place (47, 27 + 27 k)
    Plate(p, QRectF(190, 25 + 27 * k, 40, 20), 4, kInk, kInk, WithAlpha(kLine, 160));
  }
}

void PaletteBack(QPainter& p, const QRectF& r) {
  Plate(p, BelowGroupTop(r), 5, QColor(0x33, 0x28, 0x5A), QColor(0x27, 0x1E, 0x46), kLine);
  Plate(p, QRectF(6, 22, 240, 79), 4, QColor(0x1C, 0x15, 0x35), QColor(0x1C, 0x15, 0x35), WithAlpha(kLine, 120));
}

void BodyRow(QPainter& p, const QRectF& r, int slider) {
  Plate(p, r, 4, QColor(0x30, 0x25, 0x55), QColor(0x26, 0x1D, 0x44), WithAlpha(kLine, 170));
  LeftText(p, QRectF(10, 4, 176, 20), QString::fromUtf8(pindle::BodyRowLabel(slider)), 13, true, kPale);
  GrooveAt(p, 8, 28, 180, 18);  // the track element's place (8, 28)
  Plate(p, QRectF(190, 26, 40, 20), 4, kInk, kInk, WithAlpha(kLine, 160));
}

void Track(QPainter& p, const QRectF& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF groove(3, r.height() / 2 - 3, r.width() - 6, 6);
  p.setPen(QPen(kLine, 1));
  p.setBrush(kInk);
  p.drawRoundedRect(groove, 3, 3);
  p.setPen(QPen(WithAlpha(kMist, 110), 1));
  for (int i = 0; i <= 10; ++i) {
    const double x = 4 + (r.width() - 8) * i / 10.0;
    p.drawLine(QPointF(x, 1), QPointF(x, i % 5 == 0 ? 4 : 3));
  }
  p.restore();
}

void ThumbPlate(QPainter& p, const QRectF& r) {
  Plate(p, r, 6, QColor(0x1E, 0x17, 0x38), QColor(0x15, 0x10, 0x28), WithAlpha(kLine, 160));
}

void Frame(QPainter& p, const QRectF& r, const QColor& c, bool badge) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(WithAlpha(c, 90), 4));
  p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 6, 6);
  p.setPen(QPen(c, 2));
  p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
  if (badge) {
    const QPointF m(r.right() - 12, r.top() + 12);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(m, 8, 8);
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF() << m + QPointF(-4, 0) << m + QPointF(-1, 3) << m + QPointF(4, -3));
  }
  p.restore();
}

void SwatchFrame(QPainter& p, const QRectF& r, CellLook look) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  if (look == CellLook::kNormal) {
    p.setPen(QPen(QColor(0, 0, 0, 200), 1));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
  } else {
    p.setPen(QPen(look == CellLook::kHover ? kAmber : kPale, 2));
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 3, 3);
  }
  p.restore();
}

void Knob(QPainter& p, const QRectF& r, int look, CellLook state) {
  const QColor base = KnobColour(look);
  const QColor top = state == CellLook::kPressed ? kAmber : (state == CellLook::kHover ? base.lighter(110) : base);
  const QColor border = state == CellLook::kNormal ? QColor(0x0E, 0x0A, 0x1C) : kAmberDeep;
  Plate(p, r, 3, top, top.darker(125), border);
  p.fillRect(QRectF(r.center().x() - 0.5, 5, 1, r.height() - 10), WithAlpha(kInk, 120));
}

void Digit(QPainter& p, const QRectF& r, int digit) {
  p.save();
  p.setFont(ScreenFont(14, true));
  p.setPen(kPale);
  p.drawText(r, Qt::AlignCenter, QString::number(digit));
  p.restore();
}

void PresetButton(QPainter& p, const QRectF& r, CellLook look, int button) {
  const Look l = ControlLook(look);
  Plate(p, r, 6, l.top, l.bottom, l.border);
  const bool special = button >= 8;
  // A small figure whose build follows the button, then the name.
  const double wide = 0.8 + 0.07 * (button % 8);
  Figure(p, QPointF(28, 45), 40, wide, look == CellLook::kPressed ? kInk : (special ? kMint : kAmber));
  LeftText(p, QRectF(56, 6, 210, 22), PresetLabel(button), 15, true, l.text);
  LeftText(p, QRectF(56, 27, 210, 18), special ? Text("体型ファイルを読み込みます") : Text("この体型にします"), 11,
           false, look == CellLook::kPressed ? kInk : kMist);
}

// [SECTION] The costume editor's sheet: the same night stage with Ostra's teal

const char* const kCostumePageLabels[] = {"インナー", "アウター", "小物"};
const char* const kPaletteLabels[] = {"内", "外", "髪飾り", "体の小物", "腕の小物", "脚の小物", "頭の小物", "顔の小物"};
using ui::picture::kOstraTeal;
const QColor kTealDeep(0x22, 0x9C, 0x90);

QString CostumeTabLabel(int category) {
  switch (category) {
    case 12: return "トップス";
    case 20: return "ボトムス";
    case 13: return "セット";
    case 14: return "トップス";
    case 21: return "ボトムス";
    case 15: return "セット";
    case 22: return "靴";
    case 23: return "髪";
    case 24: return "体";
    case 25: return "腕";
    case 26: return "脚";
    case 27: return "頭";
    case 28: return "顔";
    default: return "";
  }
}

const Accent kOstraAccent{kOstraTeal, kTealDeep, QColor(0xB8, 0xF5, 0xEE)};

void CostumeTab(QPainter& p, const QRectF& cell, CellLook look, const QString& text) {
  const QRectF r = cell.adjusted(0, 0, 0, -kTabFoot);  // resting on the strip's line, as Pindle's tabs
  p.save();
  p.setClipRect(r);
  const bool selected = look == CellLook::kPressed;
  const QColor fill = selected ? kDusk : (look == CellLook::kHover ? kHaze : QColor(0x2A, 0x20, 0x4A));
  Plate(p, r.adjusted(0, 0, 0, 6), 6, fill, fill, selected ? kOstraTeal : kLine);
  if (selected) p.fillRect(QRectF(4, r.bottom() - 4, r.width() - 8, 3), kOstraTeal);
  p.restore();
  CentredText(p, r.adjusted(0, 0, 0, -3), text, 13, true,
              selected ? kOstraTeal : (look == CellLook::kHover ? kPale : kMist));
}

void CostumePanel(QPainter& p, const QRectF& r) {
  Plate(p, r, 6, QColor(0x26, 0x1C, 0x45), QColor(0x18, 0x12, 0x2E), kLine);
  // The tab strip: its line, on which the tabs (y 123..148) rest, stays
  // clear of the cells below (y 155).
  p.fillRect(QRectF(8, 118, r.width() - 16, 30), QColor(0x1C, 0x15, 0x35));
  p.fillRect(QRectF(8, 147, r.width() - 16, 1), kLine);
  p.save();
  p.setFont(ScreenFont(20, true));
  p.setPen(kOstraTeal);
  p.drawText(QRectF(25, 64, 120, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Ostra"));
  p.restore();
  LeftText(p, QRectF(100, 64, 240, 40), Text("衣装を着せよう"), 13, false, kMist);
  p.fillRect(QRectF(25, 106, r.width() - 50, 1), WithAlpha(kLine, 140));
  // The strip under the cells where the colour variations stand.
  p.fillRect(QRectF(18, 585, 330, 27), QColor(0x1C, 0x15, 0x35));
}

// A round badge with a glyph: the worn mark (a tick) or the not-available mark (a bar).
void Badge(QPainter& p, const QRectF& r, const QColor& c, bool tick) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(r.adjusted(2, 2, -2, -2));
  p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const QPointF m = r.center();
  if (tick) {
    p.drawPolyline(QPolygonF() << m + QPointF(-5, 0) << m + QPointF(-1, 4) << m + QPointF(5, -4));
  } else {
    p.drawLine(m + QPointF(-5, 0), m + QPointF(5, 0));
  }
  p.restore();
}

// A coat hanger over a thin plate: the pictures that stand for a slot.
void Hanger(QPainter& p, const QRectF& r, const QColor& c) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const QPointF m(r.center().x(), r.top() + r.height() * 0.3);
  p.drawArc(QRectF(m.x() - 6, m.y() - 12, 12, 12), -90 * 16, 270 * 16);
  p.drawPolyline(QPolygonF() << m << QPointF(r.left() + r.width() * 0.15, r.top() + r.height() * 0.7)
                             << QPointF(r.right() - r.width() * 0.15, r.top() + r.height() * 0.7) << m);
  p.restore();
}

void DrawCostumeArt(QPainter& p, const QRectF& r, const UiCellDef& d) {
  const CellLook look = d.look;
  switch (d.art) {
    case CellArt::kCostumePage: Button(p, r, 8, look, Label(kCostumePageLabels, d.param), 15, kOstraAccent); break;
    case CellArt::kCostumeTab: CostumeTab(p, r, look, CostumeTabLabel(d.param)); break;
    case CellArt::kWearMarker: Badge(p, r, kOstraTeal, true); break;
    case CellArt::kUnavailableMarker: Badge(p, r, kMist, false); break;
    case CellArt::kUnavailableFrame:
      p.fillRect(r, WithAlpha(kInk, 150));
      Frame(p, r, kMist, false);
      break;
    case CellArt::kUnavailablePicture:
      Plate(p, r, 6, QColor(0x1E, 0x17, 0x38), QColor(0x15, 0x10, 0x28), WithAlpha(kLine, 160));
      Hanger(p, r, WithAlpha(kMist, 160));
      break;
    case CellArt::kRemovePicture:
      // A light veil over the thumbnail or slot it covers.
      Plate(p, r, 6, WithAlpha(kOstraTeal, 70), WithAlpha(kTealDeep, 70), kOstraTeal);
      Hanger(p, r, kPale);
      break;
    case CellArt::kVariationStrip: Plate(p, r, 4, kInk, QColor(0x10, 0x0C, 0x1E), WithAlpha(kLine, 200)); break;
    case CellArt::kVariationButton: p.fillRect(r, kDusk); break;
    case CellArt::kVariationFrame: {
      // A ring only: the variation picture shows through.
      const QColor c = look == CellLook::kPressed ? kTealDeep : (look == CellLook::kHover ? kOstraTeal : kLine);
      p.fillRect(QRectF(0, 0, r.width(), 2), c);
      p.fillRect(QRectF(0, r.height() - 2, r.width(), 2), c);
      p.fillRect(QRectF(0, 0, 2, r.height()), c);
      p.fillRect(QRectF(r.width() - 2, 0, 2, r.height()), c);
      break;
    }
    case CellArt::kVariationMarker:
      p.fillRect(QRectF(0, r.height() - 4, r.width(), 4), kOstraTeal);
      p.fillRect(QRectF(0, 0, r.width(), 2), kOstraTeal);
      break;
    case CellArt::kPaletteLabel:
      Plate(p, r, 4, kDusk, kNight, kLine);
      p.fillRect(QRectF(0, 0, r.width(), 16), QColor(0x1C, 0x15, 0x35));
      CentredText(p, QRectF(0, 0, r.width(), 16), Label(kPaletteLabels, d.param), 10, true, kOstraTeal);
      break;
    case CellArt::kPaletteCell: Plate(p, r, 3, QColor(0x1E, 0x17, 0x38), QColor(0x15, 0x10, 0x28), kLine); break;
    case CellArt::kPaletteEnd: p.fillRect(r, kOstraTeal); break;
    default: break;
  }
}

}  // namespace

void DrawCell(QPainter& p, const UiCellDef& d) {
  if (d.w <= 0 || d.h <= 0 || d.art == CellArt::kUnused) return;
  p.save();
  p.translate(d.x, d.y);
  p.setClipRect(QRectF(0, 0, d.w, d.h));
  const QRectF r(0, 0, d.w, d.h);
  const CellLook look = d.look;
  switch (d.art) {
    case CellArt::kUnused: break;
    case CellArt::kMainPanel: MainPanel(p, r, d.param); break;
    case CellArt::kScrollFrame: Plate(p, r, 9, kInk, QColor(0x10, 0x0C, 0x1E), WithAlpha(kLine, 200)); break;
    case CellArt::kScrollThumb: p.fillRect(r, kAmber); break;
    case CellArt::kSliderPanel: SliderPanel(p, r); break;
    case CellArt::kColourGroup: ColourGroup(p, r, d.param); break;
    case CellArt::kPaletteBack: PaletteBack(p, r); break;
    case CellArt::kBodyRow: BodyRow(p, r, d.param); break;
    case CellArt::kThumbPlate: ThumbPlate(p, r); break;
    case CellArt::kHoverFrame: Frame(p, r, kAmber, false); break;
    // param 1: the costume editor's frame, whose worn mark is a cell of its
    // own; its hover look frames a worn accessory that is not the current one.
    case CellArt::kWornFrame:
      Frame(p, r, d.param == 1 && look == CellLook::kHover ? kMist : kMint, d.param == 0);
      break;
    case CellArt::kPageButton: Button(p, r, 8, look, Label(kPageLabels, d.param), 17); break;
    case CellArt::kFileButton: {
      Button(p, r, 8, look, QString(), 0);
      const QColor c = ControlLook(look).text;
      const QRectF icon(12, 13, 20, 17);
      if (d.param == 0) {
        FolderGlyph(p, icon, c);
      } else {
        SaveGlyph(p, icon, c);
      }
      CentredText(p, QRectF(34, 0, d.w - 38, d.h), Label(kFileLabels, d.param), 14, true, c);
      break;
    }
    case CellArt::kBodyTrack:
    case CellArt::kColourTrack:
      // Track elements stay hidden on screen; their cell is the solid hit area
      // of the whole track (the backgrounds draw the groove).
      p.fillRect(r, QColor(0x26, 0x1D, 0x44));
      Track(p, r);
      break;
    case CellArt::kZoomButton: {
      const Look l = ControlLook(look);
      Plate(p, r.adjusted(2, 2, -2, -2), (d.w - 4) / 2.0, l.top, l.bottom, l.border);
      // The eye stands at z = 30 looking down -z and the zoom steps move the
      // character by depth x -0.01: the ZoomIn element (param 0) moves it away,
      // the ZoomOut element (param 1) brings it closer. The plus goes on the
      // button that makes the character larger.
      Magnifier(p, r, /*plus=*/d.param == 1, l.text);
      break;
    }
    case CellArt::kFaceTab: Tab(p, r, look, Label(kFaceTabLabels, d.param)); break;
    case CellArt::kHairTab: Tab(p, r, look, Label(kHairTabLabels, d.param)); break;
    case CellArt::kBodyTab: Tab(p, r, look, Label(kBodyTabLabels, d.param)); break;
    case CellArt::kCopyButton: {
      // Param 1, the hair's, sits on its group's top row, inside the frame.
      const QRectF b = d.param == 1 ? BelowGroupTop(r) : r;
      Button(p, b, b.height() / 2.0, look, Label(kCopyLabels, d.param), 11);
      break;
    }
    case CellArt::kSlidersButton: {
      const Look l = ControlLook(look);
      const QRectF b = BelowGroupTop(r);
      Plate(p, b, 4, l.top, l.bottom, l.border);
      Triangle(p, QRectF(2, b.top() + 1, 14, b.height() - 2), true, kAmber);
      LeftText(p, QRectF(16, b.top(), d.w - 18, b.height()), Label(kGroupLabels, d.param), 11, true, l.text);
      break;
    }
    case CellArt::kPaletteButton: {
      const Look l = ControlLook(look);
      const QRectF b = BelowGroupTop(r);
      Plate(p, b, 4, l.top, l.bottom, l.border);
      const QColor dots[] = {QColor(0xE8, 0x60, 0x3C), QColor(0x3F, 0xA4, 0x6A), QColor(0x3D, 0x6F, 0xD1)};
      for (int i = 0; i < 3; ++i) p.fillRect(QRectF(5 + 5 * i, b.top() + 5, 4, 6), dots[i]);
      CentredText(p, QRectF(20, b.top(), d.w - 22, b.height()), Text("パレット"), 11, true, l.text);
      break;
    }
    case CellArt::kCameraReset: {
      const Look l = ControlLook(look);
      Plate(p, r.adjusted(1, 1, -1, -1), 8, l.top, l.bottom, l.border);
      ResetGlyph(p, r, l.text, 9);
      break;
    }
    case CellArt::kSwatchFrame: SwatchFrame(p, r, look); break;
    case CellArt::kSwatchSample:
      p.fillRect(r, QColor::fromRgb(kFaceHairSwatchColours[d.param]));
      break;
    case CellArt::kSkinSample: p.fillRect(r, QColor::fromRgb(kSkinSwatchColours[d.param])); break;
    case CellArt::kArrowUp:
    case CellArt::kArrowDown: {
      const Look l = ControlLook(look);
      Plate(p, r, 4, l.top, l.bottom, l.border);
      Triangle(p, r, d.art == CellArt::kArrowUp, l.text);
      break;
    }
    case CellArt::kGrip: {
      p.setRenderHint(QPainter::Antialiasing, true);
      const QColor fill = look == CellLook::kNormal ? kPale : (look == CellLook::kHover ? kAmber : kAmberDeep);
      p.setPen(QPen(kAmberDeep, 1.5));
      p.setBrush(fill);
      p.drawEllipse(r.adjusted(1, 1, -1, -1));
      break;
    }
    case CellArt::kDigit: Digit(p, r, d.param); break;
    case CellArt::kKnob: Knob(p, r, d.param, look); break;
    case CellArt::kResetAll: {
      const Look l = ControlLook(look);
      Plate(p, r, d.h / 2.0, l.top, l.bottom, l.border);
      ResetGlyph(p, QRectF(4, 0, 18, d.h), l.text, 5);
      CentredText(p, QRectF(20, 0, d.w - 24, d.h), Text("初期値に戻す"), 12, true, l.text);
      break;
    }
    case CellArt::kResetButton: {
      const Look l = ControlLook(look);
      Plate(p, r, 4, l.top, l.bottom, l.border);
      ResetGlyph(p, r, l.text, 4);
      break;
    }
    case CellArt::kPresetButton: PresetButton(p, r, look, d.param); break;
    case CellArt::kCostumePage:
    case CellArt::kCostumeTab:
    case CellArt::kWearMarker:
    case CellArt::kUnavailableMarker:
    case CellArt::kUnavailableFrame:
    case CellArt::kUnavailablePicture:
    case CellArt::kRemovePicture:
    case CellArt::kVariationStrip:
    case CellArt::kVariationButton:
    case CellArt::kVariationFrame:
    case CellArt::kVariationMarker:
    case CellArt::kPaletteLabel:
    case CellArt::kPaletteCell:
    case CellArt::kPaletteEnd: DrawCostumeArt(p, r, d); break;
  }
  p.restore();
}

}  // namespace mkdata::screenart

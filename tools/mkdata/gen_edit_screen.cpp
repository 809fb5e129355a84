// The editing screens' files: the character editor's three sheet bitmaps and
// background and the costume editor's sheet and background, each drawn from
// its screen's own cell table so that every picture lies exactly where the
// editor looks for it; the thumbnail mask and the two fallback pictures; and a
// thumbnail for every face, hair and costume part shipped.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content_files.h"
#include "engine/character/part_category.h"
#include "engine/util/bmp_image.h"
#include "generators.h"
#include "gui_application.h"
#include "part_records.h"
#include "ostra/screen/costume_cell_table.h"
#include "pindle/screen/ui_cell_table.h"
#include "screen_art_style.h"
#include "screen_cell_art.h"

namespace mkdata {
namespace {

using namespace screenart;

// A BMP file image of the picture: 32 bits with alpha, or 24 bits without.
std::vector<uint8_t> ToBmp(const QImage& source, int bits) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  CBmpImage bmp;
  bmp.Create(image.width(), image.height(), bits);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) bmp.SetPixel(x, y, bits == 32 ? row[x] : (row[x] & 0x00FFFFFFu));
  }
  return std::vector<uint8_t>(bmp.FileImage(), bmp.FileImage() + bmp.FileImageSize());
}

// An 8-bit grey picture (the mask): each pixel's value is its alpha.
std::vector<uint8_t> ToMaskBmp(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  // 256 grey palette entries, so that the mask also reads as a picture.
  uint32_t grey[256];
  for (uint32_t i = 0; i < 256; ++i) grey[i] = i | i << 8 | i << 16;
  CBmpImage bmp;
  bmp.Create(image.width(), image.height(), 8, grey, 256);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) bmp.SetPixel(x, y, static_cast<uint32_t>(qAlpha(row[x])));
  }
  return std::vector<uint8_t>(bmp.FileImage(), bmp.FileImage() + bmp.FileImageSize());
}

QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

QImage DrawSheet(int sheet) {
  QImage image = Blank(kSheetLogicalSize, kSheetLogicalSize);
  QPainter p(&image);
  for (const UiCellDef& cell : kUiCellDefs)
    if (cell.sheet == sheet) DrawCell(p, cell);
  return image;
}

// The costume editor's one sheet, "data/ui/01b.bmp".
QImage DrawCostumeSheet() {
  QImage image = Blank(kSheetLogicalSize, kSheetLogicalSize);
  QPainter p(&image);
  for (const UiCellDef& cell : kCostumeCellDefs) DrawCell(p, cell);
  return image;
}

// Which program a background is for: its name, its line and its accent.
struct Program {
  const char* name;
  const char* line;
  QColor accent;
};
const Program kPindleProgram{"Pindle", "キャラクターエディタ  —  Tevora", kAmber};
const Program kOstraProgram{"Ostra", "コスチュームエディタ  —  Tevora", ui::picture::kOstraTeal};

// The full-screen background: plain and dark where the character stands (left
// of the main panel), the program's name under the panel. The picture fills
// the top 768 rows of a 1024 x 1024 texture.
QImage DrawBackground(const Program& program) {
  QImage image(kSheetLogicalSize, kSheetLogicalSize, QImage::Format_ARGB32);
  image.fill(kInk);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient shade(0, 0, 0, kScreenHeight);
  shade.setColorAt(0, QColor(0x19, 0x13, 0x2E));
  shade.setColorAt(1, QColor(0x0C, 0x09, 0x18));
  p.fillRect(QRect(0, 0, kScreenWidth, kScreenHeight), shade);
  // A faint edge light in the program's accent along the right side, behind the panel.
  QLinearGradient edge(590, 0, kScreenWidth, 0);
  edge.setColorAt(0, WithAlpha(program.accent, 0));
  edge.setColorAt(1, WithAlpha(program.accent, 26));
  p.fillRect(QRect(590, 0, kScreenWidth - 590, kScreenHeight), edge);
  p.setFont(ScreenFont(18, true));
  p.setPen(program.accent);
  p.drawText(QRect(616, 716, 120, 40), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(program.name));
  p.setFont(ScreenFont(12));
  p.setPen(kMist);
  p.drawText(QRect(694, 716, 284, 40), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(program.line));
  return image;
}

// The thumbnail mask: opaque inside a rounded rectangle, soft at its edge.
QImage DrawThumbnailMask() {
  QImage image = Blank(kThumbnailWidth, kThumbnailHeight);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath path;
  path.addRoundedRect(QRectF(0.5, 0.5, kThumbnailWidth - 1, kThumbnailHeight - 1), 7, 7);
  p.fillPath(path, Qt::white);
  return image;
}

QImage ThumbnailCard(const QColor& glow) {
  QImage image(kThumbnailWidth, kThumbnailHeight, QImage::Format_ARGB32);
  image.fill(kInk);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  QRadialGradient light(QPointF(68, 40), 80);
  light.setColorAt(0, glow);
  light.setColorAt(1, QColor(0x15, 0x10, 0x28));
  p.fillRect(image.rect(), light);
  return image;
}

QImage DrawMissingThumbnail() {
  QImage image = ThumbnailCard(QColor(0x2A, 0x22, 0x48));
  QPainter p(&image);
  p.setFont(ScreenFont(34, true));
  p.setPen(WithAlpha(kMist, 200));
  p.drawText(QRect(0, 6, kThumbnailWidth, 60), Qt::AlignCenter, QStringLiteral("?"));
  p.setFont(ScreenFont(12));
  p.drawText(QRect(0, 64, kThumbnailWidth, 24), Qt::AlignCenter, QString::fromUtf8("画像がありません"));
  return image;
}

QImage DrawMissingColourThumbnail() {
  QImage image(48, 32, QImage::Format_ARGB32);
  image.fill(QColor(0x80, 0x80, 0x8A));
  QPainter p(&image);
  p.setPen(QPen(QColor(0x50, 0x50, 0x5A), 2));
  p.drawLine(0, 32, 48, 0);
  return image;
}

// [SECTION] Part thumbnails: a pictogram of the category, tinted by the part.

QColor PartTint(int category, int number) {
  // The programs' spotlight colours and a leaf green.
  static const QColor tints[] = {ui::picture::kPindleAmber, ui::picture::kClassicLilac, ui::picture::kOstraTeal,
                                 ui::picture::kKorvelPink, QColor(0x9B, 0xC9, 0x4A)};
  return tints[(category * 3 + number) % 5];
}

void DrawPictogram(QPainter& p, int category, int number, const QColor& tint) {
  p.setRenderHint(QPainter::Antialiasing, true);
  const QPointF c(68, 40);
  p.setPen(QPen(tint, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  switch (category) {
    case 3:  // eyes
    case 29:
    case 30:
    case 31:
    case 32:
      for (int side : {-1, 1}) {
        const QPointF e = c + QPointF(side * 24, 0);
        QPainterPath eye;
        eye.moveTo(e + QPointF(-16, 0));
        eye.quadTo(e + QPointF(0, number == 0 ? -15 : -10), e + QPointF(16, 0));
        eye.quadTo(e + QPointF(0, number == 0 ? 15 : 10), e + QPointF(-16, 0));
        p.drawPath(eye);
        p.setBrush(tint);
        p.drawEllipse(e, 5, 5);
        p.setBrush(Qt::NoBrush);
      }
      break;
    case 5:  // eyebrows
      for (int side : {-1, 1}) {
        QPainterPath brow;
        brow.moveTo(c + QPointF(side * 8, 4));
        brow.quadTo(c + QPointF(side * 24, number == 0 ? -12 : -2), c + QPointF(side * 42, 2));
        p.drawPath(brow);
      }
      break;
    case 6:  // mouth
    case 7: {
      QPainterPath mouth;
      mouth.moveTo(c + QPointF(-26, -4));
      mouth.quadTo(c + QPointF(0, 22), c + QPointF(26, -4));
      p.drawPath(mouth);
      break;
    }
    case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 19: {  // tops and sets: a shirt
      QPainterPath shirt;
      shirt.moveTo(c + QPointF(-12, -24));
      shirt.lineTo(c + QPointF(-34, -12));
      shirt.lineTo(c + QPointF(-26, 0));
      shirt.lineTo(c + QPointF(-18, -4));
      shirt.lineTo(c + QPointF(-18, 28));
      shirt.lineTo(c + QPointF(18, 28));
      shirt.lineTo(c + QPointF(18, -4));
      shirt.lineTo(c + QPointF(26, 0));
      shirt.lineTo(c + QPointF(34, -12));
      shirt.lineTo(c + QPointF(12, -24));
      shirt.quadTo(c + QPointF(0, -14 - 4 * number), c + QPointF(-12, -24));
      p.setBrush(WithAlpha(tint, 70));
      p.drawPath(shirt);
      break;
    }
    case 20: case 21: {  // bottoms: trousers, longer for the second part
      const double leg = 20 + 10 * number;
      QPainterPath trousers;
      trousers.moveTo(c + QPointF(-20, -22));
      trousers.lineTo(c + QPointF(20, -22));
      trousers.lineTo(c + QPointF(22, -10 + leg));
      trousers.lineTo(c + QPointF(6, -10 + leg));
      trousers.lineTo(c + QPointF(0, -8));
      trousers.lineTo(c + QPointF(-6, -10 + leg));
      trousers.lineTo(c + QPointF(-22, -10 + leg));
      trousers.closeSubpath();
      p.setBrush(WithAlpha(tint, 70));
      p.drawPath(trousers);
      break;
    }
    case 22: {  // shoes: a sole and an upper, higher for boots
      QPainterPath shoe;
      shoe.moveTo(c + QPointF(-26, 18));
      shoe.lineTo(c + QPointF(30, 18));
      shoe.quadTo(c + QPointF(30, 4), c + QPointF(8, 2));
      shoe.lineTo(c + QPointF(-6, -8 - 14 * number));
      shoe.lineTo(c + QPointF(-24, -8 - 14 * number));
      shoe.closeSubpath();
      p.setBrush(WithAlpha(tint, 70));
      p.drawPath(shoe);
      break;
    }
    case 23: case 24: case 25: case 26: case 27: case 28: {  // accessories: a ring with a gem
      p.drawEllipse(c + QPointF(0, 6), 22, 22);
      p.setBrush(tint);
      p.drawEllipse(c + QPointF(0, -16), 7 + number, 7 + number);
      break;
    }
    default: {  // hair and the rest: a head with a hair line
      p.setPen(QPen(WithAlpha(kMist, 120), 2));
      p.drawEllipse(c + QPointF(0, 6), 20, 24);
      p.setPen(QPen(tint, 4, Qt::SolidLine, Qt::RoundCap));
      QPainterPath hair;
      hair.moveTo(c + QPointF(-24, 18 + 6 * category % 10));
      hair.cubicTo(c + QPointF(-30, -30), c + QPointF(30, -30), c + QPointF(24, 18 + 4 * number));
      p.drawPath(hair);
      break;
    }
  }
}

QImage DrawPartThumbnail(int category, int number, const QString& name) {
  const QColor tint = PartTint(category, number);
  QImage image = ThumbnailCard(WithAlpha(tint, 60).darker(300));
  QPainter p(&image);
  DrawPictogram(p, category, number, tint);
  p.setPen(Qt::NoPen);
  p.setFont(FittedFont(name, 12, true, kThumbnailWidth - 12));
  p.setPen(kPale);
  p.drawText(QRect(4, 74, kThumbnailWidth - 8, 22), Qt::AlignCenter, name);
  return image;
}

bool WritePartThumbnails(const std::filesystem::path& dataFolder, std::string* error) {
  for (const PartListing& l : SamplePartListing()) {
    const int category = PartCategoryFromLetter(l.letter);
    if (!IsFaceCategory(category) && (category < 12 || category > 28)) continue;
    char name[64];
    std::snprintf(name, sizeof name, "%c_%03d.BMP", l.letter, l.number);
    std::string folder = PartCategoryFolder(category);  // "data/eye/", ...
    folder = folder.substr(std::string("data/").size());
    const QImage thumb = DrawPartThumbnail(category, l.number, QString::fromUtf8(l.name));
    if (!WriteContentFile(dataFolder, folder + name, ToBmp(thumb, 32), error)) return false;
  }
  return true;
}

}  // namespace

bool GenerateEditScreen(const std::filesystem::path& dataFolder, unsigned, std::string* error) {
  const std::unique_ptr<QGuiApplication> app = EnsureGuiApplication();
  return WriteContentFile(dataFolder, "ui/01a.bmp", ToBmp(DrawSheet(kSheetATextureSlot), 32), error) &&
         WriteContentFile(dataFolder, "ui/03a.bmp", ToBmp(DrawSheet(kSheetBTextureSlot), 32), error) &&
         WriteContentFile(dataFolder, "ui/04a.bmp", ToBmp(DrawSheet(kSheetCTextureSlot), 32), error) &&
         WriteContentFile(dataFolder, "ui/02a.bmp", ToBmp(DrawBackground(kPindleProgram), 24), error) &&
         WriteContentFile(dataFolder, "ui/01b.bmp", ToBmp(DrawCostumeSheet(), 32), error) &&
         WriteContentFile(dataFolder, "ui/02b.bmp", ToBmp(DrawBackground(kOstraProgram), 24), error) &&
         WriteContentFile(dataFolder, "ui/Windmask.bmp", ToMaskBmp(DrawThumbnailMask()), error) &&
         WriteContentFile(dataFolder, "ui/__999.bmp", ToBmp(DrawMissingThumbnail(), 32), error) &&
         WriteContentFile(dataFolder, "ui/__999_00.bmp", ToBmp(DrawMissingColourThumbnail(), 32), error) &&
         WritePartThumbnails(dataFolder, error);
}

}  // namespace mkdata

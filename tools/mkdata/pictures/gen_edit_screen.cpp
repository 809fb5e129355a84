// The editing screens' files: the character editor's three sheet bitmaps and
// background and the costume editor's sheet and background, each drawn from
// its screen's own cell table so that every picture lies exactly where the
// editor looks for it; the thumbnail mask and the two fallback pictures. (The
// parts' own pictures are drawn with their models, part_pictures.h.)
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

#include "ostra/screen/costume_cell_table.h"
#include "pindle/screen/ui_cell_table.h"
#include "tools/mkdata/files/content_files.h"
#include "tools/mkdata/files/picture_bmp.h"
#include "tools/mkdata/generators.h"
#include "tools/mkdata/pictures/gui_application.h"
#include "tools/mkdata/pictures/screen_art_style.h"
#include "tools/mkdata/pictures/screen_cell_art.h"

namespace mkdata {
namespace {

using namespace screenart;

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
         WriteContentFile(dataFolder, "ui/__999_00.bmp", ToBmp(DrawMissingColourThumbnail(), 32), error);
}

}  // namespace mkdata

/*
 * Draws one timeline item box into a painter, either by copying a finished box image or by laying
 * its pieces down one after another. DrawItemLabel picks the label, passes it to DrawItemBox and
 * puts the badges on top. DrawItemBox takes the cached route when the box has no label, is
 * unclipped and its pictures last; the cache is filled by calling DrawItemBox again with
 * reuseBoxes off. Both routes thus share one drawing body, and a change there reaches cached boxes
 * too.
 */
#include "korvel/timeline_ui/item_painter.h"

#include <QFontMetrics>
#include <QPen>

#include "korvel/resources/bitmap_ids.h"
#include "korvel/timeline/rows/item_badges.h"
#include "korvel/timeline/rows/item_drawing.h"
#include "korvel/timeline_ui/item_pictures.h"
#include "platform/os/cp932.h"
#include "platform/ui/bitmap_resource.h"
#include "platform/ui/colorref.h"

namespace korvel::timeline_ui {

using namespace korvel::timeline;

namespace {

constexpr ui::COLORREF kLabelColor = 0x404040;
// COLORREF keeps red in the lowest byte, so an RGB reading of this number as blue is wrong.
constexpr ui::COLORREF kMissingColor = 0x0000FF;  // red
constexpr int kLabelBottomMargin = 4;
constexpr int kCrossPenWidth = 2;

// Whether the box is one the box cache gives: no label (the one part that
// differs from box to box), wholly in view, and a painter that copies a
// picture as it would draw the pieces (no opacity, transform or other mode).
bool CopiesBox(const QPainter& painter, const ItemPaintTools& tools, const ItemBoxLayout& box, int clip) {
  // The pictures test also guards the caller, which dereferences tools.pictures once this answers
  // true.
  return tools.reuseBoxes && tools.pictures && clip == 0 && box.labelRight - box.labelLeft <= 0 &&
         painter.opacity() == 1.0 && painter.worldTransform().isIdentity() &&
         painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

void DrawPiece(QPainter& painter, const QPixmap& picture, const ItemBoxLayout::Piece& piece, int top, int height) {
  // Qt reads a source width of 0 as the rest of the picture, so an empty piece has to leave before
  // the call.
  if (piece.width <= 0 || piece.sourceWidth <= 0) return;
  painter.drawPixmap(QRect(piece.x, top, piece.width, height), picture,
                     QRect(piece.sourceX, 0, piece.sourceWidth, height));
}

// Copies the box from the cache, drawing it from its pieces there first.
void CopyBox(QPainter& painter, const ItemPaintTools& tools, const ItemBoxKey& key, const DragItem& item,
             int bottom, int x, int contentIndex) {
  // The flag is cleared on a copy; with it still on, the nested DrawItemBox could choose the cache
  // again and never reach the pieces.
  ItemPaintTools pieces = tools;
  pieces.reuseBoxes = false;
  // The extra rows hold the cross's pen, whose lines end at the box's bottom: with top 4 and
  // height 30 the image is 34 + 2 = 36 rows high.
  const QImage& picture = tools.pictures->Boxes().Box(key, bottom + kCrossPenWidth, [&](QPainter& p, int at) {
    DrawItemBox(p, pieces, item, key.kind, key.state, at, key.width, 0, std::string(), contentIndex);
  });
  // The image starts kLeftMargin pixels left of the box, so the copy starts that far before x.
  painter.drawImage(x - ItemBoxCache::kLeftMargin, 0, picture);
}

}  // namespace

void DrawItemLabel(QPainter& painter, ItemPaintTools& tools, const CCusCtrlTimeline& row, const DragItem& item,
                   int kind, int state, int x, int width, int clip) {
  const ItemLabel label = ChooseItemLabel(row, item, kind);
  DrawItemBox(painter, tools, item, kind, state, x, width, clip, label.text, label.contentIndex);
  DrawItemBadges(painter, item, kind, state, x, width, clip, row.GetScale());
}

void DrawItemBox(QPainter& painter, ItemPaintTools& tools, const DragItem& item, int kind, int state, int x,
                 int width, int clip, const std::string& labelCp932, int contentIndex) {
  const ItemBoxGeometry* geometry = ItemBoxGeometryOf(kind);
  if (geometry == nullptr) return;
  const ItemBoxLayout box = LayOutItemBox(*geometry, x, width, clip);
  const int top = geometry->top;
  const int height = geometry->height;
  const ItemPictureRef bodyRef = BodyPictureOf(kind, item, state, contentIndex);
  if (CopiesBox(painter, tools, box, clip)) {
    // The pictures are made (or made again) when asked for; whether they
    // last is known after.
    const auto keyOf = [&](const ItemPictureRef& ref) -> qint64 {
      // cacheKey changes with the pixmap's content, so a remade picture leads to a new box instead
      // of an outdated one.
      const QPixmap* picture = tools.pictures->Picture(ref);
      return picture ? picture->cacheKey() : 0;
    };
    // Of the content index only "missing" enters the key, since it switches the cross on;
    // otherwise the index matters just through the pictures it selects.
    ItemBoxKey key{kind, state, width, contentIndex == -1, keyOf(bodyRef), 0};
    bool lasting = tools.pictures->IsLasting(bodyRef);
    if (box.thumbnail) {
      if (const std::optional<ItemPictureRef> thumbnail = ThumbnailPictureOf(kind, state, contentIndex)) {
        key.thumbnail = keyOf(*thumbnail);
        lasting = lasting && tools.pictures->IsLasting(*thumbnail);
      }
    }
    // A picture remade at each request brings a new cacheKey each time, so its box is drawn
    // directly instead of being stored under a key that does not come back.
    if (lasting) return CopyBox(painter, tools, key, item, top + height, x, contentIndex);
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);

  if (tools.pictures) {
    if (const QPixmap* body = tools.pictures->Picture(bodyRef)) {
      DrawPiece(painter, *body, box.leftEdge, top, height);
      DrawPiece(painter, *body, box.rightEdge, top, height);
      DrawPiece(painter, *body, box.middle, top, height);
    }
    const std::optional<ItemPictureRef> thumbnail = ThumbnailPictureOf(kind, state, contentIndex);
    if (box.thumbnail && thumbnail) {
      if (const QPixmap* picture = tools.pictures->Picture(*thumbnail)) {
        painter.drawPixmap(box.thumbnailX, box.thumbnailY, *picture, 0, 0, geometry->thumbnailWidth,
                           geometry->thumbnailHeight);
      }
    }
  }

  ui::COLORREF color = kLabelColor;
  if (contentIndex == -1) {
    painter.setPen(QPen(ui::ToQColor(kMissingColor), kCrossPenWidth));
    painter.drawLine(box.crossX0, top, box.crossX1, top + height);
    painter.drawLine(box.crossX2, top + height, box.crossX1, top);
    color = kMissingColor;
  }

  // Zoomed out, most boxes have no room for a label: it is made only when shown.
  if (box.labelRight - box.labelLeft > 0) {
    QString label = QString::fromStdString(os::Cp932ToUtf8(LabelTitle(labelCp932)));
    // The mark is added before the text is elided, so a narrow box can cut it off; the red color
    // still shows the missing content.
    if (contentIndex == -1) label += QString::fromLatin1(kNoDataMark);
    const QFontMetrics metrics(tools.font);
    // A QRect made from two points includes both, hence the -1: labelLeft 10 and labelRight 60
    // give columns 10 to 59, 50 wide.
    const QRect rect(QPoint(box.labelLeft, box.labelBottom - metrics.ascent() - kLabelBottomMargin),
                     QPoint(box.labelRight - 1, box.labelBottom - 1));
    painter.setFont(tools.font);
    painter.setPen(ui::ToQColor(color));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     metrics.elidedText(label, Qt::ElideRight, rect.width()));
  }
  painter.restore();
}

void DrawItemBadges(QPainter& painter, const DragItem& item, int kind, int state, int x, int width, int clip,
                    double scale) {
  for (const PicturePlacement& badge : PlanItemBadges(item, kind, state, x, width, clip, scale)) {
    const QPixmap picture = ui::LoadKeyedBitmap(badge.id, korvel::res::kTimelinePictureKey);
    // A badge whose bitmap does not load is left out, and the rest are still drawn.
    if (picture.isNull()) continue;
    painter.drawPixmap(QRect(badge.x, badge.y, badge.width, badge.height), picture,
                       QRect(badge.sourceX, 0, badge.width, badge.height));
  }
}

}  // namespace korvel::timeline_ui

/*
 * Paints a row's image from back to front with one QPainter: the grid, then the numbers and items,
 * then the half-transparent patches, and the position line last. PaintRowImage derives one view
 * and one set of beat guides from the row and hands the same pair to each stage, so that lines,
 * numbers and items line up. The plan and place functions decide the coordinates, and the code
 * here only draws them. Reordering the calls changes what covers what.
 */
#include "korvel/timeline_ui/row_painter.h"

#include <QFontMetrics>

#include "korvel/resources/bitmap_ids.h"
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/rows/item_drawing.h"
#include "korvel/timeline/rows/row_overlays.h"
#include "platform/ui/bitmap_resource.h"
#include "platform/ui/colorref.h"

namespace korvel::timeline_ui {

using namespace korvel::timeline;

namespace {

// The colour patches are blended at a constant alpha of 128.
constexpr double kPatchOpacity = 128.0 / 255.0;
// These are COLORREF values with red in the lowest byte: 0x00F0F0 is red 240, green 240 and blue
// 0, where an RGB reading would give cyan.
constexpr uint32_t kRangeColor = 0x00F0F0;     // yellow
constexpr uint32_t kDisabledColor = 0x0000FF;  // red
constexpr uint32_t kFadeColor = 0x00FF00;      // green

// A line of a 1-pixel pen from (x0, y0) to (x1, y1), its end point left out.
void DrawGridLine(QPainter& painter, const GridLine& line) {
  const QColor color = ui::ToQColor(line.color);
  // Equal x values mean a vertical line; any other line is drawn level at y0 and its y1 is not
  // read. From y0 0 to y1 20 the fill covers pixels 0 to 19.
  if (line.x0 == line.x1) {
    painter.fillRect(QRect(line.x0, line.y0, 1, line.y1 - line.y0), color);
  } else {
    painter.fillRect(QRect(line.x0, line.y0, line.x1 - line.x0, 1), color);
  }
}

void PaintNumbers(QPainter& painter, const ItemPaintTools& tools, const RowView& view, const BeatGuides& guides) {
  painter.setFont(tools.font);
  const QFontMetrics metrics(tools.font);
  for (const GridNumber& number : PlanGridNumbers(view, guides)) {
    const QString text = QString::fromStdString(number.text);
    painter.setPen(ui::ToQColor(number.color));
    // The plan gives the centre and the top of the text while drawText wants its left end and
    // baseline, hence half the width off x and the ascent added to y.
    painter.drawText(QPoint(number.x - metrics.horizontalAdvance(text) / 2, number.y + metrics.ascent()), text);
  }
}

void PaintItems(QPainter& painter, ItemPaintTools& tools, const CCusCtrlTimeline& row, const RowView& view,
                const ItemIndexRange& near) {
  // The index range is half open: first 3 and last 5 paint items 3 and 4, and equal ends paint
  // nothing.
  for (int i = near.first; i < near.last; ++i) {
    const DragItem& item = *row.TimelineItemAt(i);
    const ViewSpan box = PlaceItemBox(view, PlainStart(item), row.ItemLength(&item));
    // Being near the view does not mean being in it, so the box has the final say.
    if (!box.visible) continue;
    DrawItemLabel(painter, tools, row, item, DrawnKindOf(row.GetKind(), item), ItemDrawState(item), box.x,
                  box.width, box.clip);
  }
}

void PaintBlendZones(QPainter& painter, const CCusCtrlTimeline& row, const RowView& view,
                     const ItemIndexRange& near) {
  for (const BlendZone& zone : PlanBlendZones(row, view, near)) {
    // A target without a colour gets no patch, but its markers are still drawn.
    if (const std::optional<uint32_t> color = BlendTargetColor(zone.target))
      BlendPatch(painter, QRect(zone.span.x, 0, zone.span.width, kItemStripHeight), *color);
    for (const PicturePlacement& marker : BlendZoneMarkers(zone)) {
      const QPixmap picture = ui::LoadKeyedBitmap(marker.id, korvel::res::kTimelinePictureKey);
      if (!picture.isNull())
        painter.drawPixmap(QRect(marker.x, marker.y, marker.width, marker.height), picture,
                           QRect(marker.sourceX, 0, marker.width, marker.height));
    }
  }
}

void PaintSpanPatch(QPainter& painter, const ViewSpan& span, uint32_t color) {
  if (span.visible) BlendPatch(painter, QRect(span.x, 0, span.width, kItemStripHeight), color);
}

}  // namespace

BeatGuides BeatGuidesOf(const CCusCtrlTimeline& row) {
  const RowHost& host = row.GetHost();
  return {host.BeatGuideMode(), host.ProjectTempo(), host.BeatsPerBar()};
}

void BlendPatch(QPainter& painter, const QRect& rect, uint32_t color) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  // Saving and restoring keeps the reduced opacity from reaching whatever is painted next.
  painter.save();
  painter.setOpacity(kPatchOpacity);
  painter.fillRect(rect, ui::ToQColor(color));
  painter.restore();
}

void PaintRowGrid(QPainter& painter, const RowView& view, const BeatGuides& guides) {
  painter.fillRect(QRect(0, 0, view.ImageWidth(), painter.device()->height()),
                   ui::ToQColor(row_colors::kBackground));
  for (const GridLine& line : PlanGridLines(view, guides)) DrawGridLine(painter, line);
}

void PaintRowContent(QPainter& painter, ItemPaintTools& tools, const CCusCtrlTimeline& row, const RowView& view,
                     const BeatGuides& guides) {
  PaintNumbers(painter, tools, view, guides);
  // Only the items near the view are walked, so a long row costs what a
  // short one showing the same items does.
  const ItemIndexRange near = ItemsNearView(row, view);
  // Items come after the numbers and before the patches, so they cover the former and are tinted
  // by the latter.
  PaintItems(painter, tools, row, view, near);
  if (row.GetKind() == kKindDance) PaintBlendZones(painter, row, view, near);
  for (const LinkPoint& fade : row.GetLinkPoints())
    PaintSpanPatch(painter, PlaceFadeRegion(view, fade.start, fade.end), kFadeColor);
  // The veil spans the whole client width, and a marked range is blended over it, so the range
  // still shows on a disabled row.
  if (row.IsDisabled()) BlendPatch(painter, QRect(0, 0, view.clientWidth, kItemStripHeight), kDisabledColor);
  if (row.HasMarkedRange()) {
    const ViewSpan range = PlaceRange(view, row.GetClickTime(), row.GetReleaseTime());
    PaintSpanPatch(painter, range, kRangeColor);
  }
}

void DrawCurrentPositionLine(QPainter& painter, const RowView& view, int position) {
  painter.fillRect(QRect(PositionLineX(view, position), 0, 1, kItemStripHeight), ui::ToQColor(row_colors::kPosition));
}

void PaintRowImage(QImage& image, ItemPaintTools& tools, const CCusCtrlTimeline& row, int clientWidth) {
  const RowView view = RowViewOf(row, clientWidth);
  const BeatGuides guides = BeatGuidesOf(row);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  PaintRowGrid(painter, view, guides);
  PaintRowContent(painter, tools, row, view, guides);
  DrawCurrentPositionLine(painter, view, row.GetHost().CurrentPosition());
}

}  // namespace korvel::timeline_ui

#pragma once
// Painting a timeline row's off-screen image, in drawing-window coordinates:
// the background, the frame grid or beat guides, the numbers, the items with
// their labels and badges, the blend zones with their markers, the fade bands,
// the disabled veil, the marked range and the current-position line. Where
// everything goes is decided headless (korvel/timeline/row_grid.h,
// row_overlays.h, row_geometry.h); this draws it with QPainter.
#include <QImage>
#include <QPainter>

#include "korvel/timeline/rows/row_geometry.h"
#include "korvel/timeline/rows/row_grid.h"
#include "korvel/timeline/rows/timeline_row.h"
#include "korvel/timeline_ui/item_painter.h"

namespace korvel::timeline_ui {

// The beat guides the row's host asks for.
korvel::timeline::BeatGuides BeatGuidesOf(const korvel::timeline::CCusCtrlTimeline& row);

// Fills the image with the background and draws the two strip lines and the
// frame or beat lines.
void PaintRowGrid(QPainter& painter, const korvel::timeline::RowView& view,
                  const korvel::timeline::BeatGuides& guides);

// Draws the numbers, the items, the blend zones, the fade bands, the disabled
// veil and the range (the content over the grid).
void PaintRowContent(QPainter& painter, ItemPaintTools& tools, const korvel::timeline::CCusCtrlTimeline& row,
                     const korvel::timeline::RowView& view, const korvel::timeline::BeatGuides& guides);

// The 1-pixel red line at the position (ticks) over the item strip.
void DrawCurrentPositionLine(QPainter& painter, const korvel::timeline::RowView& view, int position);

// Paints the whole image of the row for a drawing window of the client width:
// grid, content and the line at the host's current position.
void PaintRowImage(QImage& image, ItemPaintTools& tools, const korvel::timeline::CCusCtrlTimeline& row,
                   int clientWidth);

// Blends a solid colour (COLORREF) at half strength over the rectangle, as
// the row's colour patches do.
void BlendPatch(QPainter& painter, const QRect& rect, uint32_t color);

}  // namespace korvel::timeline_ui

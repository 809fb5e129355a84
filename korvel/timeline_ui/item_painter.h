#pragma once
// Drawing one item box into a row image: the body picture's edges and
// stretched middle, the thumbnail, the label (red with "[No Data]" and a red
// cross when the content is missing) and the attribute badges. Where each
// piece goes is decided headless (korvel/timeline/item_drawing.h,
// item_badges.h); this only draws.
#include <QFont>
#include <QPainter>
#include <string>

#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline_ui {

class ItemPictures;

// What item drawing draws with: the pictures (null draws no body and no
// thumbnail) and the row's label font. A box without a label, wholly in view,
// is copied from the pictures' box cache unless reuseBoxes is off (then every
// box is drawn from its pieces, as the cache draws it).
struct ItemPaintTools {
  ItemPictures* pictures = nullptr;
  QFont font;
  bool reuseBoxes = true;
};

// Draws an item of the row as kind in state at x, width pixels wide with
// clip pixels left of the view: its box with the label chosen for it, then
// its badges at the row's zoom.
void DrawItemLabel(QPainter& painter, ItemPaintTools& tools, const korvel::timeline::CCusCtrlTimeline& row,
                   const korvel::timeline::DragItem& item, int kind, int state, int x, int width, int clip);

// Draws the box of an item with a given label (CP932) and content index (-1
// marks the content missing).
void DrawItemBox(QPainter& painter, ItemPaintTools& tools, const korvel::timeline::DragItem& item, int kind,
                 int state, int x, int width, int clip, const std::string& labelCp932, int contentIndex);

// Draws the item's attribute badges.
void DrawItemBadges(QPainter& painter, const korvel::timeline::DragItem& item, int kind, int state, int x,
                    int width, int clip, double scale);

}  // namespace korvel::timeline_ui

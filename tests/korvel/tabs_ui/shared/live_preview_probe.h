#pragma once
// What the user sees of a thumbnail page's live 3-D preview: whether its view
// lies shown over a cell (hiding the cell's picture) and whether window slot 1
// still draws into a window.
#include <QPoint>

#include "engine/graphics/view_slots.h"
#include "korvel/controls/static_graph.h"
#include "korvel/tabs_ui/shared/thumbnail_grid_page.h"
#include "platform/ui/frame_view.h"

namespace korvel::tabs_ui::testing {

inline bool LivePreviewCovers(const ThumbnailGridPage& page, int cell) {
  const QPoint centre = page.Cell(cell)->geometry().center();
  for (const ui::FrameView* view : page.findChildren<ui::FrameView*>())
    if (view->isVisible() && view->geometry().contains(centre)) return true;
  return false;
}

inline bool SlotOneDraws() { return GetViewWindow(1) != nullptr; }

}  // namespace korvel::tabs_ui::testing

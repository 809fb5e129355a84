/*
 * Tracks the dragged cell and the previewed cell through a press, and picks the timeline row that
 * takes a release. Press drives the port and records the new state; the two choosers are pure
 * functions of the shown tab, the height on the screen and the row spans.
 */
#include "korvel/tabs/shared/thumbnail_drag_state.h"

namespace korvel::tabs {

bool ThumbnailDragState::Press(int hit, int catalogueIndex, timeline::RowPoint screen) {
  // Set even for -1, so a press on empty space also ends any drag.
  m_dragIndex = hit;
  if (hit == -1) {
    if (m_selected != -1) ClearSelection();
    return false;
  }
  m_grab = screen;
  m_port.BindPreviewToCell(hit);
  // The old item must be unloaded before m_previewIndex is overwritten, as that is its only record
  // here. Pressing the selected cell again takes the same path and reloads its item.
  if (m_selected != -1) {
    m_port.RepaintCell(m_selected);
    m_port.LoadTabPreview(m_previewIndex, 0);
  } else if (m_previewIndex != -1) {
    m_port.LoadTabPreview(m_previewIndex, 0);
  }
  m_port.LoadTabPreview(catalogueIndex, 1);
  m_previewIndex = catalogueIndex;
  m_selected = hit;
  return true;
}

void ThumbnailDragState::ClearSelection() {
  if (m_selected == -1) return;
  m_port.UnbindPreview();
  m_port.LoadTabPreview(m_previewIndex, 0);
  m_port.RepaintCell(m_selected);
  // Cleared last, because the repaint still needs the cell number.
  m_selected = -1;
}

int ChooseDropCharacter(int timelineTab, int screenY, const RowSpan rows[3]) {
  auto inside = [screenY](const RowSpan& r) { return r.exists && r.top < screenY && screenY < r.bottom; };
  // A character's own tab does not ask for the visible flag, unlike tabs 7 and 8 below.
  if (timelineTab >= 0 && timelineTab <= 2) return inside(rows[timelineTab]) ? timelineTab : -1;
  if (timelineTab == 7 || timelineTab == 8) {
    for (int c = 0; c < 3; ++c)
      if (rows[c].visible && inside(rows[c])) return c;
  }
  return -1;
}

int ChoosePanelDropLine(int panel, int timelineTab, int screenY, const std::vector<RowSpan>& rows) {
  if (timelineTab != panel && timelineTab != 7 && timelineTab != 8) return -1;
  for (std::size_t line = 0; line < rows.size(); ++line) {
    const RowSpan& r = rows[line];
    // Both edges are excluded: a row from 100 to 130 takes 101 to 129, and a release on an edge
    // shared by two rows hits neither.
    if (r.exists && r.visible && r.top < screenY && screenY < r.bottom) return static_cast<int>(line);
  }
  return -1;
}

}  // namespace korvel::tabs

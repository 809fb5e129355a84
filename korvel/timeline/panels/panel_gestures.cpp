// One mouse gesture over several rows of a panel: the pressed row leads, the
// others follow it (a range sweep reaches the rows it crosses, an item drag
// takes every row's selection along), and the move is one undo step.
#include <algorithm>

#include "korvel/timeline/panels/timeline_panel.h"

namespace korvel::timeline {

namespace {
constexpr int kRowPitch = 46;
}  // namespace

TimelinePanel* TimelinePanel::PanelShowing(const CCusCtrlTimeline& row) {
  for (PanelRowSlot* slot : m_lines) {
    if (!slot || slot->row.get() != &row) continue;
    const TimelinePanel* host = slot->placement.host;
    if (!host || host == this || !Directory()) return this;
    TimelinePanel* shown = Directory()->GetTimelinePanel(host->GetOwnPanelIndex());
    return shown == host ? shown : this;
  }
  return this;
}

void TimelinePanel::OnRowHeaderPressed(CCusCtrlTimeline& row) {
  // A row listed in an overview tab answers to the tab while the tab shows
  // it: the tab selects it and keeps it listed.
  if (TimelinePanel* shown = PanelShowing(row); shown != this) {
    shown->OnRowHeaderPressed(row);
    return;
  }
  for (int i = 0; i < Capacity(); ++i) {
    if (LineAt(i) != &row) continue;
    if (m_panelIndex == panel::kText) Tabs().SetTextEditMode(0);
    if (m_panelIndex == panel::kEvent) Tabs().SetEventEditMode(0, -1);
    SelectLineAt(i * kRowPitch);
    return;
  }
}

void TimelinePanel::OnRowGesture(CCusCtrlTimeline& row, RowGesture gesture, const RowPoint& client) {
  if (TimelinePanel* shown = PanelShowing(row); shown != this) {
    shown->OnRowGesture(row, gesture, client);
    return;
  }
  int index = -1;
  for (int i = 0; i < Capacity() && index < 0; ++i) {
    if (LineAt(i) == &row) index = i;
  }
  if (index < 0) return;
  const int x = client.x;
  const int y = index * kRowPitch + client.y;
  switch (gesture) {
    case RowGesture::kPress: PanelMouseDown(x, y); break;
    case RowGesture::kMove: PanelMouseMove(x, y); break;
    case RowGesture::kRelease: PanelMouseUp(x, y); break;
    case RowGesture::kLeave: break;
  }
}

int TimelinePanel::SelectLineAt(int clientY) {
  if (clientY < 0) return 1;
  const int r = clientY / kRowPitch;
  // A point below the last row names no row.
  if (r >= m_lineCount) return 1;
  m_selectedLine = r;
  SelectLine(r);
  RelayoutCurrent();
  return 0;
}

void TimelinePanel::PanelMouseDown(int x, int y) {
  const int r = y / kRowPitch;
  if (y < 0 || r >= m_lineCount || LineAt(r) == nullptr) return;
  m_selectedLine = r;
  m_pressY = y;
  const int state = LineAt(r)->GetDragState();
  for (int i : LinesInUse()) {
    if (i == r) continue;
    CCusCtrlTimeline& other = *LineAt(i);
    const int local = y - i * kRowPitch;
    if (state == 1) {
      other.TimelineClearSelection();
      other.CancelDrag();
      other.OnItemMouseDown(x, local);
    } else if (state == 2 && !other.TimelineSelectedIndices().empty()) {
      other.BeginSelectionDrag(x, local);
    }
  }
  SelectLine(r);
  RelayoutCurrent();
}

void TimelinePanel::PanelMouseMove(int x, int y) {
  if (m_pressY == -1 || m_selectedLine < 0 || LineAt(m_selectedLine) == nullptr) return;
  const int y0 = std::min(m_pressY, y);
  const int y1 = std::max(m_pressY, y);
  const int state = LineAt(m_selectedLine)->GetDragState();
  for (int i : LinesInUse()) {
    if (i == m_selectedLine) continue;
    CCusCtrlTimeline& other = *LineAt(i);
    const int local = y - i * kRowPitch;
    if (state == 1) {
      const int top = i * kRowPitch;
      if (top < y1 && y0 < top + kRowPitch) {
        other.SetDragState(1, true);
        other.PanelDragTo(x, local);
      } else if (other.GetDragState() != 0) {
        other.SetDragState(0, false);
        other.SetScrollPos(other.GetScrollPos());  // drawn again without the band
      }
    } else if (state == 2 && other.IsDraggingItems()) {
      other.SetDragState(2, true);
      other.PanelDragTo(x, local);
    }
  }
}

void TimelinePanel::PanelMouseUp(int x, int y) {
  (void)y;
  if (m_selectedLine < 0 || LineAt(m_selectedLine) == nullptr) return;
  const bool moved = LineAt(m_selectedLine)->HasMovedItems();
  for (int i : LinesInUse()) {
    if (i != m_selectedLine) LineAt(i)->PanelRelease(x);
  }
  m_pressY = -1;
  if (moved) RecordSelectedItems(op_code::kItemMove);
  // The text and event pages edit what the press left selected.
  if (m_panelIndex == panel::kEvent || m_panelIndex == panel::kText) {
    std::vector<DragItem*> selected;
    for (int i : LinesInUse())
      for (DragItem* item : GetSelectedItems(i)) selected.push_back(item);
    if (m_panelIndex == panel::kEvent) {
      Tabs().EventSelectionChanged(selected);
    } else {
      Tabs().TextSelectionChanged(selected);
    }
  }
}

}  // namespace korvel::timeline

/*
 * Fills a table with pointers to the row slots of other panels, gives borrowed slots their place
 * in this window and hands the camera rows their fade bands. RebuildLineTable decides which row
 * entry i stands for, and the queries and deletes work on that table, so an index holds only until
 * the next rebuild. Relayout rebuilds, borrows the slots and then calls LayoutFades if a camera
 * row is listed. LayoutFades leaves m_fadeItems and m_fadeRows behind, and OnFadeOff reads them to
 * find the band under the click.
 */
#include "korvel/timeline/panels/overview_panel.h"

#include <algorithm>

#include "korvel/timeline/commands/row_edits.h"
#include "korvel/timeline/rows/item_badges.h"

namespace korvel::timeline {

CTimelineAll::CTimelineAll(const TimeBase& time, RowHost& project, const PanelPorts& ports, int panelIndex)
    : TimelinePanel(time, project, ports, kOverviewCapacity) {
  // RebuildLineTable compares this with panel::kAll to choose between all rows and the favourites,
  // so it must be set before the first rebuild.
  m_panelIndex = panelIndex;
}

// Null without a directory; the callers here treat that like a panel with no rows.
TimelinePanel* CTimelineAll::OwnerPanel(int category) const {
  return Directory() ? Directory()->GetTimelinePanel(category) : nullptr;
}

void CTimelineAll::RebuildLineTable() {
  // As long as the old table, with null past the last listed row.
  std::vector<PanelRowSlot*> table(m_lines.size(), nullptr);
  int j = 0;
  for (int k = 0; k <= panel::kEvent; ++k) {
    TimelinePanel* owner = OwnerPanel(k);
    for (int l = 0; owner && l < owner->GetLineCount(); ++l) {
      PanelRowSlot* slot = owner->GetSlot(l);
      if (slot == nullptr || (m_panelIndex != panel::kAll && !slot->row->IsFavorite())) continue;
      // Leaves only the inner loop; later panels arrive with j still at the capacity and so add
      // nothing either.
      if (j >= Capacity()) break;
      table[static_cast<std::size_t>(j++)] = slot;
    }
  }
  // A row this overview still holds but no longer lists (it left the
  // favourites, or its panel deleted it) is hidden until its panel takes it back.
  for (PanelRowSlot* old : m_lines) {
    // A slot hosted elsewhere keeps its shown flag, since its present host decides about it.
    if (old && old->placement.host == this && std::find(table.begin(), table.end(), old) == table.end()) {
      old->placement.shown = false;
    }
  }
  m_lines = std::move(table);
  m_lineCount = j;
  for (int i = 0; i < m_lineCount; ++i) {
    RowPlacement& place = GetSlot(i)->placement;
    if (place.host != this) continue;  // moved only once borrowed, not inside its own panel
    place.y = PanelRowY(i);
    place.shown = true;
  }
  FitHeight();
  TellLayoutChanged();
}

// Rebuilds first, so i counts in the fresh table and not in the one an earlier call saw.
CCusCtrlTimeline* CTimelineAll::GetLine(int i) {
  RebuildLineTable();
  return i < m_lineCount ? LineAt(i) : nullptr;
}

void CTimelineAll::ShowLines() {
  for (int i = 0; i < m_lineCount; ++i) {
    PanelRowSlot& slot = *GetSlot(i);
    slot.placement.shown = true;
    // The picture goes by the place in the owning panel: if entry 9 is row 2 of its panel, it gets
    // the picture of row 2.
    slot.placement.headerBitmapId =
        GetTimelineHeaderBitmapId(slot.row->GetCategory(), slot.row->GetKind(), MapLineIndex(i), false);
  }
  TellLayoutChanged();
}

int CTimelineAll::MapLineIndex(int i) const {
  const CCusCtrlTimeline* row = LineAt(i);
  if (row == nullptr) return -1;
  for (int k = 0; k <= panel::kEvent; ++k) {
    const TimelinePanel* owner = OwnerPanel(k);
    for (int l = 0; owner && l < owner->GetLineCount(); ++l) {
      // Rows are matched by address, so favourites that skip rows still map to the right index.
      if (owner->LineAt(l) == row) return l;
    }
  }
  return -1;
}

int CTimelineAll::GetLineType(int i, bool identity) const {
  const CCusCtrlTimeline* row = LineAt(i);
  return identity && row ? row->GetKind() : -1;
}

void CTimelineAll::Relayout(int scroll, int endMark) {
  // An end mark of -1 keeps the stored one; the scroll has no such value and is taken as given.
  if (endMark != -1) m_endMark = endMark;
  m_scroll = scroll;
  RebuildLineTable();
  bool anyCamera = false;
  for (int i = 0; i < m_lineCount; ++i) {
    PanelRowSlot& slot = *GetSlot(i);
    // From here on RebuildLineTable may move and hide this slot, because it tests the host.
    slot.placement.host = this;
    slot.placement.y = PanelRowY(i);
    slot.placement.width = m_clientWidth;
    slot.placement.shown = true;
    if (slot.row->GetCategory() == panel::kCamera) {
      anyCamera = true;
      continue;  // the fade layout below hands these their values
    }
    slot.row->SetEndMark(m_endMark);
    slot.row->SetScrollPos(m_scroll);
  }
  if (anyCamera) LayoutFades();
  TellLayoutChanged();
}

void CTimelineAll::LayoutFades() {
  std::vector<std::vector<LinkPoint>> points(static_cast<std::size_t>(Capacity()));
  m_fadeItems.clear();
  m_fadeRows.clear();
  // The camera panel's rows that are not listed still make their items known,
  // so that a link into one of them is drawn on its item's row alone.
  if (const TimelinePanel* camera = OwnerPanel(panel::kCamera)) {
    for (int r = 0; r < camera->GetLineCount(); ++r) {
      for (DragItem* item : camera->GetAllItems(r)) m_fadeRows[item] = kRowNotListed;
    }
  }
  std::vector<int> cameraEntries;
  for (int s = 0; s < m_lineCount; ++s) {
    CCusCtrlTimeline* row = LineAt(s);
    if (row->GetCategory() != panel::kCamera) continue;
    cameraEntries.push_back(s);
    for (DragItem* item : GetAllItems(s)) {
      item->m_RowIndex = row->GetRowIndex();
      item->m_OverviewPos = s;
      // Replaces kRowNotListed for the items of listed rows, so this loop must come after the one
      // above.
      m_fadeRows[item] = s;
    }
  }
  // A second pass, because a partner may stand in a later entry than its item and must already be
  // in m_fadeRows.
  for (int s : cameraEntries) {
    for (DragItem* item : GetAllItems(s)) {
      for (int link : {kFadeInLink, kFadeOutLink}) {
        const FadeLink& l = item->m_FadeLinks[link];
        if (!IsLiveFadeLink(l)) continue;
        const auto partner = m_fadeRows.find(l.pTarget);
        // A partner in no camera row at all is missing from the map, and its link gets no band.
        if (partner == m_fadeRows.end()) continue;
        const FadeBand band = LayoutFadeLink(*item, *l.pTarget, link, false, m_time.TicksPerFrame());
        const int from = partner->second == kRowNotListed ? s : std::min(partner->second, s);
        const int to = partner->second == kRowNotListed ? s : std::max(partner->second, s);
        // The rows between the two carry the band as well: an item at entry 2 with its partner at
        // 5 gives points to 2, 3, 4 and 5.
        for (int p = from; p <= to; ++p) points[static_cast<std::size_t>(p)].push_back({band.x0, band.x1, 1});
        m_fadeItems.push_back(item);
      }
    }
  }
  for (int s : cameraEntries) {
    CCusCtrlTimeline* row = LineAt(s);
    row->SetEndMark(m_endMark);
    row->SetLinkPoints(points[static_cast<std::size_t>(s)]);
    // Comes last, since setting the scroll position draws the row again, by then with its new
    // points and end mark.
    row->SetScrollPos(m_scroll);
  }
}

void CTimelineAll::OnFadeOff() {
  TimelinePanel* camera = OwnerPanel(panel::kCamera);
  if (camera == nullptr) return;
  // Items may have left their rows since the layout: only those still there count.
  FadeRowPositions rows;
  for (const auto& [item, s] : m_fadeRows) {
    for (int r = 0; r < camera->GetLineCount(); ++r) {
      // Entries marked kRowNotListed are kept too, so that the hit test can still place a link
      // whose partner's row is not shown.
      if (camera->LineAt(r)->ContainsItem(item)) rows[item] = s;
    }
  }
  const FadeOffHit hit = FindFadeOffHit(m_fadeItems, rows, FadeHitView(),
                                        m_fadeDisablePos.x, m_fadeDisablePos.y);
  // The step is recorded as the camera panel records its own fade-off.
  std::vector<int> keys;
  std::vector<ChangeList> lists(static_cast<std::size_t>(camera->GetLineCount()));
  // Key r and list r belong to the same camera row, listed here or not: row 2 has key 42 and
  // lists[2].
  for (int r = 0; r < camera->GetLineCount(); ++r) keys.push_back(panel::kCamera * 10 + r);
  if (hit.item) {
    for (int r = 0; r < camera->GetLineCount(); ++r) {
      const CCusCtrlTimeline* row = camera->LineAt(r);
      if (row->ContainsItem(hit.item)) lists[static_cast<std::size_t>(r)].push_back({hit.item, false});
      if (row->ContainsItem(hit.partner)) lists[static_cast<std::size_t>(r)].push_back({hit.partner, false});
    }
    ClearFadeLink(hit.item->m_FadeLinks[hit.link]);
  }
  History().RecordTimelineHistory(keys, lists, op_code::kItemChange, 1);
  Window().RefreshCurrentPositionKeepFocus();
}

void CTimelineAll::DeleteSelectedItems() {
  std::vector<int> lines;
  for (int i = 0; i < m_lineCount; ++i) {
    if (LineAt(i)) lines.push_back(i);
  }
  Tabs().SetEventEditMode(0, -1);
  DeleteSelectedAndRecord(lines);
  Window().RefreshCurrentPositionKeepFocus();
}

void CTimelineAll::DeleteSelectedItemsInLine(int i) {
  if (i < 0 || i >= m_lineCount || LineAt(i) == nullptr) return;
  DeleteSelectedAndRecord({i});
}

}  // namespace korvel::timeline

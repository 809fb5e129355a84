/*
 * Creates the rows of the panels that own them and adds what each kind does differently when rows
 * or items are added, deleted or laid out. The text and event panels keep their edit page in step,
 * the event panel also rebuilds the scene, and the item box resizes its own window. The camera
 * panel looks after its fades: LayoutFades stores the items, regions and row numbers of the bands,
 * OnFadeOff reads items and rows to resolve a click, and DeleteLine clears the links into a row
 * before its contents go.
 */
#include "korvel/timeline/panels/panel_kinds.h"

#include <algorithm>
#include <map>

#include "korvel/timeline/commands/row_edits.h"
#include "korvel/timeline/rows/item_badges.h"

namespace korvel::timeline {

// Row numbers come from whole pitches: y = 100 is row 2. The test for a negative y is needed
// because integer division cuts towards zero, so -10 / 46 would name row 0. A point outside the
// rows in use leaves the selection unchanged.
void SelectRowAtPoint(TimelinePanel& panel, int x, int y) {
  (void)x;
  const int row = y / kPanelRowPitch;
  if (y < 0 || row >= panel.GetLineCount()) return;
  panel.SetSelectedLine(row);
  panel.SelectLine(row);
}

// [SECTION] character panel

CTimelineChara::CTimelineChara(const TimeBase& time, RowHost& project, const PanelPorts& ports, int characterIndex)
    : TimelinePanel(time, project, ports, kCharacterPanelRows) {
  m_panelIndex = characterIndex;
  std::vector<int> ids;
  for (int kind = 0; kind < kCharacterPanelRows; ++kind) {
    // The header picture depends on the character and on the kind, which is also the row number
    // here.
    ids.push_back(GetTimelineHeaderBitmapId(characterIndex, kind, 0, false));
  }
  CreateLines(ids, kCharacterPanelRows, false);
  // All three rows are in use from the start.
  m_lineCount = kCharacterPanelRows;
  SetPanelIndex(characterIndex);
}

// [SECTION] effect, text and event panels

CTimelineEffect::CTimelineEffect(const TimeBase& time, RowHost& project, const PanelPorts& ports)
    : TimelinePanel(time, project, ports, kMaxPanelRows) {
  CreateRowsOfKind(panel::kEffect, kKindEffect);
}

CTimelineText::CTimelineText(const TimeBase& time, RowHost& project, const PanelPorts& ports)
    : TimelinePanel(time, project, ports, kMaxPanelRows) {
  CreateRowsOfKind(panel::kText, kKindText);
}

void CTimelineText::AddKindLine() {
  // The row is added first, and only then is the page told.
  AddLine();
  Tabs().FlushTextEditFocus();
}

CTimelineEvent::CTimelineEvent(const TimeBase& time, RowHost& project, const PanelPorts& ports)
    : TimelinePanel(time, project, ports, kMaxPanelRows) {
  CreateRowsOfKind(panel::kEvent, kKindEvent);
}

void CTimelineEvent::AddKindLine() {
  AddLine();
  Tabs().RefreshEventTimeUnit();
}

void CTimelineEvent::RebuildScene() {
  // The characters go back to their initial pose before the scene is built for the current
  // position, so that nothing a deleted event did to them carries over.
  Scene().ResetCharactersToInitialPose(1);
  Scene().TimelineCreateNowScene(Window().GetCurrentPosition(), 1);
}

void CTimelineEvent::DeleteSelectedItems() {
  // The page is closed first, as it may have been loaded with an event that is about to be
  // deleted.
  Tabs().SetEventEditMode(0, -1);
  DeleteSelectedAndRecord(LinesInUse());
  // Needs the events to be gone already, or the scene would be built with them.
  RebuildScene();
  Window().RefreshCurrentPositionKeepFocus();
}

void CTimelineEvent::DeleteSelectedItemsInLine(int i) {
  // A slot past the rows in use may still hold a row, so the null test alone is not enough.
  if (LineAt(i) == nullptr || i >= m_lineCount) return;
  Tabs().SetEventEditMode(0, -1);
  DeleteSelectedAndRecord({i});
  RebuildScene();
  Window().RefreshCurrentPositionKeepFocus();
}

// [SECTION] item-box panel

CTimelineItemBox::CTimelineItemBox(const TimeBase& time, RowHost& project, const PanelPorts& ports)
    : TimelinePanel(time, project, ports, kMaxPanelRows) {
  CreateRowsOfKind(panel::kItemBox, kKindItemBox);
}

void CTimelineItemBox::ResizeItemBoxWindow() {
  // Three rows give 3 x 46 + 89 = 227 pixels. The height is set before the children are laid out
  // and the scroll range is updated, and the redraw comes last to show the result.
  ItemBox().SetPanelHeight(m_lineCount * kPanelRowPitch + kPanelFitExtraHeight);
  ItemBox().LayoutChildren();
  ItemBox().UpdateVScrollRange();
  ItemBox().RedrawNow();
}

void CTimelineItemBox::AddKindLine() {
  // The window is resized only if a further row could be shown.
  if (ShowNextRow()) ResizeItemBoxWindow();
}

int CTimelineItemBox::DeleteLine(int pressX, int pressY) {
  // Answers 1 when nothing was deleted and 0 after a deletion, as the camera panel does.
  if (!DeleteSelectedRowContents()) return 1;
  FitHeight();
  // Cleared before the press is looked up, so that a press below the remaining rows leaves no row
  // selected.
  m_selectedLine = -1;
  SelectRowAtPoint(*this, pressX, pressY);
  ResizeItemBoxWindow();
  TellLayoutChanged();
  return 0;
}

// [SECTION] camera panel

CTimelineCamera::CTimelineCamera(const TimeBase& time, RowHost& project, const PanelPorts& ports)
    : TimelinePanel(time, project, ports, kMaxPanelRows) {
  CreateRowsOfKind(panel::kCamera, kKindCamera);
}

void CTimelineCamera::Relayout(int scroll, int endMark) {
  // Done before the shared layout, so that the rows already hold their new link points when it
  // reaches them.
  LayoutFades();
  TimelinePanel::Relayout(scroll, endMark);
}

void CTimelineCamera::LayoutFades() {
  if (LineAt(0) == nullptr) return;
  const std::vector<int> lines = LinesInUse();
  std::vector<std::vector<LinkPoint>> points(static_cast<std::size_t>(Capacity()));
  m_fadeItems.clear();
  m_fadeRegions.clear();
  m_fadeRows.clear();
  for (int r : lines) {
    for (DragItem* item : GetAllItems(r)) {
      item->m_RowIndex = r;
      // All rows are entered before any link is looked at, since a partner may stand in a later
      // row than its item.
      m_fadeRows[item] = r;
    }
  }
  // Item positions whose runtime records need the new active flag, by row.
  std::map<int, std::vector<int>> changed;
  const bool playing = Tracks().IsPlaying();
  for (int r : lines) {
    for (DragItem* item : GetAllItems(r)) {
      for (int link : {kFadeInLink, kFadeOutLink}) {
        FadeLink& l = item->m_FadeLinks[link];
        // A link with either fade time at 0 gets no band and cannot be hit by a click.
        if (!IsLiveFadeLink(l) || l.fadeStart == 0 || l.fadeEnd == 0) continue;
        const auto partnerRow = m_fadeRows.find(l.pTarget);
        if (partnerRow == m_fadeRows.end()) continue;  // a partner that is gone is ignored
        DragItem* partner = l.pTarget;
        const FadeBand band = LayoutFadeLink(*item, *partner, link, true, m_time.TicksPerFrame());
        // While playing, the flag waits for the next layout, so that the
        // track lists the run walks are left alone.
        if (band.active != l.active && !playing) {
          l.active = static_cast<uint8_t>(band.active);
          // Both ends of the link are noted, each under its own row, since either may stand in a
          // different track.
          changed[r].push_back(GetItemIndex(r, item));
          changed[partnerRow->second].push_back(GetItemIndex(partnerRow->second, partner));
        }
        const int first = std::min(partnerRow->second, r);
        const int last = std::max(partnerRow->second, r);
        for (int row = first; row <= last; ++row) {
          // Carries the flag just worked out, not the stored one, so a band shows its new state
          // even while playing holds l.active back.
          points[static_cast<std::size_t>(row)].push_back({band.x0, band.x1, band.active});
        }
        m_fadeItems.push_back(item);
        m_fadeRegions.push_back({band.x0, band.x1, item, partner, band.active});
      }
    }
  }
  if (!changed.empty()) {
    std::vector<int> keys;
    std::vector<std::vector<int>> groups;
    // The map is sorted by row, and keys and groups grow together, so entry n of both means the
    // same row; row 2 gets key 42.
    for (auto& [row, positions] : changed) {
      keys.push_back(panel::kCamera * 10 + row);
      groups.push_back(std::move(positions));
    }
    Tracks().UpdatePlayTracks(keys, groups, op_code::kItemChange);
  }
  // Rows without a band get an empty list, which replaces the points of the layout before.
  for (int r : lines) LineAt(r)->SetLinkPoints(points[static_cast<std::size_t>(r)]);
}

void CTimelineCamera::OnFadeOff() {
  const std::vector<int> lines = LinesInUse();
  std::vector<int> keys;
  std::vector<ChangeList> lists(lines.size());
  for (int r : lines) keys.push_back(panel::kCamera * 10 + r);
  // Items may have left their rows since the layout: only those still there count.
  FadeRowPositions rows;
  for (const auto& [item, r] : m_fadeRows) {
    // The row number is checked against the present count first, because rows may have been
    // deleted since the layout.
    if (r >= 0 && r < m_lineCount && LineAt(r)->ContainsItem(item)) rows[item] = r;
  }
  const FadeOffHit hit = FindFadeOffHit(m_fadeItems, rows, FadeHitView(),
                                        m_fadeDisablePos.x, m_fadeDisablePos.y);
  if (hit.item) {
    const int itemRow = rows[hit.item];
    const int partnerRow = rows[hit.partner];
    // Both items are listed, though only the first one's link is cleared; if they share a row,
    // that row's list gets two entries.
    lists[static_cast<std::size_t>(itemRow)].push_back({hit.item, false});
    lists[static_cast<std::size_t>(partnerRow)].push_back({hit.partner, false});
    ClearFadeLink(hit.item->m_FadeLinks[hit.link]);
  }
  History().RecordTimelineHistory(keys, lists, op_code::kItemChange, 1);
  Window().RefreshCurrentPositionKeepFocus();
}

// Stops items of other rows from pointing at items that are about to be deleted. Links inside row
// r are left alone, since they go with its contents.
void CTimelineCamera::ClearLinksToLine(int r) {
  const CCusCtrlTimeline* target = LineAt(r);
  if (target == nullptr) return;
  for (int i : LinesInUse()) {
    if (i == r) continue;
    for (DragItem* item : GetAllItems(i)) {
      for (FadeLink& link : item->m_FadeLinks) {
        if (link.pTarget && target->ContainsItem(link.pTarget)) ClearFadeLink(link);
      }
    }
  }
}

int CTimelineCamera::DeleteLine(int pressX, int pressY) {
  // The last remaining row cannot be deleted.
  if (LineAt(m_selectedLine) == nullptr || m_selectedLine >= m_lineCount || m_lineCount <= 1) return 1;
  // Must run while the row still has its items, because ContainsItem is what recognises the links
  // into it.
  ClearLinksToLine(m_selectedLine);
  if (!DeleteSelectedRowContents()) return 1;
  FitWindowHeight();
  m_selectedLine = -1;
  // The overviews keep pointers to this panel's slots, so their tables are renewed once the row is
  // gone.
  RebuildOverviews();
  SelectRowAtPoint(*this, pressX, pressY);
  Window().SelectTab();
  TellLayoutChanged();
  return 0;
}

}  // namespace korvel::timeline

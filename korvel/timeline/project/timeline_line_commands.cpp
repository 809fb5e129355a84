/*
 * Turns a tab number into a panel and row, then adds or deletes a row there together with its
 * history step; a separate reset empties the panels for a new project. Both tab commands go
 * through TargetOfTab, and IsRowPanel then refuses any panel outside the effect to event range, so
 * a character row selected in an overview changes nothing.
 */
#include "korvel/timeline/project/timeline_line_commands.h"

#include "korvel/timeline/files/timeline_block.h"
#include "korvel/timeline/panels/timeline_model.h"

namespace korvel::timeline {

namespace {

bool IsRowPanel(int panelIndex) { return panelIndex >= panel::kEffect && panelIndex <= panel::kEvent; }

// The panel a tab's command acts on and, for the overviews, its row; -1 none.
struct Target {
  int panelIndex = -1;
  int row = -1;
};

// A row panel's selection is passed on even when it is -1: adding ignores the row, deleting
// refuses a negative one.
Target TargetOfTab(TimelineModel& model, int tab) {
  if (IsRowPanel(tab)) {
    TimelinePanel& p = *model.GetTimelinePanel(tab);
    return {tab, p.GetSelectedLine()};
  }
  if (tab == panel::kAll || tab == panel::kFavorites) {
    TimelinePanel& overview = *model.GetTimelinePanel(tab);
    if (overview.GetSelectedLine() < 0) return {};
    return {overview.GetSelectedLineCategory(), overview.GetSelectedLineRow()};
  }
  return {};
}

}  // namespace

bool AddTimelineLine(TimelineModel& model, TimelineHistoryRecorder& recorder, int tab) {
  const Target target = TargetOfTab(model, tab);
  if (!IsRowPanel(target.panelIndex)) return false;
  TimelinePanel& p = *model.GetTimelinePanel(target.panelIndex);
  const int count = p.GetLineCount();
  if (count >= kMaxBlockRows) return false;
  // The key is the panel index times ten plus the new row's index: panel 5 with two rows gives 52.
  recorder.RecordTimelineHistoryForLine(target.panelIndex * 10 + count, op_code::kRowAdd, 1);
  p.AddLine();
  return p.GetLineCount() > count;
}

bool DeleteTimelineLine(TimelineModel& model, TimelineHistoryRecorder& recorder, int tab) {
  const Target target = TargetOfTab(model, tab);
  return DeleteTimelineLineAt(model, recorder, target.panelIndex, target.row);
}

bool DeleteTimelineLineAt(TimelineModel& model, TimelineHistoryRecorder& recorder, int panelIndex, int r) {
  if (!IsRowPanel(panelIndex) || r < 0) return false;
  TimelinePanel& p = *model.GetTimelinePanel(panelIndex);
  if (p.GetLineCount() <= 1 || r >= p.GetLineCount()) return false;
  // DeleteLine is given no row here, so the selection has to name it first.
  p.SetSelectedLine(r);
  if (p.DeleteLine(0, 0) != 0) return false;
  // The deleted row's copies are in the change list of the row object at
  // its place (the panel keeps its row objects; only their contents move).
  CCusCtrlTimeline* row = p.LineAt(r);
  if (row == nullptr) return true;
  // The recorder must get the change list before it is freed.
  recorder.RecordTimelineHistoryForItem(panelIndex * 10 + r, row->GetChangeList(), op_code::kRowDelete, 1);
  row->FreeChangeList();
  return true;
}

int ResetTimelineLines(TimelineModel& model) {
  auto clear = [](CCusCtrlTimeline* row) {
    if (!row) return;
    row->ClearItems();
    row->SetFavorite(false);
    row->SetDisabled(false);
  };
  for (int c = 0; c < panel::kEffect; ++c) {
    for (int r = 0; r < 3; ++r) clear(model.GetTimelineLine(c, r));
    model.GetTimelinePanel(c)->ResetAllChangeLists();
  }
  for (int p = panel::kEffect; p <= panel::kEvent; ++p) {
    TimelinePanel& rows = *model.GetTimelinePanel(p);
    for (int r = 0; r < rows.GetLineCount(); ++r) rows.LineAt(r)->ClearItems();
    rows.DeleteLinesButFirst();
    // Row 0 outlives the deletion, so its flags are reset as well.
    clear(rows.LineAt(0));
    rows.ResetAllChangeLists();
    rows.ClearSelectionAll();
    rows.SetSelectedLine(-1);
    // The camera panel's fade layout lets go of the items that went.
    rows.RelayoutCurrent();
  }
  // The overviews list the panels' rows, so they are rebuilt after the panels have their final
  // rows.
  for (CTimelineAll* overview : {&model.AllPanel(), &model.FavoritePanel()}) {
    overview->RebuildLineTable();
    overview->ClearSelectionAll();
  }
  return 0;
}

}  // namespace korvel::timeline

/*
 * Adds a row to, or deletes one from, the panel a tab stands for, and records the step in the
 * history. Both commands resolve the tab to a panel and row first and check the limits before they
 * change anything. An addition is recorded before the change, a deletion after it, because its
 * record is made from the change list.
 */
#include "korvel/timeline/timeline_line_commands.h"

#include "korvel/timeline/timeline_block.h"
#include "korvel/timeline/timeline_model.h"

namespace korvel::timeline {

namespace {

bool IsRowPanel(int panelIndex) { return panelIndex >= panel::kEffect && panelIndex <= panel::kEvent; }

// The panel a tab's command acts on and, for the overviews, its row; -1 none.
struct Target {
  int panelIndex = -1;
  int row = -1;
};

Target TargetOfTab(TimelineModel& model, int tab) {
  if (IsRowPanel(tab)) {
    TimelinePanel& p = *model.GetTimelinePanel(tab);
    return {tab, p.GetSelectedLine()};
  }
  if (tab == panel::kAll || tab == panel::kFavorites) {
    TimelinePanel& overview = *model.GetTimelinePanel(tab);
    // The default Target has panelIndex -1, which IsRowPanel turns down in both commands.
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
  // The key is panel * 10 + row: panel index 2 with 4 rows gives 24.
  recorder.RecordTimelineHistoryForLine(target.panelIndex * 10 + count, op_code::kRowAdd, 1);
  p.AddLine();
  return p.GetLineCount() > count;
}

bool DeleteTimelineLine(TimelineModel& model, TimelineHistoryRecorder& recorder, int tab) {
  const Target target = TargetOfTab(model, tab);
  if (!IsRowPanel(target.panelIndex) || target.row < 0) return false;
  TimelinePanel& p = *model.GetTimelinePanel(target.panelIndex);
  if (p.GetLineCount() <= 1 || target.row >= p.GetLineCount()) return false;
  // DeleteLine is given no row here, so the target becomes the selected one first.
  p.SetSelectedLine(target.row);
  if (p.DeleteLine(0, 0) != 0) return false;
  // The deleted row's copies are in the change list of the row object at its place.
  CCusCtrlTimeline* row = p.LineAt(target.row);
  if (row == nullptr) return true;
  recorder.RecordTimelineHistoryForItem(target.panelIndex * 10 + target.row, row->GetChangeList(),
                                        op_code::kRowDelete, 1);
  // Freed only after the recorder has been given the list.
  row->FreeChangeList();
  return true;
}

}  // namespace korvel::timeline

#pragma once
// The Edit menu's add-row and delete-row commands on the panel a tab shows:
// the effect, camera, text and event tabs act on their own panel, the
// all-rows and favourites tabs on the panel that owns their selected row.
// Each change of the rows is one history step (a row added: recorded with
// the new row's key before the row appears; a row deleted: its items' copies
// and the row index). Character panels keep their three rows, and a panel's
// last row is never deleted.
#include "korvel/timeline/rows/history_recorder.h"

namespace korvel::timeline {

class TimelineModel;

// True when a row was added.
bool AddTimelineLine(TimelineModel& model, TimelineHistoryRecorder& recorder, int tab);
// True when the selected row was deleted.
bool DeleteTimelineLine(TimelineModel& model, TimelineHistoryRecorder& recorder, int tab);
// True when row r of panel panelIndex (the effect, camera, text or event
// panel) was deleted; it becomes the panel's selected row first.
bool DeleteTimelineLineAt(TimelineModel& model, TimelineHistoryRecorder& recorder, int panelIndex, int r);

// Every row of every panel emptied for a new project: the character panels
// keep their three rows, the effect, camera, text and event panels keep only
// their first; every row loses its items, its favourite and disabled flags
// and its change list, and the all-rows and favourites panels list the rows
// again with nothing selected. No history step. Returns 0.
int ResetTimelineLines(TimelineModel& model);

}  // namespace korvel::timeline

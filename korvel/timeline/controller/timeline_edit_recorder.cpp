/*
 * Turns each recorded edit into a history step plus, per row, a list of indices from which the
 * play tracks are updated. Recording prunes the change lists, derives the index lists from them,
 * pushes the step and then updates the tracks. Undo and redo derive their lists from the rows
 * before the history restores them, then set the modified flag, update the tracks and call the
 * refresh handler last. Where no track update is attached, or the step changes settings, the
 * tracks are only reported as out of date.
 */
#include "korvel/timeline/controller/timeline_edit_recorder.h"

#include <algorithm>

#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/tracks/play_track_update.h"
#include "korvel/timeline/tracks/track_update_lists.h"

namespace korvel::timeline {

// With | as marker, A A | B | B C becomes A | B | C. An item on both sides of the first marker is
// kept once on each side.
ChangeList PruneRepeatedEntries(const ChangeList& list) {
  ChangeList pruned;
  std::size_t groupStart = 0;
  bool separatorSeen = false;
  for (const ChangeEntry& e : list) {
    if (e.IsMarker()) {
      pruned.push_back(e);
      // Only the first marker moves the start of the search; it points just behind that marker in
      // the pruned list.
      if (!separatorSeen) groupStart = pruned.size();
      separatorSeen = true;
      continue;
    }
    // Markers after the first one do not start a new group: the later groups
    // are one group for this rule.
    auto from = pruned.begin() + static_cast<std::ptrdiff_t>(groupStart);
    const bool repeated = std::any_of(from, pruned.end(), [&](const ChangeEntry& k) { return k.item == e.item; });
    if (!repeated) pruned.push_back(e);
  }
  return pruned;
}

// Gives exactly one number per entry, so the result lines up with the list position by position.
std::vector<int> TrackUpdateList(TimelineModel* model, int key, const ChangeList& list, int opCode) {
  const bool removedFirst =
      opCode == op_code::kItemDelete || opCode == op_code::kItemAdd || opCode == op_code::kRowDelete;
  // A key is panel * 10 + row: 23 is row 3 of panel 2. Keys from 100 up belong to the item box,
  // with the last digit still the row.
  TimelinePanel* p = model ? model->GetTimelinePanel(key / 10 > 9 ? panel::kItemBox : key / 10) : nullptr;
  const CCusCtrlTimeline* row = p ? p->LineAt(key % 10) : nullptr;
  std::vector<int> out;
  bool separatorSeen = false;
  for (const ChangeEntry& e : list) {
    if (e.IsMarker()) {
      out.push_back(-1);
      separatorSeen = true;
    } else if (removedFirst && !separatorSeen) {
      out.push_back(e.item->m_TrackIndex);
    } else {
      // The row is searched for this very object. An item it does not hold, or a missing row,
      // falls back to the position stored in the item.
      const int inRow = row ? row->TimelineItemIndex(e.item) : -1;
      out.push_back(inRow >= 0 ? inRow : e.item->m_ListIndex);
    }
  }
  return out;
}

namespace {

// The track index of the item at a position of the key's row as it stands now.
TrackIndexAt TrackIndexOfRow(TimelineModel* model, int key) {
  const CCusCtrlTimeline* row =
      model && key >= 0 && key / 10 <= panel::kEvent ? model->GetTimelineLine(key / 10, key % 10) : nullptr;
  // The lambda keeps the row pointer and reads the row at each call, so it has to be used before a
  // restore replaces the rows.
  return [row](int position) {
    const DragItem* item = row ? row->TimelineItemAt(position) : nullptr;
    return item ? item->m_TrackIndex : -1;
  };
}

}  // namespace

TimelineEditRecorder::TimelineEditRecorder(CEditData& edit) : m_edit(edit) {}

std::vector<std::vector<int>> TimelineEditRecorder::StepUpdateLists(const EditSnapshot& record, bool undo) const {
  std::vector<std::vector<int>> lists;
  // An empty result means that this kind of step has no lists, not that its rows are unchanged.
  if (!StepHasTrackUpdateLists(record.code, record.keys)) return lists;
  for (std::size_t i = 0; i < record.keys.size() && i < record.positions.size(); ++i) {
    const TrackIndexAt at = TrackIndexOfRow(m_edit.GetTimelineModel(), record.keys[i]);
    lists.push_back(undo ? UndoTrackUpdateList(record.code, record.positions[i], at)
                         : RedoTrackUpdateList(record.code, record.positions[i], at));
  }
  return lists;
}

std::vector<int> TimelineEditRecorder::UpdateKeys(const EditSnapshot& record) const {
  // The record's keys keep their places at the front so that list i still belongs to key i. The
  // rows added behind them have no list.
  std::vector<int> keys = record.keys;
  for (int key : RestoredRowKeys(record)) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  return keys;
}

void TimelineEditRecorder::UpdateTracks(const std::vector<int>& keys, const std::vector<std::vector<int>>& groups,
                                        int code) {
  // Settings change no row; a frame rate changes every record, so the next
  // play builds them all.
  constexpr int kLastRowCode = update_code::kUndoRowDelete;
  // The missing port is tested first, so without one even an added row marks the tracks out of
  // date.
  if (m_tracks == nullptr || code > kLastRowCode) {
    MarkTracksDirty();
    return;
  }
  if (code == op_code::kRowAdd) return;  // a new row is empty
  m_tracks->UpdatePlayTracks(keys, groups, code);
}

// Counts the rows as they are at the call, so it must run after the restore to include rows that
// came back and omit those that went.
std::vector<int> TimelineEditRecorder::RestoredRowKeys(const EditSnapshot& record) const {
  std::vector<int> keys;
  TimelineModel* model = m_edit.GetTimelineModel();
  for (const SnapshotPanelBlock& block : record.panels) {
    if (block.panelIndex > panel::kEvent || !model) continue;
    for (int n = 0; n < model->GetTimelineLineCount(block.panelIndex); ++n) keys.push_back(block.panelIndex * 10 + n);
  }
  return keys;
}

void TimelineEditRecorder::MarkModifiedBySavedState() {
  *m_modified = m_edit.History().GetUnsavedCount() > 0 ? 1 : 0;
}

void TimelineEditRecorder::RecordTimelineHistoryForItem(int key, const ChangeList& list, int opCode, int value) {
  RecordTimelineHistory({key}, {list}, opCode, value);
}

void TimelineEditRecorder::RecordTimelineHistoryForLine(int key, int opCode, int value) {
  RecordTimelineHistory({key}, {}, opCode, value);
}

void TimelineEditRecorder::RecordTimelineHistory(const std::vector<int>& keys, const std::vector<ChangeList>& lists,
                                                 int opCode, int value) {
  // Such an edit leaves no trace: no backup, no change to the modified flag and no step.
  if (opCode == op_code::kNone) return;
  if (value != 0 && m_edit.IsBackupOn() != 0) m_edit.WriteAutoBackup();
  *m_modified = value;
  std::vector<ChangeList> pruned;
  std::vector<std::vector<int>> groups;
  pruned.reserve(lists.size());
  for (std::size_t i = 0; i < lists.size(); ++i) {
    pruned.push_back(opCode == op_code::kItemAdd ? lists[i] : PruneRepeatedEntries(lists[i]));
    // Built from the pruned list, so the indices describe the same entries that the history
    // receives. A list without a key has no row and gets no group.
    if (i < keys.size()) groups.push_back(TrackUpdateList(m_edit.GetTimelineModel(), keys[i], pruned.back(), opCode));
  }
  m_edit.History().PushHistory(keys, pruned, opCode);
  UpdateTracks(keys, groups, opCode);
}

void TimelineEditRecorder::UndoTimeline(int refresh) {
  CEditHistory& history = m_edit.History();
  if (history.GetIndex() < 1) return;
  // The index counts the steps now applied: at index 3, undo takes record 2 and redo takes record
  // 3. The reference is read again after the restore, so the history must keep the record in place
  // while it steps.
  const EditSnapshot& record = history.UndoRecord(history.GetIndex() - 1);
  // The lists read the rows before the restore; the restore put whole panels
  // back, with items of their own, so every row of them is converted again.
  const std::vector<std::vector<int>> lists = StepUpdateLists(record, true);
  // When the history refuses the step, the modified flag, the tracks and the windows stay
  // untouched.
  if (!history.Undo(refresh)) return;
  MarkModifiedBySavedState();
  UpdateTracks(UpdateKeys(record), lists, UndoUpdateCode(record.code));
  // Comes last so that the handler finds the tracks already updated or marked.
  if (refresh != 0 && m_refresh) m_refresh();
}

void TimelineEditRecorder::RedoTimeline(int refresh) {
  CEditHistory& history = m_edit.History();
  if (history.GetIndex() >= history.GetRecordCount()) return;
  const EditSnapshot& record = history.RedoRecord(history.GetIndex());
  const std::vector<std::vector<int>> lists = StepUpdateLists(record, false);
  if (!history.Redo(refresh)) return;
  MarkModifiedBySavedState();
  // Redo passes the step's own code, where undo passes the code that UndoUpdateCode maps it to.
  UpdateTracks(UpdateKeys(record), lists, record.code);
  if (refresh != 0 && m_refresh) m_refresh();
}

void TimelineEditRecorder::RefreshCharacterTracks(int c, int code, int record) {
  std::vector<int> keys;
  for (int k = 0; k < 3; ++k) {
    // Takes the first row of each chosen panel: c = -1 gives keys 0, 10 and 20, and c = 1 gives 10
    // alone.
    if (c < 0 || c == k) keys.push_back(k * 10);
  }
  // Recorded before the event rows join keys, so the step covers the dance rows only.
  if (record != 0) RecordTimelineHistory(keys, {}, code, 1);
  if (m_tracks == nullptr) {
    MarkTracksDirty();
    return;
  }
  TimelineModel* model = m_edit.GetTimelineModel();
  if (model) {
    for (int n = 0; n < model->GetTimelineLineCount(panel::kEvent); ++n) {
      const CCusCtrlTimeline* row = model->GetTimelineLine(panel::kEvent, n);
      // Event rows without items are left out of the update.
      if (row && row->GetItemCount() > 0) keys.push_back(panel::kEvent * 10 + n);
    }
  }
  m_tracks->UpdatePlayTracks(keys, {}, op_code::kItemChange);
}

void TimelineEditRecorder::OnProjectReplaced(int counts) {
  if (counts != 0 && m_edit.IsBackupOn() != 0) m_edit.WriteAutoBackup();
  *m_modified = counts;
  MarkTracksDirty();
  // Earlier steps refer to the rows of the replaced project, so the history restarts from the new
  // ones.
  m_edit.History().ResetToCurrent();
}

}  // namespace korvel::timeline

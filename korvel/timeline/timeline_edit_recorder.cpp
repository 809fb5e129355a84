/*
 * Turns timeline edits into history steps and keeps the modified value and the tracks' out-of-date
 * signal in line with them. The two single-key methods forward to RecordTimelineHistory, which
 * prunes the lists and pushes the step. Undo and redo signal only when the history actually moved.
 */
#include "korvel/timeline/timeline_edit_recorder.h"

#include <algorithm>

#include "korvel/timeline/edit_data.h"

namespace korvel::timeline {

// With items A and B and marker M, the list A A M A B M B becomes A M A B M: A may appear once on
// each side of the first marker, while the last B repeats one from the same group. Markers are all
// kept.
ChangeList PruneRepeatedEntries(const ChangeList& list) {
  ChangeList pruned;
  std::size_t groupStart = 0;
  bool separatorSeen = false;
  for (const ChangeEntry& e : list) {
    if (e.IsMarker()) {
      pruned.push_back(e);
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

TimelineEditRecorder::TimelineEditRecorder(CEditData& edit) : m_edit(edit) {}

void TimelineEditRecorder::RecordTimelineHistoryForItem(int key, const ChangeList& list, int opCode, int value) {
  RecordTimelineHistory({key}, {list}, opCode, value);
}

void TimelineEditRecorder::RecordTimelineHistoryForLine(int key, int opCode, int value) {
  RecordTimelineHistory({key}, {}, opCode, value);
}

void TimelineEditRecorder::RecordTimelineHistory(const std::vector<int>& keys, const std::vector<ChangeList>& lists,
                                                 int opCode, int value) {
  // An edit without an operation leaves the backup, the modified value and the tracks untouched as
  // well.
  if (opCode == op_code::kNone) return;
  if (value != 0 && m_edit.IsBackupOn() != 0) m_edit.WriteAutoBackup();
  m_modified = value;
  MarkTracksDirty();
  std::vector<ChangeList> pruned;
  pruned.reserve(lists.size());
  // An add operation keeps its lists exactly as given, repetitions included.
  for (const ChangeList& list : lists)
    pruned.push_back(opCode == op_code::kItemAdd ? list : PruneRepeatedEntries(list));
  m_edit.History().PushHistory(keys, pruned, opCode);
}

void TimelineEditRecorder::UndoTimeline(int refresh) {
  if (!m_edit.History().Undo(refresh)) return;
  MarkTracksDirty();
  // The tracks are marked first, so the refresh handler already finds them out of date.
  if (refresh != 0 && m_refresh) m_refresh();
}

void TimelineEditRecorder::RedoTimeline(int refresh) {
  if (!m_edit.History().Redo(refresh)) return;
  MarkTracksDirty();
  if (refresh != 0 && m_refresh) m_refresh();
}

void TimelineEditRecorder::OnProjectReplaced(int counts) {
  if (counts != 0 && m_edit.IsBackupOn() != 0) m_edit.WriteAutoBackup();
  m_modified = counts;
  MarkTracksDirty();
  m_edit.History().ResetToCurrent();
}

}  // namespace korvel::timeline

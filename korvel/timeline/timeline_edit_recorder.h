#pragma once
// The timeline window's history recorder: every recorded edit writes the
// automatic backup first (when it counts as a change and "Backup" is on),
// marks the project modified and the runtime tracks out of date, and becomes
// one step of the edit history. Undo and redo step the history and mark the
// tracks out of date again, so the next play builds them from the rows.
#include <functional>

#include "korvel/timeline/edit_history.h"
#include "korvel/timeline/history_recorder.h"

namespace korvel::timeline {

class CEditData;

class TimelineEditRecorder final : public TimelineHistoryRecorder {
 public:
  explicit TimelineEditRecorder(CEditData& edit);

  // Called after every recorded step, undo and redo: the tracks are out of
  // date (the timeline window's controller takes the flag).
  void SetTracksDirtyHandler(std::function<void()> handler) { m_tracksDirty = std::move(handler); }
  // Called after an undo or redo with the refresh flag set: the windows
  // show the restored rows and the scene at the current position.
  void SetRefreshHandler(std::function<void()> handler) { m_refresh = std::move(handler); }

  void RecordTimelineHistoryForItem(int key, const ChangeList& list, int opCode, int value) override;
  void RecordTimelineHistory(const std::vector<int>& keys, const std::vector<ChangeList>& lists, int opCode,
                             int value) override;
  void RecordTimelineHistoryForLine(int key, int opCode, int value) override;

  // One step back or forward; nothing when there is none that way.
  void UndoTimeline(int refresh);
  void RedoTimeline(int refresh);
  // After a new, opened or recovered project: the history starts again from
  // the rows as they are, with the backup only when counts is set.
  void OnProjectReplaced(int counts);

  int ProjectModified() const { return m_modified; }

 private:
  void MarkTracksDirty() {
    if (m_tracksDirty) m_tracksDirty();
  }

  CEditData& m_edit;
  std::function<void()> m_tracksDirty;
  std::function<void()> m_refresh;
  int m_modified = 0;
};

// A change list without the later repetitions of an item: among the entries
// before the first marker, and among those after it. A repeated live item
// would otherwise be recorded twice.
ChangeList PruneRepeatedEntries(const ChangeList& list);

}  // namespace korvel::timeline

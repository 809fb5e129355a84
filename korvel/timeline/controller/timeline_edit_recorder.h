#pragma once
// The timeline window's history recorder: every recorded edit writes the
// automatic backup first (when it counts as a change and "Backup" is on),
// marks the project modified (the flag the save questions read), becomes one
// step of the edit history and
// hands the rows it touched to the runtime track update. Undo and redo step
// the history and hand the panels they put back to the update. Without a
// track update, and for the setting steps, the tracks are marked out of
// date instead, so that the next play builds them from the rows.
#include <cstdint>
#include <functional>

#include "korvel/timeline/panels/panel_ports.h"
#include "korvel/timeline/project/edit_history.h"
#include "korvel/timeline/rows/history_recorder.h"

namespace korvel::timeline {

class CEditData;

class TimelineEditRecorder final : public TimelineHistoryRecorder {
 public:
  explicit TimelineEditRecorder(CEditData& edit);
  TimelineEditRecorder(const TimelineEditRecorder&) = delete;
  TimelineEditRecorder& operator=(const TimelineEditRecorder&) = delete;

  // The project-changed flag the save questions read (the application's
  // ProjectDirty; not owned, null: the recorder's own). A recorded edit sets
  // it, a replaced project sets it to its counts, and an undo or redo sets it
  // by whether the rows now differ from the last saved state.
  void SetModifiedFlag(int32_t* flag) { m_modified = flag ? flag : &m_ownModified; }

  // Called after every recorded step, undo and redo: the tracks are out of
  // date (the timeline window's controller takes the flag).
  void SetTracksDirtyHandler(std::function<void()> handler) { m_tracksDirty = std::move(handler); }
  // Called after an undo or redo with the refresh flag set: the windows
  // show the restored rows and the scene at the current position.
  void SetRefreshHandler(std::function<void()> handler) { m_refresh = std::move(handler); }
  // The runtime track update that recorded steps, undo and redo reach (not
  // owned; null: the tracks are marked out of date instead).
  void SetTrackUpdate(TrackUpdatePort* tracks) { m_tracks = tracks; }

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
  // After a character's character, costume or initial position changed
  // (c = -1: all three): with record set, first one step of code over its
  // dance rows; then the track update of its dance rows and the event rows.
  // The runtime's update does the rest (the idle pose, the offsets).
  void RefreshCharacterTracks(int c, int code, int record);

  int ProjectModified() const { return *m_modified; }

 private:
  void MarkTracksDirty() {
    if (m_tracksDirty) m_tracksDirty();
  }
  // After an undo or redo: changed unless the rows are back at the saved state.
  void MarkModifiedBySavedState();
  // The track update of one step: the rows' steps go to the update, the
  // setting steps only mark the tracks.
  void UpdateTracks(const std::vector<int>& keys, const std::vector<std::vector<int>>& groups, int code);
  // After a restore: every row of the panels the record put back.
  std::vector<int> RestoredRowKeys(const EditSnapshot& record) const;
  // The record's keys, then the other rows the restore put back.
  std::vector<int> UpdateKeys(const EditSnapshot& record) const;
  // The update lists of the record's keys, read from the rows before the
  // step is taken back (undo) or done again.
  std::vector<std::vector<int>> StepUpdateLists(const EditSnapshot& record, bool undo) const;

  CEditData& m_edit;
  TrackUpdatePort* m_tracks = nullptr;
  std::function<void()> m_tracksDirty;
  std::function<void()> m_refresh;
  int32_t m_ownModified = 0;
  int32_t* m_modified = &m_ownModified;
};

// A change list without the later repetitions of an item: among the entries
// before the first marker, and among those after it. A repeated live item
// would otherwise be recorded twice.
ChangeList PruneRepeatedEntries(const ChangeList& list);

// The update list of one change list: each entry's row position (its index in
// the row of key, else its stored position), a marker -1; for an item
// delete, an item add and a row delete the entries before the first marker
// (the copies of removed items) give their track index instead.
std::vector<int> TrackUpdateList(TimelineModel* model, int key, const ChangeList& list, int opCode);

}  // namespace korvel::timeline

#pragma once
// The edit history: one undo record and one redo record per recorded edit,
// the current index into them, the count of unsaved edits and the mirror of
// the rows as they stood after the last step. A push takes the before-state
// of the touched panels from the mirror and the after-state from the live
// rows, so both records hold exactly what a restore puts back; the mirror
// then takes the after-state. Undo and redo put the rows of a record back and
// the mirror with them. The history list window follows every step through
// the editor windows. No Qt; everything runs on the user-interface thread.
#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "korvel/shell/editor_access.h"
#include "korvel/timeline/files/timeline_block.h"
#include "korvel/timeline/items/change_list.h"
#include "korvel/timeline/project/project_limits.h"
#include "korvel/timeline/rows/history_recorder.h"

namespace korvel::timeline {

class CEditData;
class TimelineModel;

// The project settings that the setting steps record, exactly as the
// project state holds them (positions and directions as floats).
struct HistorySettings {
  std::string bgmPath;
  std::string voicePath;
  int preset = 0;
  InitialPlacement placement = kDefaultInitialPlacement;
  int startTime = 0;
  int length = 0;
  int tempo = 0;
  int beatsPerBar = 0;
  int frameRate = 0;
  // The stage step: the stage, its background colour, weather and time of day.
  int stageNo = 0;
  int backColor = 0;
  int weather = 0;
  int timeOfDay = 0;
  // Per character slot: in use, and its character and costume files.
  std::array<int, kProjectCharacters> characterInUse{};
  std::array<std::array<std::string, 2>, kProjectCharacters> characterFiles;

  bool operator==(const HistorySettings&) const = default;
};

// The steps the history keeps: each holds whole panels twice, so an
// unbounded history would grow without end over a long session; a step
// beyond the limit drops the oldest one.
inline constexpr int kMaxHistoryRecords = 1000;

// The mirror's slot of panels 0..6 and of the item box.
inline constexpr int kHistoryPanelSlots = 8;
inline constexpr int kItemBoxHistorySlot = 7;

// The rows of one panel as a record or the mirror keeps them: flags and item
// copies in list order, camera links by row and list position.
struct SnapshotPanelBlock {
  int panelIndex = 0;  // 0..6, or the item box's index
  std::vector<BlockRow> rows;
};

struct EditSnapshot {
  int code = 0;
  std::string operation;  // the operation word (UTF-8)
  std::string content;    // the content caption
  std::vector<int> keys;
  // Per key: the list positions of the change list's entries (-1 a marker);
  // a row delete's list leads with the row index.
  std::vector<std::vector<int>> positions;
  std::vector<SnapshotPanelBlock> panels;  // the touched panels, in panel order
  HistorySettings settings;                // for the setting codes
};

struct HistoryMirror {
  std::array<std::vector<BlockRow>, kHistoryPanelSlots> panels;
  HistorySettings settings;
};

// The content caption of a push: the first key alone without change lists;
// else each key whose list is not empty (a single entry must be an item),
// ":" between them. A key reads as its panel word, then for the character
// panels the row word and the character number, else the row number.
std::string HistoryContentCaption(const std::vector<int>& keys, const std::vector<ChangeList>& lists);

// The caption of a stage step, from the settings before and after it: a
// new stage ("ステージ変更", the content gains "カスタムステージ" or
// "ステージ" and the stage number + 1), else a new background colour
// ("背景色変更", "色：" and its red, green and blue), else the weather and time
// of day ("天候変更" and their words).
void StageStepCaption(const HistorySettings& before, const HistorySettings& after, std::string& operation,
                      std::string& content);

class CEditHistory {
 public:
  CEditHistory() = default;
  CEditHistory(const CEditHistory&) = delete;
  CEditHistory& operator=(const CEditHistory&) = delete;

  // The panels the history records (not owned; null: pushes and restores do nothing).
  void SetModel(TimelineModel* model) { m_model = model; }
  // The project state whose settings the setting steps record (not owned).
  void SetProject(CEditData* project) { m_project = project; }
  // The history list window's calls (not owned; null: none).
  void SetHistoryList(korvel::shell::EditorWindowsAccess* windows) { m_list = windows; }
  // Called once a setting step is back in the project state, with its code
  // and first key, so that the pages and the scene show it again.
  void SetSettingRestoredHandler(std::function<void(int code, int key)> handler) {
    m_settingRestored = std::move(handler);
  }

  // Records one edit: keys (panel x 10 + row), one change list per key or
  // none, the operation code. Nothing while recording is suppressed or
  // without a model. The redo tail beyond the current index is dropped, and
  // past kMaxHistoryRecords the oldest record: the state after it becomes
  // the history list's first row.
  void PushHistory(const std::vector<int>& keys, const std::vector<ChangeList>& lists, int code);
  // The mirror becomes the current rows; the records are dropped and the
  // history list shows its first row alone.
  void ResetToCurrent();
  // The mirror becomes the current rows; records and list stay (after a
  // project was loaded into the rows).
  void SyncMirror() { MakeMirror(); }
  // Drops every record and the mirror; index and counter 0; the history list
  // is cut from row 0.
  void Clear();
  // One step back or forward: the rows of the record are put back and the
  // history list's current row follows. False, with nothing changed, when
  // there is no step that way or a restore is already running.
  bool Undo(int redraw);
  bool Redo(int redraw);

  int GetIndex() const { return m_index; }
  int GetRecordCount() const { return static_cast<int>(m_undo.size()); }
  // Steps between the rows and the last saved (or new, or opened) state: undo
  // and redo move towards or away from it, so undoing past a save counts as a
  // change too. After an edit that cut the saved state off, never 0 again
  // until the next save.
  int GetUnsavedCount() const;
  // The current state is the one in the file just written.
  void MarkSaved() { m_savedIndex = m_index; }

  const EditSnapshot& UndoRecord(int i) const { return m_undo[static_cast<std::size_t>(i)]; }
  const EditSnapshot& RedoRecord(int i) const { return m_redo[static_cast<std::size_t>(i)]; }
  // Null before the first push or reset.
  const HistoryMirror* Mirror() const { return m_mirror.has_value() ? &*m_mirror : nullptr; }

 private:
  void MakeMirror();
  void DropOldestRecord();
  void Restore(const EditSnapshot& record, bool undo);
  void SelectListRow(int row);

  HistorySettings CaptureSettings() const;
  void RestoreSettings(int code, const HistorySettings& settings);

  TimelineModel* m_model = nullptr;
  CEditData* m_project = nullptr;
  korvel::shell::EditorWindowsAccess* m_list = nullptr;
  std::function<void(int code, int key)> m_settingRestored;
  int m_index = 0;
  static constexpr int kSavedStateLost = -1;
  int m_savedIndex = 0;  // the index of the saved state, kSavedStateLost when unreachable
  bool m_restoring = false;
  std::deque<EditSnapshot> m_undo;
  std::deque<EditSnapshot> m_redo;
  std::optional<HistoryMirror> m_mirror;
};

// Puts rows back into a panel (0..6 or the item box): its row count, each
// row's flags and copies of its items; camera links find their partners by
// row and position again.
void RestorePanelRows(TimelineModel& model, int panelIndex, const std::vector<BlockRow>& rows);

}  // namespace korvel::timeline

#pragma once
// The editor windows as the main frame reaches them once the timeline window
// exists: the timeline-view section answers from the timeline window (its
// controller, tabs, panels and toolbar); the stage screen still goes to the
// preview. Before the window is made, and after it is gone, the section
// keeps its neutral answers.
#include <QPointer>
#include <functional>
#include <utility>

#include "korvel/shell/preview_editor_windows.h"
#include "korvel/timeline_ui/preview_window.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"
#include "korvel/timeline_ui/undo_manage_dialog.h"

namespace korvel::timeline_ui {

class TimelineEditorWindows : public korvel::shell::PreviewEditorWindows {
 public:
  // The timeline window (not owned; null: none).
  void SetTimelineWindow(CTimelineViewDialog* window) { m_window = window; }
  CTimelineViewDialog* TimelineWindow() const { return m_window.data(); }
  // The history list window (not owned; null: none).
  void SetHistoryWindow(CUndoManageDialog* window) { m_history = window; }
  CUndoManageDialog* HistoryWindow() const { return m_history.data(); }

  // [SECTION] timeline view
  bool TimelineViewExists() const override { return m_window != nullptr; }
  bool IsUpdateEnabled() const override;
  void SetUpdateEnabled(bool on) override;
  void SetStopRequest(int request) override;
  void RefreshCurrentPosition() override;
  void RefreshCurrentPositionKeepFocus() override;
  void UpdateTimelineGui() override;
  // The first tab (a new project).
  void SelectTab() override;
  void PostToSelectedRow(int command) override;
  // Cut and copy need exactly one row of the current panel with a selection;
  // paste needs items copied from a row of the selected row's kind.
  bool IsCopyBlocked() const override;
  bool IsPasteBlocked() const override;
  // The selected row's items into the clipboard.
  void CopySelection() override;
  // The selected items of every row of the current panel go, as one step.
  void DeleteSelection() override;
  // A panel command (select all and the like) run by the current panel.
  void SendToCurrentPanel(int command) override;
  int CurrentTab() const override;
  // The panel the current tab shows: its own index, or for the overviews
  // the owning panel of their selected row.
  int ShownPanelIndex() const override;
  bool CurrentPanelHasSelectedRow() const override;
  int CurrentPanelRowCount() const override;
  int GetCurrentPosition() const override;
  void SetCurrentPosition(int ticks) override;
  void KeepPositionVisible() override;
  int ZoomValue() const override;
  int ZoomSelection() const override;
  // Selects the zoom entry again and applies it (after a project was opened).
  void RestoreZoomSelection(int selection) override;
  void SetToolbarChecks(int stickTempo, int previewEnabled) override;
  // The window's work runs on the user-interface thread: nothing of it runs
  // while this call does, so there is nothing to wait for.
  void StopTimelineAndWait() override {}

  // [SECTION] preview window (preview_window_access.cpp)
  // The preview window (not owned; null: none).
  void SetPreviewWindow(CPreviewDialog* window) { m_preview = window; }
  CPreviewDialog* PreviewWindow() const { return m_preview.data(); }
  bool IsPreviewMuted() const override;
  void ShowProjectSound(int volume, bool muted) override;
  // The preview redraws its transport pictures and its seek bar follows the
  // current position at once (a new position; the seek bar's own timer would
  // catch up only within half a second).
  void RefreshPreviewSeekBar();
  void SetPreviewCameraBox(bool checked) override;
  // The preview's render slot (window slot 0).
  bool IsPreviewSlotActive() const override;
  void SetPreviewSlotActive(bool active) override;
  // The music player's volume and balance (0..100), a sound slot's volume (0..1).
  void SetMusicVolume(int volume, int balance) override;
  void SetSoundSlotVolume(int slot, float volume) override;

  // [SECTION] property page
  // What a new project does on the property page after the project's reset
  // (the side panel installs it once it exists; empty: nothing).
  void SetPropertyPageReset(std::function<void()> reset) { m_propertyPageReset = std::move(reset); }
  void ResetPropertyPage() override {
    if (m_propertyPageReset) m_propertyPageReset();
  }
  // Puts the three characters where the project places them (the side panel
  // installs it once it exists; empty: nothing).
  void SetCharacterPlacementReset(std::function<void()> reset) { m_characterPlacementReset = std::move(reset); }
  void ResetCharacterPositions() override {
    if (m_characterPlacementReset) m_characterPlacementReset();
  }

  // [SECTION] edit history
  void UndoTimeline(int refresh) override;
  void RedoTimeline(int refresh) override;
  int GetHistoryIndex() const override;
  int GetHistoryCount() const override;
  // The history starts again from the rows as they are now, and the runtime
  // lists and the dancers' poses follow them.
  void OnProjectReplaced(int dirty) override;
  // Every record goes and the panels' change lists are emptied; the rows stay.
  void ClearTimelines() override;
  // The toolbar's defaults and empty rows for a new project.
  void ResetToolbarAndRows() override;
  // The history's mirror takes the rows of a loaded project.
  void SnapshotAllPanels() override;
  // A row added to or the selected row deleted from the current tab's panel, as one step.
  void AddTimelineRow() override;
  void DeleteTimelineRow() override;

  // [SECTION] history window
  bool HistoryWindowExists() const override { return m_history != nullptr; }
  // The row of the current history record shows the operation and content.
  void AddHistoryEntry(const std::string& operationUtf8, const std::string& contentCp932) override;
  void SetPendingOperationName(const std::string& textUtf8) override;
  int SelectedHistoryRow() const override;
  void AddHistoryEntryAt(const std::string& operationUtf8, const std::string& contentUtf8, int index) override;
  void TruncateHistory(int start) override;
  void RemoveHistoryRow(int row) override;
  void SelectHistoryRow(int row) override;

 private:
  timeline::TimelineController* Controller() const;

  QPointer<CTimelineViewDialog> m_window;
  QPointer<CUndoManageDialog> m_history;
  QPointer<CPreviewDialog> m_preview;
  std::function<void()> m_propertyPageReset;
  std::function<void()> m_characterPlacementReset;
};

}  // namespace korvel::timeline_ui

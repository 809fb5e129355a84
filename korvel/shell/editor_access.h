#pragma once
// What the main frame's commands reach of the edit data and of the editor's
// windows (the timeline view with its toolbar and panels, the preview, the
// property page, the history window). The frame holds references to these;
// the program passes the real objects as they exist, tests pass recorders.
// Every operation has a harmless default (nothing happens, a neutral value),
// except the project file operations, which fail unless implemented.
#include <string>

namespace korvel::shell {

class EditDataAccess {
 public:
  virtual ~EditDataAccess() = default;

  // [SECTION] the project file (CP932 paths)
  virtual std::string GetProjectPath() const { return m_projectPath; }
  virtual void SetProjectPath(const std::string& pathCp932) { m_projectPath = pathCp932; }
  // 0 when the file was loaded and now is the project; non-zero when it could
  // not be read (the edit data reports why). A failed load leaves the project
  // as it was.
  virtual int OpenProjectFile(const std::string& pathCp932) {
    (void)pathCp932;
    return 1;
  }
  // True when the whole file was written (the edit data reports a failure).
  virtual bool SaveProject(const std::string& pathCp932) {
    (void)pathCp932;
    return false;
  }
  // The project file that the open backup was made from (CP932); empty for
  // a project file and for a backup that does not say.
  virtual std::string GetBackupSourcePath() const { return {}; }
  // The edit data becomes a new empty project.
  virtual void ResetProject(int flag) { (void)flag; }
  virtual void SetBgmLength(int length) { (void)length; }
  virtual void RestoreBgmPath() {}

  // [SECTION] options and project values
  // The "DataSave" option: replacing or closing the project asks about saving.
  virtual int GetSaveConfirm() const { return 1; }
  virtual int GetUnsavedChangeCount() const { return 0; }
  virtual int GetStageNo() const { return 0; }
  virtual int GetLength() const { return 36000; }
  virtual int GetFps() const { return 30; }
  virtual int GetVolume() const { return 100; }
  virtual int GetHistoryPosition() const { return 0; }
  virtual int GetStickTempo() const { return 0; }
  virtual int IsPreviewEnabled() const { return 1; }
  virtual void SetScreenProjection(int flag) { (void)flag; }

 private:
  std::string m_projectPath;
};

class EditorWindowsAccess {
 public:
  virtual ~EditorWindowsAccess() = default;

  // [SECTION] timeline view
  virtual bool TimelineViewExists() const { return false; }
  virtual bool IsUpdateEnabled() const { return false; }
  virtual void SetUpdateEnabled(bool on) { (void)on; }
  virtual void SetStopRequest(int request) { (void)request; }
  // The timeline view's frame step (device creation, one engine tick, the
  // stop request); false when the view has none and a bare tick must do.
  virtual bool RenderPreviewFrame() { return false; }
  // One preview frame outside playback, drawn even while the preview slot
  // rests (the event page's placement preview).
  virtual void RenderPreviewOnce() {}
  // Re-poses the scene at the current position, pausing a running preview.
  virtual void PoseSceneAtCurrentPosition() {}
  virtual void RefreshCurrentPosition() {}
  virtual void RefreshCurrentPositionKeepFocus() {}
  virtual void UpdateTimelineGui() {}
  virtual void OnProjectReplaced(int dirty) { (void)dirty; }
  virtual void SnapshotAllPanels() {}
  virtual void ClearTimelines() {}
  // A new project: the timeline toolbar back to its defaults and every row of
  // every panel emptied.
  virtual void ResetToolbarAndRows() {}
  virtual void SelectTab() {}
  // The runtime lists the preview plays are built anew from the rows.
  virtual void BuildPlayTracks() {}
  virtual void UndoTimeline(int refresh) { (void)refresh; }
  virtual void RedoTimeline(int refresh) { (void)refresh; }
  virtual int GetHistoryIndex() const { return 0; }
  virtual int GetHistoryCount() const { return 0; }
  virtual bool IsCopyBlocked() const { return true; }
  virtual bool IsPasteBlocked() const { return true; }
  virtual void CopySelection() {}
  virtual void DeleteSelection() {}
  virtual void AddTimelineRow() {}
  virtual void DeleteTimelineRow() {}
  virtual void SendToCurrentPanel(int command) { (void)command; }
  // Posts the command to the selected row of the current panel (nothing without one).
  virtual void PostToSelectedRow(int command) { (void)command; }
  // Tab index of the current panel (-1 none); for the all and favourites
  // tabs the index of the panel they show.
  virtual int CurrentTab() const { return -1; }
  virtual int ShownPanelIndex() const { return -1; }
  virtual bool CurrentPanelHasSelectedRow() const { return false; }
  virtual int CurrentPanelRowCount() const { return 0; }
  virtual int GetCurrentPosition() const { return 0; }
  virtual void SetCurrentPosition(int ticks) { (void)ticks; }
  virtual void KeepPositionVisible() {}
  virtual int ZoomValue() const { return 100; }
  virtual int ZoomSelection() const { return 0; }
  virtual void RestoreZoomSelection(int selection) { (void)selection; }
  virtual void SetToolbarChecks(int stickTempo, int previewEnabled) {
    (void)stickTempo;
    (void)previewEnabled;
  }
  // Stops the playback thread and waits for it while the calls it queued for
  // the windows still run, so that neither side can wait for the other.
  virtual void StopPlaybackAndWait() {}
  // Ends the timeline window's work and waits until nothing of it runs, so
  // that the tables it reads can be freed.
  virtual void StopTimelineAndWait() {}

  // [SECTION] preview window
  virtual void ClickPreviewButton(int button) { (void)button; }
  virtual bool IsPreviewMuted() const { return false; }
  // A loaded project's volume and mute reach the preview's volume control and
  // mute button, and the music and sound slots play at them.
  virtual void ShowProjectSound(int volume, bool muted) {
    (void)volume;
    (void)muted;
  }
  virtual bool IsPreviewPlaying() const { return false; }
  virtual void SetPreviewCameraBox(bool checked) { (void)checked; }
  virtual bool IsPreviewSlotActive() const { return false; }
  virtual void SetPreviewSlotActive(bool active) { (void)active; }

  // [SECTION] property page and scene
  virtual void ResetPropertyPage() {}
  virtual void ResetCharacterPositions() {}
  virtual void RunEngineTickWithoutRendering() {}
  virtual bool SetStageScreenImage(const std::string& pathCp932) {
    (void)pathCp932;
    return false;
  }
  virtual bool SetStageScreenMovie(const std::string& pathCp932) {
    (void)pathCp932;
    return false;
  }
  virtual void ClearStageScreen() {}

  // [SECTION] history window
  virtual bool HistoryWindowExists() const { return false; }
  virtual void AddHistoryEntry(const std::string& operationUtf8, const std::string& contentCp932) {
    (void)operationUtf8;
    (void)contentCp932;
  }
  virtual void SetPendingOperationName(const std::string& textUtf8) { (void)textUtf8; }
  // The selected row of the history list, -1 when none.
  virtual int SelectedHistoryRow() const { return -1; }
  // The history's own calls: the row for record index, the rows from start
  // on removed, one row removed (the oldest step dropped), the row of the
  // current record selected.
  virtual void AddHistoryEntryAt(const std::string& operationUtf8, const std::string& contentUtf8, int index) {
    (void)operationUtf8;
    (void)contentUtf8;
    (void)index;
  }
  virtual void TruncateHistory(int start) { (void)start; }
  virtual void RemoveHistoryRow(int row) { (void)row; }
  virtual void SelectHistoryRow(int row) { (void)row; }

  // [SECTION] sound
  virtual void SetMusicVolume(int volume, int balance) {
    (void)volume;
    (void)balance;
  }
  virtual void SetSoundSlotVolume(int slot, float volume) {
    (void)slot;
    (void)volume;
  }
};

}  // namespace korvel::shell

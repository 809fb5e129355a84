/*
 * Lets tests run the main frame's commands without real windows, dialogs or project files. A
 * command goes in through the frame, which asks the host for dialogs and menu states, the edit
 * data for project values and the editor windows for playback and timeline actions. Each of these
 * answers from public fields that a test sets beforehand and notes what it was told. The three
 * logs are separate, so the order of calls is known within one recorder but not between them.
 */
#pragma once
// A main frame over recorders: a frame window that scripts its dialogs and
// records what it was asked, an edit data whose files load and save as a test
// says, and editor windows that log the relays they receive.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "korvel/shell/editor_access.h"
#include "korvel/shell/frame_host.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/shell/main_frame.h"
#include "tests/korvel/shell/fake_shell_windows.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::shell::testing {

// Plays the frame window. Check marks are real state that the frame reads back, so a toggle
// command run twice returns to where it began.
class FakeFrameHost : public FrameHost {
 public:
  void SetWindowText(std::string_view utf8) override { title = std::string(utf8); }
  void InvalidateFrame() override {}
  // Closing at once and posting a close set different flags, so a test can tell that the exit
  // command only posts.
  void CloseFrame() override { closed = true; }
  void PostClose() override { closePosted = true; }
  std::optional<OpenProjectChoice> ShowOpenProjectDialog() override;
  std::optional<std::string> ShowSaveProjectDialog(const std::string& initialNameCp932) override;
  std::optional<ScreenFileChoice> ShowScreenProjectionDialog() override;
  int AskInsertQuestion(std::string_view textUtf8, std::string_view captionUtf8) override;
  void ShowRenderSettingsDialog() override { log.push_back("RenderSettings"); }
  void ShowTimelineSettingsDialog() override { log.push_back("TimelineSettings"); }
  void ShowAboutBox() override { log.push_back("About"); }
  bool OpenWithShell(const std::string& pathCp932) override {
    // Logged in CP932 as received, and logged even when shellOpens makes the call report failure.
    log.push_back("Shell " + pathCp932);
    return shellOpens;
  }
  bool IsMenuChecked(int command) const override { return checked.count(command) != 0; }
  void SetMenuChecked(int command, bool on) override;
  // Keeps the last state set for each command. Reading a command that was never set through
  // operator[] gives false, the same as a disabled one.
  void SetMenuEnabled(int command, bool enabled) override { menuEnabled[command] = enabled; }
  void SetToolbarButtonEnabled(int command, bool enabled) override { toolbarEnabled[command] = enabled; }
  bool IsMaximized() const override { return maximized; }
  WindowRect FrameRect() const override { return frame; }
  bool EditorWindowRect(EditorWindow window, WindowRect* rect) const override;
  void MoveEditorWindow(EditorWindow window, int x, int y) override;
  void PlaceEditorWindow(EditorWindow window, int x, int y, int width, int height) override;
  void SetEditorWindowDocked(EditorWindow window, bool on) override { docked[size_t(window)] = on; }

  // Scripted answers: nothing queued means the dialog is cancelled.
  std::deque<OpenProjectChoice> openAnswers;
  std::deque<std::string> saveAnswers;  // CP932 paths
  std::deque<ScreenFileChoice> screenAnswers;
  // Handed back unchanged by AskInsertQuestion: the tests queue 1 and 0, and an empty queue gives
  // 2.
  std::deque<int> questionAnswers;

  std::string title;  // UTF-8
  bool closed = false;
  bool closePosted = false;
  bool maximized = false;
  bool shellOpens = true;  // the desktop has a viewer for what the shell opens
  WindowRect frame{100, 50, 1388, 1006};
  // Editor windows in view coordinates (left, top, right, bottom).
  std::array<WindowRect, kEditorWindowCount> windows{
      {{0, 0, 753, 555}, {753, 0, 1257, 555}, {0, 555, 1257, 835}}};
  std::array<bool, kEditorWindowCount> docked{};
  std::set<int> checked;
  std::map<int, bool> menuEnabled;
  std::map<int, bool> toolbarEnabled;
  std::vector<std::string> saveDialogNames;  // the initial names offered
  std::vector<std::string> questions;        // UTF-8 texts of the three-way question
  std::vector<std::string> log;
};

// Plays the project. The getters return the fields as they stand, and opening or saving changes
// none of them, so a test sets values such as unsavedChanges itself.
class FakeEditData : public EditDataAccess {
 public:
  int OpenProjectFile(const std::string& pathCp932) override;
  bool SaveProject(const std::string& pathCp932) override;
  int GetSaveConfirm() const override { return saveConfirm; }
  int GetUnsavedChangeCount() const override { return unsavedChanges; }
  int GetStageNo() const override { return stage; }
  int GetLength() const override { return length; }
  int GetFps() const override { return fps; }
  int GetVolume() const override { return volume; }
  int GetHistoryPosition() const override { return historyPosition; }
  // The flag is not logged, so tests can check that a reset happened but not with which value.
  void ResetProject(int flag) override { log.push_back("ResetProject"); }
  std::string GetBackupSourcePath() const override { return backupSource; }
  void SetScreenProjection(int flag) override { screenProjection = flag; }

  int saveConfirm = 0;
  int unsavedChanges = 0;
  int stage = 0;
  // Separate from FakeEditorWindows::length, which starts with the same value; a test that moves
  // the end of the project has to change both.
  int length = 36000;
  int fps = 30;
  int volume = 80;
  // Where a history jump starts. From 5 to row 2 takes three undo steps, from 1 to row 3 two redo
  // steps.
  int historyPosition = 0;
  int screenProjection = 0;
  bool savesWork = true;
  std::string backupSource;        // what an opened backup says it was made from
  std::set<std::string> readable;  // CP932 paths that load
  std::vector<std::string> saved;  // CP932 paths written
  std::vector<std::string> log;
};

// Plays the timeline and its neighbours. Relayed actions are only logged: an undo, for example,
// leaves historyIndex as it was, so tests set the state they want to check.
class FakeEditorWindows : public EditorWindowsAccess {
 public:
  bool TimelineViewExists() const override { return viewExists; }
  bool IsUpdateEnabled() const override { return updateEnabled; }
  void SetUpdateEnabled(bool on) override { updateEnabled = on; }
  bool IsPreviewMuted() const override { return muted; }
  // The log keeps the refresh argument, which shows that a jump of several steps refreshes on the
  // last one only: Undo 0, Undo 0, Undo 1.
  void UndoTimeline(int refresh) override { log.push_back("Undo " + std::to_string(refresh)); }
  void RedoTimeline(int refresh) override { log.push_back("Redo " + std::to_string(refresh)); }
  int GetHistoryIndex() const override { return historyIndex; }
  int GetHistoryCount() const override { return historyCount; }
  int CurrentTab() const override { return tab; }
  int ShownPanelIndex() const override { return shownPanel; }
  bool CurrentPanelHasSelectedRow() const override { return selectedRow; }
  int CurrentPanelRowCount() const override { return rows; }
  int GetCurrentPosition() const override { return position; }
  void SetCurrentPosition(int ticks) override;
  void KeepPositionVisible() override { log.push_back("KeepVisible"); }
  int ZoomValue() const override { return zoom; }
  int SelectedHistoryRow() const override { return historyRow; }
  void SetMusicVolume(int volume, int balance) override;
  // The slot is used as an index without a range check, so it has to be 0 to 9.
  void SetSoundSlotVolume(int slot, float volume) override { slotVolumes[size_t(slot)] = volume; }
  void ClickPreviewButton(int button) override { log.push_back("Click " + std::to_string(button)); }
  void OnProjectReplaced(int dirty) override { log.push_back("Replaced"); }
  void StopPlaybackAndWait() override { log.push_back("StopPlayback"); }
  // Both screen loaders report success whatever the path, so the log tells which of the two the
  // frame chose.
  bool SetStageScreenImage(const std::string& p) override {
    log.push_back("Image " + p);
    return true;
  }
  bool SetStageScreenMovie(const std::string& p) override {
    log.push_back("Movie " + p);
    return true;
  }
  void ClearStageScreen() override { log.push_back("ClearScreen"); }
  void RefreshCurrentPositionKeepFocus() override { log.push_back("Frame"); }
  void PostToSelectedRow(int command) override { log.push_back("Row " + std::to_string(command)); }
  void SetPendingOperationName(const std::string& t) override { log.push_back("Pending " + t); }
  void CopySelection() override { log.push_back("Copy"); }
  void DeleteSelection() override { log.push_back("Delete"); }

  bool viewExists = true;
  bool updateEnabled = true;
  bool muted = false;
  // Index 0 with a count of 2 allows redo but not undo; index 2 allows undo but not redo.
  int historyIndex = 0;
  int historyCount = 0;
  int tab = 0;
  // Matters on the all tab, where the panel shown there decides whether rows can be added or
  // deleted.
  int shownPanel = -1;
  bool selectedRow = true;
  int rows = 1;
  int position = 0;
  int length = 36000;  // SetCurrentPosition clamps to it
  int zoom = 100;
  // -1 means that no row is selected, and a history jump then does nothing.
  int historyRow = -1;
  // -1 until SetMusicVolume is called, which keeps "never set" apart from a volume of 0.
  int musicVolume = -1;
  std::array<float, 10> slotVolumes{};
  std::vector<std::string> log;
};

// The application object, the frame and the recorders, in a temporary home.
class FrameTest : public ::testing::Test {
 protected:
  // Leaves the application initialised and the frame built, so a test body can send commands at
  // once.
  FrameTest();

  // A path in the temporary home (CP932 = ASCII here).
  std::string PathInHome(const std::string& name) const;
  void WriteFile(const std::string& pathCp932) const;

  // Members are built in this order and destroyed in reverse: the home comes before everything
  // that writes into it and goes last.
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  FakeShellWindows shellWindows;
  std::unique_ptr<CTevoraKorvelApp> app;
  FakeFrameHost host;
  FakeEditData edit;
  FakeEditorWindows windows;
  // Declared last, so the frame is destroyed before the application, host, edit data and windows
  // it was built on.
  std::unique_ptr<CMainFrame> frame;
};

}  // namespace korvel::shell::testing

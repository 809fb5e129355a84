#pragma once
// The dance editor's main frame without its widgets: the project file
// commands with the recent files and backups, the menu and accelerator command
// table with its enabling rules, the window placement it stores, docking,
// activation, the close question and the private messages of other windows.
// The Qt frame forwards its events here and implements FrameHost.
#include <array>
#include <string>
#include <vector>

#include "korvel/shell/editor_access.h"
#include "korvel/shell/frame_host.h"
#include "korvel/shell/frame_ids.h"

class CTevoraKorvelApp;

namespace korvel::shell {

struct MenuItem {
  int command = 0;
  std::string textUtf8;
  bool operator==(const MenuItem&) const = default;
};

class CMainFrame {
 public:
  // All four must outlive the frame.
  CMainFrame(FrameHost& host, CTevoraKorvelApp& app, EditDataAccess& editData, EditorWindowsAccess& windows);
  ~CMainFrame();
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // [SECTION] window (main_frame.cpp)
  // The caption "<name><ext> - Tevora -コルヴェル-" for a CP932 path, with the
  // read-only mark while ReadOnlyProject is set; null changes nothing.
  void SetProjectTitle(const char* pathCp932);
  // Writes the main window's and the editor windows' placement under keyPath,
  // then whether the editor windows are docked ("WndDocked"); while they are,
  // each editor window's stored place is where it floated before. The first
  // write that fails ends it (the values before it stay).
  void SaveWindowPlacement(const char* keyPath);
  bool IsDocked() const { return m_docked; }
  void ToggleDocking();
  // Docks the editor windows when "WndDocked" under keyPath says they were
  // docked at the last exit (a missing value is written as 0: floating).
  void RestoreDocking(const char* keyPath);
  void DefaultLayout();
  // Enables the copy, cut, paste, redo and undo buttons by their rules (the
  // idle pump calls it while the timeline view draws).
  void UpdateToolbarStates();
  // The frame became active (or not).
  void OnActivate(bool active, bool minimized);
  // The close question; true when the frame was closed (CloseFrame was called).
  bool OnClose();
  // The close without the question (a close the system asks for): the
  // placement is written and the frame closed as after a yes or no.
  void CloseWithoutQuestion();
  // The frame is being destroyed: playback ends before the windows go.
  void OnDestroy();

  // [SECTION] project files (project_commands.cpp)
  // True when the project was replaced by a new one.
  bool OnNewProject();
  void OnOpenProject();
  void OnSaveProject();
  // 1 when the project was saved.
  int SaveProjectAsDialog(const std::string& nameCp932);
  // Loads pathCp932, or asks for a file when it is null; 1 for OK.
  int OpenProjectDialog(const std::string* pathCp932);
  // 0 after a load was started, 1 when nothing was loaded.
  int OpenProjectPath(const std::string& pathCp932, int askSave);
  // The file the command line named, opened at the first idle call once the
  // engine holds the catalogue: loaded as File › Open loads a chosen file
  // (its messages, the recent list), or, when it is missing, named for a new
  // project if the user says so. True when the project now carries the path.
  bool OpenStartupProject(const std::string& pathCp932);
  void OpenRecentFile(int index);
  void OpenBackupFile(int n);
  // Opens a backup by its path: read-only, titled with the project it was made from.
  void OpenBackupPath(const std::string& pathCp932);
  // The recent and backup submenus as they are rebuilt when the File menu
  // opens. The backups are those crash recovery offers, in its order: the
  // newest that a cut-short rotation left behind first, then 00 to 09 as
  // they exist, numbered as the rotation the next backup finishes will
  // number them.
  std::vector<MenuItem> BuildRecentMenu() const;
  std::vector<MenuItem> BuildBackupMenu() const;
  // The first project file of a drop, opened as a backup is (without asking
  // to save first); other files are ignored.
  void OnDropFiles(const std::vector<std::string>& pathsCp932);

  // [SECTION] commands (frame_commands.cpp)
  // Runs a menu, accelerator or toolbar command; false for a number without a handler.
  bool OnCommand(int command);
  // The enabling rule of a command (true for the commands without a rule).
  bool IsCommandEnabled(int command) const;
  // The commands whose items the File and Options menus drop when they open.
  static const std::vector<int>& RemovedFileMenuCommands();
  static const std::vector<int>& RemovedOptionsMenuCommands();
  // The Options menu opens: refreshes a playing preview's position and grays
  // the screen projection unless the stage is number 0.
  void OnOptionsMenuOpening();
  // The insert question of the rows (mode 0..4); the answer is the message's
  // result. Modes 0 to 2 are the three-way box (1 shift, 0 shrink, 2 cancel),
  // or with plain an OK/Cancel box with the same text (1 OK, 2 Cancel).
  int OnInsertQuestion(int mode, bool plain = false);
  // The history window picked a row.
  int OnHistoryJump();

  // [SECTION] state
  int ReadOnlyProject = 0;

 private:
  bool Changed() const;
  int Ask(const char* textUtf8, unsigned flags);
  void StepPosition(bool forward);
  void TogglePreviewCamera();
  void ToggleScreenProjection();
  void OpenManual();
  void OnOtherSettings();
  void ResetToNewProject(bool refreshTimeline);
  // The question "<path>は見つかりません。新規作成しますか？"; true for Yes.
  bool AskNewForMissingFile(const std::string& pathCp932);

  FrameHost& m_host;
  CTevoraKorvelApp& m_app;
  EditDataAccess& m_editData;
  EditorWindowsAccess& m_windows;
  bool m_docked = false;
  // Each editor window's position before it was docked.
  std::array<WindowRect, kEditorWindowCount> m_undockedRects{};
};

// The frame of the process; null while none exists.
CMainFrame* GetMainFrame();

}  // namespace korvel::shell

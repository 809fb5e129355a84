// The main frame's project file commands: new, open, save, save as, the
// recent files, the automatic backups and dropped project files.
// [SECTION] new project
// [SECTION] open
// [SECTION] save
// [SECTION] recent files and backups
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/util/file_access.h"
#include "engine/util/path_names.h"
#include "korvel/shell/frame_messages.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/shell/main_frame.h"
#include "korvel/shell/project_file_names.h"
#include "korvel/shell/recent_file_list.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/shell/shell_messages.h"
#include "korvel/shell/stored_path.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"

namespace korvel::shell {

// [SECTION] new project

bool CMainFrame::OnNewProject() {
  m_windows.RefreshCurrentPosition();
  int answer = os::IDNO;
  if (Changed()) answer = Ask(kMsgSaveBeforeNew, os::MB_YESNOCANCEL | os::MB_ICONQUESTION);
  if (answer == os::IDCANCEL) return false;
  if (answer == os::IDYES && SaveProjectAsDialog("") != os::IDOK) return false;
  ResetToNewProject(answer == os::IDNO);
  return true;
}

void CMainFrame::ResetToNewProject(bool refreshTimeline) {
  m_editData.SetProjectPath("");
  ReadOnlyProject = 0;
  m_editData.SetBgmLength(0);
  m_editData.ResetProject(1);
  m_windows.ResetPropertyPage();
  m_windows.ClickPreviewButton(kPreviewButtonStop);
  // The project's reset has put the fixed camera at the plain view, and the project page
  // shows the first preset's positions.
  m_windows.ResetCharacterPositions();
  if (refreshTimeline) m_windows.UpdateTimelineGui();
  m_windows.SelectTab();
  m_windows.ClearTimelines();
  m_windows.OnProjectReplaced(0);
  m_app.ProjectDirty = 0;
  const std::string title = os::Utf8ToCp932(kNewProjectTitle);
  SetProjectTitle(title.c_str());
  m_host.InvalidateFrame();
  m_windows.SetStopRequest(1);
}

// [SECTION] open

void CMainFrame::OnOpenProject() {
  m_windows.RefreshCurrentPosition();
  const bool updateWas = m_windows.IsUpdateEnabled();
  m_windows.SetUpdateEnabled(false);
  int answer = os::IDNO;
  if ((m_editData.GetSaveConfirm() != 0 && m_editData.GetUnsavedChangeCount() > 0) || m_app.ProjectDirty != 0)
    answer = Ask(kMsgSaveBeforeOpen, os::MB_YESNOCANCEL | os::MB_ICONQUESTION);
  if (answer == os::IDYES) {
    if (SaveProjectAsDialog("") == os::IDOK) OpenProjectDialog(nullptr);
  } else if (answer == os::IDNO) {
    OpenProjectDialog(nullptr);
  }
  m_host.InvalidateFrame();
  m_windows.SetUpdateEnabled(updateWas);
}

int CMainFrame::OpenProjectDialog(const std::string* pathCp932) {
  const int zoom = m_windows.ZoomSelection();
  std::string path;
  // A file opened by its path (the recent list, a drop) is the user's own and
  // writable; the backup opener marks its slot read-only after the load.
  bool readOnly = false;
  int result = os::IDOK;
  if (!pathCp932) {
    std::optional<OpenProjectChoice> choice = m_host.ShowOpenProjectDialog();
    // A name too long for the project to keep (its backups name the file
    // they were made from, and Save writes back to it) is refused where it
    // is chosen, and the dialog asked again, as Save As does.
    while (choice && !choice->pathCp932.empty() && !CheckStoredPathLength(choice->pathCp932))
      choice = m_host.ShowOpenProjectDialog();
    if (choice) {
      path = choice->pathCp932;
      readOnly = choice->readOnly;
    } else {
      result = os::IDCANCEL;
    }
  } else if (CheckStoredPathLength(*pathCp932)) {
    path = *pathCp932;  // a recent file, a drop, the command line's file
  }

  bool loaded = false;
  if (!path.empty()) {
    m_windows.ClickPreviewButton(kPreviewButtonStop);
    // The path, the title and the read-only state change only once the file
    // has become the project: after a failed load a Save must not write the
    // current data over the file that could not be read.
    loaded = m_editData.OpenProjectFile(path) == 0;
    if (loaded) {
      m_editData.SetProjectPath(path);
      ReadOnlyProject = readOnly ? 1 : 0;
      if (RecentFileList* recent = m_app.GetRecentFileList()) recent->Add(path);
      m_windows.RestoreZoomSelection(zoom);
      m_windows.UpdateTimelineGui();
      m_windows.OnProjectReplaced(0);
      m_app.ProjectDirty = 0;
      if (m_windows.HistoryWindowExists()) m_windows.AddHistoryEntry(kHistoryOpenFile, path);
      m_windows.SnapshotAllPanels();
    }
  }

  // The refresh must not render.
  const bool slotActive = m_windows.IsPreviewSlotActive();
  m_windows.SetPreviewSlotActive(false);
  m_windows.RefreshCurrentPositionKeepFocus();
  m_windows.SetPreviewSlotActive(slotActive);

  if (!path.empty()) {
    if (loaded) SetProjectTitle(path.c_str());
    m_windows.SetStopRequest(1);
  }
  return result;
}

bool CMainFrame::AskNewForMissingFile(const std::string& pathCp932) {
  const std::string caption = GetFileNameFromPath(pathCp932);
  const std::string text = pathCp932 + os::Utf8ToCp932(kMsgFileMissingTail);
  return os::ShowMessageBox(text, caption, os::MB_YESNO | os::MB_ICONQUESTION) == os::IDYES;
}

bool CMainFrame::OpenStartupProject(const std::string& pathCp932) {
  if (pathCp932.empty()) return false;
  m_windows.RefreshCurrentPosition();
  // The project is the new one the start made, so there is nothing to save
  // first; otherwise this is File › Open with the file already chosen.
  if (!FileExists(pathCp932)) {
    if (!AskNewForMissingFile(pathCp932)) return false;
    m_editData.SetProjectPath(pathCp932);
    SetProjectTitle(pathCp932.c_str());
    return true;
  }
  const bool updateWas = m_windows.IsUpdateEnabled();
  m_windows.SetUpdateEnabled(false);
  OpenProjectDialog(&pathCp932);
  m_host.InvalidateFrame();
  m_windows.SetUpdateEnabled(updateWas);
  return m_editData.GetProjectPath() == pathCp932;
}

int CMainFrame::OpenProjectPath(const std::string& pathCp932, int askSave) {
  if (pathCp932.empty()) return 0;
  m_windows.RefreshCurrentPosition();
  int answer = os::IDNO;
  if (Changed())
    answer = Ask(askSave == 1 ? kMsgOpenLosesDataSave : kMsgOpenLosesDataContinue,
                 os::MB_YESNOCANCEL | os::MB_ICONQUESTION);
  else if (askSave == 0)
    answer = os::IDYES;

  if (!FileExists(pathCp932)) {
    // Only a project that was really replaced takes the new name: after a
    // cancelled New the current data keep their own path.
    if (AskNewForMissingFile(pathCp932) && OnNewProject()) {
      m_editData.SetProjectPath(pathCp932);
      SetProjectTitle(pathCp932.c_str());
    }
    answer = os::IDCANCEL;
  }

  bool load = false;
  if (answer == os::IDYES)
    load = askSave != 1 || SaveProjectAsDialog("") == os::IDOK;
  else if (answer == os::IDNO)
    load = askSave != 0;
  if (load) {
    OpenProjectDialog(&pathCp932);
    return 0;
  }
  m_host.InvalidateFrame();
  m_windows.SetStopRequest(1);
  return 1;
}

// [SECTION] save

void CMainFrame::OnSaveProject() {
  m_windows.RefreshCurrentPosition();
  const std::string path = m_editData.GetProjectPath();
  if (ReadOnlyProject != 0) {
    os::ShowMessageBoxUtf8(kMsgReadOnlyProject, kAppTitleUtf8, os::MB_OK | os::MB_ICONINFORMATION);
    SaveProjectAsDialog("");
  } else if (!path.empty() && FileExists(path)) {
    if (m_editData.SaveProject(path)) {
      if (RecentFileList* recent = m_app.GetRecentFileList()) recent->Add(path);
      SetProjectTitle(path.c_str());
      m_app.ProjectDirty = 0;
    }
  } else {
    SaveProjectAsDialog(path);
  }
}

int CMainFrame::SaveProjectAsDialog(const std::string& nameCp932) {
  m_windows.RefreshCurrentPosition();
  m_editData.RestoreBgmPath();
  m_app.ChangeToAppDirectory();
  int result = os::IDCANCEL;
  // A project opened from a backup offers the file the backup was made
  // from, in that file's own folder.
  const std::string source = m_editData.GetBackupSourcePath();
  const std::string initial =
      nameCp932.empty() && ReadOnlyProject != 0 && !source.empty() ? source : GetFileNameFromPath(nameCp932);
  std::optional<std::string> chosen = m_host.ShowSaveProjectDialog(initial);
  // A name too long to keep is refused at once and the dialog asked again,
  // before anything is written.
  while (chosen && !chosen->empty() && !CheckStoredPathLength(WithProjectExtension(*chosen)))
    chosen = m_host.ShowSaveProjectDialog(GetFileNameFromPath(*chosen));
  if (chosen && !chosen->empty()) {
    const std::string path = WithProjectExtension(*chosen);
    // The dialog asked about the name it returned; a different final name
    // that exists is asked about again.
    bool go = true;
    if (path != *chosen && FileExists(path))
      go = os::ShowMessageBox(path + os::Utf8ToCp932(kMsgOverwriteTail), os::Utf8ToCp932(kAppTitleUtf8),
                              os::MB_YESNO | os::MB_ICONWARNING) == os::IDYES;
    // Path, title and the changed flag follow only a save that succeeded.
    if (go && m_editData.SaveProject(path)) {
      m_editData.SetProjectPath(path);
      ReadOnlyProject = 0;  // the project is now the file just written
      if (RecentFileList* recent = m_app.GetRecentFileList()) recent->Add(path);
      SetProjectTitle(path.c_str());
      m_app.ProjectDirty = 0;
      result = os::IDOK;
    }
  }
  m_app.RestoreCurrentDirectory();
  return result;
}

// [SECTION] recent files and backups

void CMainFrame::OpenRecentFile(int index) {
  if (RecentFileList* recent = m_app.GetRecentFileList()) {
    if (index >= 0 && index < recent->GetSize()) {
      const std::string path = (*recent)[index];
      OpenProjectPath(path, 1);
    }
  }
  m_windows.BuildPlayTracks();
  m_windows.UpdateTimelineGui();
}

void CMainFrame::OpenBackupFile(int n) {
  if (n < 0 || n >= kBackupFileCount) return;
  OpenBackupPath(BackupFilePath(n));
}

void CMainFrame::OpenBackupPath(const std::string& path) {
  m_app.ChangeToAppDirectory();
  OpenProjectPath(path, 0);
  // The slot is overwritten by the next automatic backup: Save asks for a
  // name. A project the user kept (the question answered No) keeps its state.
  // The title names the project the backup was made from, when it says.
  if (m_editData.GetProjectPath() == path) {
    ReadOnlyProject = 1;
    const std::string source = m_editData.GetBackupSourcePath();
    SetProjectTitle((source.empty() ? path : source).c_str());
  }
  m_app.RestoreCurrentDirectory();
  m_windows.BuildPlayTracks();
}

std::vector<MenuItem> CMainFrame::BuildRecentMenu() const {
  std::vector<MenuItem> items;
  if (const RecentFileList* recent = m_app.GetRecentFileList()) {
    std::string previous;
    for (int i = 0; i < recent->Capacity(); ++i) {
      const std::string& path = (*recent)[i];
      const std::string shown = path.empty() ? std::string() : GetFileNameFromPath(path);
      const bool skip = shown.empty() || shown == previous || shown == kRecoveryBackupName;
      previous = shown;
      if (skip) continue;
      items.push_back({i == 0 ? kCmdRecentFirst : kCmdRecentFirst + 1 + i, os::Cp932ToUtf8(shown)});
    }
  }
  if (items.empty()) items.push_back({kCmdRecentNone, kMenuNone});
  return items;
}

namespace {

// "オートバックアップNN <time>" for a backup file; empty when it cannot be read.
std::string BackupItemText(const std::string& pathCp932, int number) {
  LocalTime local;
  if (!GetFileLocalWriteTime(pathCp932.c_str(), &local)) return {};
  char text[160];
  std::snprintf(text, sizeof(text), kBackupItemFormat, number, local.year, local.month, local.day,
                kWeekdayNames[local.dayOfWeek % 7], local.hour, local.minute, local.second);
  return text;
}

}  // namespace

std::vector<MenuItem> CMainFrame::BuildBackupMenu() const {
  std::vector<MenuItem> items;
  const std::vector<std::string> offered = RecoveryBackupPaths();
  const bool fresh = !offered.empty() && offered.front() == FreshBackupFilePath();
  // The rotation a fresh backup waits for moves every backup below the first
  // free number one place older and makes the fresh one 00.
  int firstFree = kBackupFileCount;
  for (int n = 0; n < kBackupFileCount; ++n) {
    if (!FileExists(BackupFilePath(n))) {
      firstFree = n;
      break;
    }
  }
  if (fresh) {
    if (std::string text = BackupItemText(offered.front(), 1); !text.empty())
      items.push_back({kCmdBackupFresh, std::move(text)});
  }
  for (int n = 0; n < kBackupFileCount; ++n) {
    const std::string path = BackupFilePath(n);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(os::ToFileSystemPath(path), ec)) continue;
    const int number = n + 1 + (fresh && n < firstFree ? 1 : 0);
    if (std::string text = BackupItemText(path, number); !text.empty())
      items.push_back({kCmdBackupFirst + n, std::move(text)});
  }
  if (items.empty()) items.push_back({kCmdBackupNone, kMenuNone});
  return items;
}

void CMainFrame::OnDropFiles(const std::vector<std::string>& pathsCp932) {
  for (const std::string& path : pathsCp932) {
    if (GetExtensionLower(GetFileNameFromPath(path)) == "edf") {
      OpenProjectPath(path, 0);
      return;
    }
  }
}

}  // namespace korvel::shell

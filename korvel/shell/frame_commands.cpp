// The main frame's command table: menu items, accelerators and toolbar
// buttons, their enabling rules, the menu entries the frame removes, and the
// two private messages other windows send to it.
// [SECTION] dispatch
// [SECTION] enabling rules
// [SECTION] handlers
// [SECTION] messages
#include <filesystem>
#include <string>

#include "engine/util/folders.h"
#include "engine/util/trace.h"
#include "korvel/shell/frame_messages.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/shell/main_frame.h"
#include "korvel/shell/project_file_names.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"

namespace korvel::shell {
namespace {

// Turns a command number into calls on the editor windows, the edit data, the window host or the
// app, and tells the caller whether the number was handled. OnCommand tries the number ranges of
// the backup and recent files first and then a switch, where short commands run in place and
// longer ones go to handlers. IsCommandEnabled computes its answers afresh from the windows, the
// edit data and the docking flag. OnInsertQuestion and OnHistoryJump are separate entry points
// whose int result is the answer to the message.
constexpr int kTicksPerSecond = 120;
// Lowest tab index whose rows can be added or deleted; the tabs below it are refused.
constexpr int kTabEffect = 3;
constexpr int kTabAll = 7;
constexpr int kTabFavourites = 8;
constexpr int kMaxRowsPerPanel = 10;
// From this zoom value on, StepPosition moves half as far.
constexpr int kHalvedStepZoom = 600;

}  // namespace

// [SECTION] dispatch

bool CMainFrame::OnCommand(int command) {
  // Backup commands are consecutive, so the offset from the first one is the backup number: 33186
  // opens backup 2.
  if (command >= kCmdBackupFirst && command < kCmdBackupFirst + kBackupFileCount) {
    OpenBackupFile(command - kCmdBackupFirst);
    return true;
  }
  if (command == kCmdBackupFresh) {
    OpenBackupPath(FreshBackupFilePath());
    return true;
  }
  if (command == kCmdRecentFirst) {
    OpenRecentFile(0);
    return true;
  }
  // The list has a gap after its first entry: 32940 is entry 0 and 32942 is entry 1. The number
  // 32941 belongs to no entry, so it fails this test and reaches the switch, which answers false.
  if (command > kCmdRecentFirst + 1 && command <= kCmdRecentFirst + kRecentFileCount) {
    OpenRecentFile(command - kCmdRecentFirst - 1);
    return true;
  }
  // Asked once per command. Without a timeline view the editing commands below do nothing but
  // still return true, because the number itself is known.
  const bool view = m_windows.TimelineViewExists();
  switch (command) {
    case kCmdRecentNone:
    case kCmdBackupNone:
      return true;
    case kCmdNewProject:
      OnNewProject();
      return true;
    case kCmdOpenProject:
      OnOpenProject();
      return true;
    case kCmdSaveProject:
      OnSaveProject();
      return true;
    case kCmdSaveProjectAs:
      SaveProjectAsDialog("");
      return true;
    case kCmdMovieOutput:
      m_windows.ClickPreviewButton(kPreviewButtonRender);
      return true;
    case kCmdExit:
      m_host.PostClose();
      return true;
    case kCmdUndo:
      if (view) m_windows.UndoTimeline(1);
      return true;
    case kCmdRedo:
      if (view) m_windows.RedoTimeline(1);
      return true;
    case kCmdCut:
      if (view) {
        m_windows.SetPendingOperationName(kPendingCut);
        // The copy has to come before the delete, which takes away the selection it reads.
        m_windows.CopySelection();
        m_windows.DeleteSelection();
      }
      return true;
    case kCmdCopy:
      if (view) m_windows.CopySelection();
      return true;
    case kCmdPaste:
      if (view) {
        m_windows.SetPendingOperationName(kPendingPaste);
        // Paste reaches the row under the row's own number, 32854 rather than the menu's 32901,
        // while the timeline copy, paste and favourite commands further down are passed on
        // unchanged.
        m_windows.PostToSelectedRow(kRowCmdPaste);
      }
      return true;
    case kCmdDelete:
      if (view) m_windows.DeleteSelection();
      return true;
    case kCmdSelectAll:
      if (view) m_windows.SendToCurrentPanel(kCmdSelectAll);
      return true;
    case kCmdCopyTimeline:
    case kCmdPasteTimeline:
    case kCmdAddFavourite:
    case kCmdRemoveFavourite:
      if (view) m_windows.PostToSelectedRow(command);
      return true;
    case kCmdAddTimeline:
      if (view) m_windows.AddTimelineRow();
      return true;
    case kCmdDeleteTimeline:
      if (view) m_windows.DeleteTimelineRow();
      return true;
    case kCmdRenderSettings:
      m_host.ShowRenderSettingsDialog();
      // A still preview shows the settings at once, not at the next move.
      if (!m_windows.IsPreviewPlaying()) m_windows.RefreshCurrentPositionKeepFocus();
      return true;
    case kCmdOtherSettings:
      OnOtherSettings();
      return true;
    case kCmdScreenProjection:
      ToggleScreenProjection();
      return true;
    case kCmdPreviewCamera:
      TogglePreviewCamera();
      return true;
    case kCmdDockWindows:
      ToggleDocking();
      return true;
    case kCmdDefaultLayout:
      DefaultLayout();
      return true;
    case kCmdManual:
    case kCmdHelp:
      OpenManual();
      return true;
    case kCmdAbout:
      m_host.ShowAboutBox();
      return true;
    case kCmdPlayPause:
      m_windows.ClickPreviewButton(kPreviewButtonPlay);
      return true;
    case kCmdStop:
      m_windows.ClickPreviewButton(kPreviewButtonStop);
      return true;
    case kCmdToStart:
    case kCmdToEnd:
      m_windows.ClickPreviewButton(command == kCmdToStart ? kPreviewButtonFront : kPreviewButtonEnd);
      m_windows.RefreshCurrentPosition();
      return true;
    case kCmdStepForward:
    case kCmdStepBack:
      if (view) StepPosition(command == kCmdStepForward);
      return true;
    default:
      // The context-help key and the removed entries have no handler.
      return false;
  }
}

// [SECTION] enabling rules

bool CMainFrame::IsCommandEnabled(int command) const {
  const bool view = m_windows.TimelineViewExists();
  switch (command) {
    case kCmdUndo:
      // The history index counts the steps that can be undone, and the count less the index those
      // that can be redone. With index 2 of 5, both commands are enabled.
      return view && m_windows.GetHistoryIndex() > 0;
    case kCmdRedo:
      return view && m_windows.GetHistoryCount() - m_windows.GetHistoryIndex() > 0;
    case kCmdCut:
    case kCmdCopy:
      return view && !m_windows.IsCopyBlocked();
    case kCmdPaste:
      return view && !m_windows.IsPasteBlocked();
    case kCmdAddTimeline:
    case kCmdDeleteTimeline: {
      if (!view) return false;
      const int tab = m_windows.CurrentTab();
      if (tab < kTabEffect) return false;
      // The all and favourites tabs show another panel's rows, so the panel behind them must pass
      // the same lower limit: tab 7 showing panel 2 is refused, and so is -1 for no panel.
      const bool shows = tab == kTabAll || tab == kTabFavourites;
      if (shows && m_windows.ShownPanelIndex() < kTabEffect) return false;
      const int rows = m_windows.CurrentPanelRowCount();
      // Adding needs a selected row and room for one more: with nine rows the tenth can be added,
      // with ten the command is off.
      if (command == kCmdAddTimeline) return m_windows.CurrentPanelHasSelectedRow() && rows < kMaxRowsPerPanel;
      // The last row of a panel cannot be deleted. On the all and favourites tabs no selection is
      // needed.
      return (shows || m_windows.CurrentPanelHasSelectedRow()) && rows > 1;
    }
    case kCmdScreenProjection:
      return m_editData.GetStageNo() == 0;
    case kCmdDefaultLayout:
      return !m_docked;
    default:
      return true;
  }
}

const std::vector<int>& CMainFrame::RemovedFileMenuCommands() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<int> commands{kCmdItemBoxOpen, kCmdItemBoxSave, kCmdItemBoxSaveAs};
  return commands;
}

const std::vector<int>& CMainFrame::RemovedOptionsMenuCommands() {
  static const std::vector<int> commands{kCmdItemBoxWindow, kCmdRandomCreation, kCmdPlaySpeed, kCmdHistoryWindow};
  return commands;
}

void CMainFrame::OnOptionsMenuOpening() {
  if (m_windows.IsPreviewPlaying()) m_windows.RefreshCurrentPosition();
  m_host.SetMenuEnabled(kCmdScreenProjection, IsCommandEnabled(kCmdScreenProjection));
}

// [SECTION] handlers

void CMainFrame::StepPosition(bool forward) {
  const int pos = m_windows.GetCurrentPosition();
  const int fps = m_editData.GetFps();
  // Ticks in one frame, 4 at 30 fps. The test keeps a frame rate of zero from being divided by and
  // makes the step zero instead.
  const int ticksPerFrame = fps > 0 ? kTicksPerSecond / fps : 0;
  const int zoom = m_windows.ZoomValue();
  // The step grows with the zoom value, and the integer division drops its last digit first. At 30
  // fps, zoom 100 gives 10 * 4 = 40 ticks; zoom 600 gives 60 * 4 = 240, halved to 120 below.
  int step = (zoom / 10) * ticksPerFrame;
  if (zoom >= kHalvedStepZoom) step /= 2;
  // At either end the position stays, and the timeline's view still comes
  // to the line wherever the rows were scrolled.
  const bool atEnd = forward ? pos >= m_editData.GetLength() : pos <= 0;
  // The view clamps to the end and ignores a negative position.
  if (!atEnd) m_windows.SetCurrentPosition(forward ? pos + step : pos - step);
  m_windows.KeepPositionVisible();
}

void CMainFrame::TogglePreviewCamera() {
  // The menu's check mark serves as the on/off state and picks the branch.
  if (m_host.IsMenuChecked(kCmdPreviewCamera)) {
    m_host.SetMenuChecked(kCmdPreviewCamera, false);
    m_windows.SetUpdateEnabled(false);
    m_windows.SetPreviewCameraBox(false);
  } else {
    m_host.SetMenuChecked(kCmdPreviewCamera, true);
    m_windows.SetUpdateEnabled(true);
    m_windows.SetPreviewCameraBox(true);
    // The input state starts fresh.
    m_windows.RunEngineTickWithoutRendering();
  }
  int32_t& mode = m_app.PreviewCamera.PreviewCameraMode;
  // The mode flips from its own value, not from the check mark, so the two stay in step only if
  // they start out in agreement.
  mode = mode == 0 ? 1 : 0;
}

void CMainFrame::ToggleScreenProjection() {
  if (m_host.IsMenuChecked(kCmdScreenProjection)) {
    m_host.SetMenuChecked(kCmdScreenProjection, false);
    m_editData.SetScreenProjection(0);
    m_windows.ClearStageScreen();
    // A still preview shows the change at once, not at the next move.
    m_windows.RefreshCurrentPositionKeepFocus();
    return;
  }
  const std::optional<ScreenFileChoice> choice = m_host.ShowScreenProjectionDialog();
  // A cancelled dialog returns before the check mark, the project's flag or the scene has been
  // touched.
  if (!choice) return;
  if (choice->filterIndex == 1)
    m_windows.SetStageScreenMovie(choice->pathCp932);
  else
    m_windows.SetStageScreenImage(choice->pathCp932);
  m_host.SetMenuChecked(kCmdScreenProjection, true);
  m_editData.SetScreenProjection(1);
  m_windows.RefreshCurrentPositionKeepFocus();
}

void CMainFrame::OpenManual() {
  const std::string path = GetModuleFolder() + kManualName;  // the folder ends in a separator
  EngineTrace("%s %s\n", "open", path.c_str());
  std::error_code error;
  // The error_code overload does not throw. A path that cannot be examined gives false and is
  // reported as a missing manual.
  if (!std::filesystem::is_regular_file(os::ToFileSystemPath(path), error)) {
    Ask((std::string(kMsgManualMissing) + "\n" + os::Cp932ToUtf8(path)).c_str(), os::MB_OK | os::MB_ICONWARNING);
    return;
  }
  // A desktop without a viewer for the manual says so rather than nothing.
  if (!m_host.OpenWithShell(path))
    Ask((std::string(kMsgManualNotOpened) + "\n" + os::Cp932ToUtf8(path)).c_str(), os::MB_OK | os::MB_ICONWARNING);
}

void CMainFrame::OnOtherSettings() {
  m_host.ShowTimelineSettingsDialog();
  m_windows.RefreshCurrentPositionKeepFocus();
  // The dialog returns no result, so the toolbar's check marks are set from the values the edit
  // data holds after it closes.
  m_windows.SetToolbarChecks(m_editData.GetStickTempo(), m_editData.IsPreviewEnabled());
}

// [SECTION] messages

int CMainFrame::OnInsertQuestion(int mode, bool plain) {
  // Asks the questions of modes 0 to 2. The host's dialog can also answer 0 for shrink; the plain
  // box knows only OK and Cancel, so it gives 1 or 2.
  const auto shiftQuestion = [this, plain](const char* textUtf8) {
    if (!plain) return m_host.AskInsertQuestion(textUtf8, kFrameCaptionUtf8);
    const int answer = os::ShowMessageBoxUtf8(textUtf8, kFrameCaptionUtf8, os::MB_OKCANCEL | os::MB_ICONWARNING);
    return answer == os::IDOK ? 1 : 2;
  };
  switch (mode) {
    case 0:
    case 1:
      return shiftQuestion(kMsgInsertShifts);
    case 2:
      return shiftQuestion(kMsgPastEndNotPlayed);
    case 3:
      return Ask(kMsgSpeedShifts, os::MB_OKCANCEL | os::MB_ICONWARNING) == os::IDOK ? 1 : 2;
    case 4:
      return Ask(kMsgPasteOverwrites, os::MB_OKCANCEL | os::MB_ICONQUESTION) == os::IDOK ? 1 : 2;
    default:
      // An unknown mode asks nothing and counts as cancelled.
      return 2;
  }
}

int CMainFrame::OnHistoryJump() {
  const int target = m_windows.SelectedHistoryRow();
  // Without a selected row there is no step to go to (the count would run
  // past the first row).
  if (target < 0) return 0;
  // Read once before the loops, which count on their own from here. A target equal to the current
  // position runs neither loop's body.
  const int current = m_editData.GetHistoryPosition();
  if (current < target) {
    // One redo per step, with the refresh asked for only on the last: from 2 to 5 the calls get 0,
    // 0, 1. The undo loop does the same downwards, so 5 to 3 gives 0, 1.
    for (int i = current; i < target; ++i) m_windows.RedoTimeline(i + 1 == target ? 1 : 0);
  } else {
    for (int i = current; i > target; --i) m_windows.UndoTimeline(i - 1 == target ? 1 : 0);
  }
  return 0;
}

}  // namespace korvel::shell

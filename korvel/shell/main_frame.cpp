// [SECTION] construction
// [SECTION] caption and placement
// [SECTION] docking
// [SECTION] activation and close
#include "korvel/shell/main_frame.h"

#include <cstdint>

#include "engine/graphics/render_settings.h"
#include "korvel/shell/form_view.h"
#include "korvel/shell/frame_messages.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/shell/project_title.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/registry.h"

namespace korvel::shell {
namespace {

CMainFrame* g_mainFrame = nullptr;

// Where docking puts the editor windows (view coordinates).
constexpr int kDockedPositions[kEditorWindowCount][2] = {{0, 0}, {755, 0}, {0, 557}};
// Sub-window rectangles are stored relative to the view inside the frame.
constexpr int kSubWindowOffsetX = -2;
// Added to a host rectangle to get view coordinates: a window at (100, 126) is remembered and
// stored as (98, 100).
constexpr int kSubWindowOffsetY = -26;
constexpr int kSoundSlotCount = 10;
constexpr const char* kDockedValue = "WndDocked";
constexpr int kCentreBalance = 50;

}  // namespace

CMainFrame* GetMainFrame() { return g_mainFrame; }

// [SECTION] construction

CMainFrame::CMainFrame(FrameHost& host, CTevoraKorvelApp& app, EditDataAccess& editData,
                       EditorWindowsAccess& windows)
    : m_host(host), m_app(app), m_editData(editData), m_windows(windows) {
  g_mainFrame = this;
}

// Clears the pointer only while it still names this frame, so a frame constructed later stays
// registered.
CMainFrame::~CMainFrame() {
  if (g_mainFrame == this) g_mainFrame = nullptr;
}

int CMainFrame::Ask(const char* textUtf8, unsigned flags) {
  return os::ShowMessageBoxUtf8(textUtf8, kAppTitleUtf8, flags);
}

// The save option asks about saving only when the history holds steps since the
// last save (as the Open command does): an untouched project is not offered for saving.
bool CMainFrame::Changed() const {
  // ProjectDirty counts even when the save option is off. With the option off, five unsaved steps
  // and ProjectDirty 0, the project counts as unchanged.
  return (m_editData.GetSaveConfirm() != 0 && m_editData.GetUnsavedChangeCount() > 0) || m_app.ProjectDirty != 0;
}

// [SECTION] caption and placement

void CMainFrame::SetProjectTitle(const char* pathCp932) {
  if (!pathCp932) return;
  // The read-only mark is taken from ReadOnlyProject at this moment, so the flag must be set
  // before the call; changing it later leaves the caption as it is.
  m_host.SetWindowText(MakeProjectTitle(pathCp932, ReadOnlyProject != 0));
}

void CMainFrame::SaveWindowPlacement(const char* keyPath) {
  os::RegistryBatch batch;  // one rewrite of the store for the whole placement
  const uint8_t maximized = m_host.IsMaximized() ? 1 : 0;
  if (RegSaveBool(keyPath, "MainWndMax", &maximized) != 0) return;
  const WindowRect frame = m_host.FrameRect();
  // MainWndW and MainWndH carry the right and bottom edges, unlike the SubWnd values below, whose
  // W and H are sizes.
  const struct {
    const char* name;
    int value;
  } edges[] = {{"MainWndX", frame.left}, {"MainWndY", frame.top}, {"MainWndW", frame.right}, {"MainWndH", frame.bottom}};
  for (const auto& e : edges)
    if (RegSaveDword(keyPath, e.name, &e.value) != 0) return;
  for (int i = 0; i < kEditorWindowCount; ++i) {
    WindowRect r;
    if (m_docked) {
      // Adding the offsets again here would move the stored place by (-2, -26).
      r = m_undockedRects[i];  // in view coordinates already
    } else if (m_host.EditorWindowRect(static_cast<EditorWindow>(i), &r)) {
      r = {r.left + kSubWindowOffsetX, r.top + kSubWindowOffsetY, r.right + kSubWindowOffsetX,
           r.bottom + kSubWindowOffsetY};
    } else {
      // A window without a rectangle keeps whatever values were stored for it earlier.
      continue;
    }
    // The offsets cancel out in the sizes: host edges 100, 126, 500, 426 become 98, 100, 498, 400
    // and are stored as X 98, Y 100, W 400, H 300.
    const int values[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    const char* suffixes[4] = {"X", "Y", "W", "H"};
    for (int k = 0; k < 4; ++k) {
      // The number in the name is the EditorWindow value, so reordering that enum would give
      // stored places to the wrong windows.
      const std::string name = "SubWnd" + std::to_string(i) + suffixes[k];
      if (RegSaveDword(keyPath, name.c_str(), &values[k]) != 0) return;
    }
  }
  const uint8_t docked = m_docked ? 1 : 0;
  RegSaveBool(keyPath, kDockedValue, &docked);
}

void CMainFrame::RestoreDocking(const char* keyPath) {
  uint8_t docked = 0;
  // ToggleDocking remembers the places the windows have now, so their floating positions must be
  // set before this call. The m_docked test keeps a second call from undocking them.
  if (RegLoadBool(keyPath, kDockedValue, &docked) == 0 && docked == 1 && !m_docked) ToggleDocking();
}

void CMainFrame::UpdateToolbarStates() {
  for (int command : {kCmdCopy, kCmdCut, kCmdPaste, kCmdRedo, kCmdUndo})
    m_host.SetToolbarButtonEnabled(command, IsCommandEnabled(command));
}

// [SECTION] docking

void CMainFrame::ToggleDocking() {
  if (m_docked) {
    m_docked = false;
    m_host.SetMenuChecked(kCmdDockWindows, false);
    for (int i = 0; i < kEditorWindowCount; ++i) {
      const auto window = static_cast<EditorWindow>(i);
      m_host.SetEditorWindowDocked(window, false);
      // Only the position is put back; the remembered right and bottom edges are not used here.
      m_host.MoveEditorWindow(window, m_undockedRects[i].left, m_undockedRects[i].top);
    }
    m_host.SetMenuEnabled(kCmdDefaultLayout, true);
  } else {
    m_docked = true;
    m_host.SetMenuChecked(kCmdDockWindows, true);
    for (int i = 0; i < kEditorWindowCount; ++i) {
      const auto window = static_cast<EditorWindow>(i);
      WindowRect r;
      // Remembered in view coordinates, where the windows are moved.
      if (m_host.EditorWindowRect(window, &r))
        m_undockedRects[i] = {r.left + kSubWindowOffsetX, r.top + kSubWindowOffsetY, r.right + kSubWindowOffsetX,
                              r.bottom + kSubWindowOffsetY};
      m_host.SetEditorWindowDocked(window, true);
      m_host.MoveEditorWindow(window, kDockedPositions[i][0], kDockedPositions[i][1]);
    }
    m_host.SetMenuEnabled(kCmdDefaultLayout, false);
  }
  m_host.InvalidateFrame();
}

void CMainFrame::DefaultLayout() {
  if (m_docked) return;
  for (EditorWindow window : {EditorWindow::kPreview, EditorWindow::kProperty, EditorWindow::kTimeline}) {
    const SubWindowPlacement p = DefaultSubWindowPlacement(window);
    m_host.PlaceEditorWindow(window, p.x, p.y, p.width, p.height);
  }
}

// [SECTION] activation and close

void CMainFrame::OnActivate(bool active, bool minimized) {
  if (!m_windows.TimelineViewExists() || !m_windows.IsUpdateEnabled()) return;
  // An active but minimised frame, or a muted preview, takes the silent branch.
  if (active && !minimized && !m_windows.IsPreviewMuted()) {
    const int volume = m_editData.GetVolume();
    m_windows.SetMusicVolume(volume, kCentreBalance);
    // The music takes the volume as it is, the slots as a fraction: 80 becomes 0.8.
    for (int slot = 0; slot < kSoundSlotCount; ++slot)
      m_windows.SetSoundSlotVolume(slot, static_cast<float>(volume) / 100.0f);
  } else {
    m_windows.SetMusicVolume(0, kCentreBalance);
    for (int slot = 0; slot < kSoundSlotCount; ++slot) m_windows.SetSoundSlotVolume(slot, 0.0f);
  }
}

bool CMainFrame::OnClose() {
  // Evaluated once, so the answer is judged by the question that was shown, even if saving alters
  // the state.
  const bool changed = Changed();
  const int answer = changed ? Ask(kMsgSaveBeforeClose, os::MB_YESNOCANCEL | os::MB_ICONQUESTION)
                             : Ask(kMsgExitQuestion, os::MB_YESNO | os::MB_ICONQUESTION);
  if (answer == os::IDYES) {
    // A save that was cancelled or failed keeps the frame open, so the changes are not lost.
    if (changed && SaveProjectAsDialog("") != os::IDOK) return false;
  } else if (!(answer == os::IDNO && changed)) {
    // No closes the frame only after the save question, where it means discard; after the plain
    // exit question it means stay. Cancel stays too.
    return false;
  }
  CloseWithoutQuestion();
  return true;
}

void CMainFrame::CloseWithoutQuestion() {
  // Must come before CloseFrame, because the rectangles are read from the host's live windows.
  SaveWindowPlacement(kEditorKeyPath);
  m_host.CloseFrame();
}

void CMainFrame::OnDestroy() {
  if (m_windows.TimelineViewExists()) m_windows.StopPlaybackAndWait();
}

}  // namespace korvel::shell

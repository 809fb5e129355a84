#include "launcher/menu/launcher_menu.h"

#include <string>

#include "launcher/menu/editor_table.h"
#include "launcher/resources/launcher_resources.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"

namespace launcher {

LauncherMenu::LauncherMenu(LauncherHost& host) : m_host(host), m_items(MakeMenuHotItems()) {}

void LauncherMenu::OnMouseMove(int x, int y) {
  if (m_pendingItem >= 0) return;
  HoverHitTest(m_items, x, y);
  m_host.Repaint();
}

void LauncherMenu::OnLeftButtonDown(int x, int y) {
  if (m_pendingItem >= 0) return;
  const int hit = PressHitTest(m_items, x, y);
  m_host.Repaint();
  if (hit < 0) return;
  m_pendingItem = hit;
  m_host.ArmClickTimer();
}

void LauncherMenu::OnHoverPoll(int x, int y) {
  // While a click is pending the pressed picture stays until the action is done.
  if (m_pendingItem >= 0) return;
  if (HoverHitTest(m_items, x, y) < 0) m_host.Repaint();
}

void LauncherMenu::OnClickTimer() {
  if (m_pendingItem < 0 || m_editorRunning) return;
  if (m_pendingItem == kCloseButton) {
    m_pendingItem = -1;
    m_host.CloseMenu();
    return;
  }
  LaunchEditor(StartIndexOfButton(m_pendingItem));
}

void LauncherMenu::LaunchEditor(int startIndex) {
  const std::filesystem::path program = EditorPath(startIndex);
  const bool started = !program.empty() && m_host.StartEditor(program);
  m_host.HideMenu();
  if (started) {
    m_editorRunning = true;
    return;
  }
  // Nothing was started (a missing program, say): the menu says which program
  // could not be started and comes back, ready for the next click. The box
  // comes first, while the menu is hidden: the menu returns kept above other
  // windows, and a box shown after it would open underneath, where the user
  // can neither see nor answer it while it blocks the menu.
  ReportStartFailure(program);
  FinishAction();
}

void LauncherMenu::OnEditorFailedToStart(const std::filesystem::path& program) {
  if (!m_editorRunning) return;
  m_editorRunning = false;
  ReportStartFailure(program);  // before the menu returns, as in LaunchEditor
  FinishAction();
}

void LauncherMenu::ReportStartFailure(const std::filesystem::path& program) {
  const std::string text = std::string(kMsgEditorNotStarted) + "\n" + program.string();
  os::ShowMessageBoxUtf8(text, kMenuCaption, os::MB_OK | os::MB_ICONWARNING);
}

void LauncherMenu::OnEditorEnded() {
  if (!m_editorRunning) return;
  m_editorRunning = false;
  FinishAction();
}

void LauncherMenu::FinishAction() {
  if (m_pendingItem >= 0) {
    HotItem& item = m_items[m_pendingItem];
    item.currentBitmap = item.normalBitmap;
  }
  m_pendingItem = -1;
  m_host.ShowMenuOnTop();
  m_host.Repaint();
}

}  // namespace launcher

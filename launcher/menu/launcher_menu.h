#pragma once
// What the picture menu does with the mouse, its two timers and a started
// editor, apart from any window: the window passes its events in and carries
// out what the menu asks of it through LauncherHost.
//
// A click on a button shows the pressed picture and arms the click timer; until
// the action has run (and, for an editor, until the editor has ended) the button
// stays pending and further clicks and moves are ignored. An editor button
// starts its program from the launcher's folder and hides the menu; when the
// program ends, or could not be started at all, the menu comes back on top with
// the focus and the button shows its normal picture again; a program that could
// not be started is named in a message box. The close button
// closes the menu.
#include <filesystem>

#include "launcher/menu/hot_items.h"

namespace launcher {

class LauncherHost {
 public:
  virtual ~LauncherHost() = default;

  // The menu's pictures changed; draw them again.
  virtual void Repaint() = 0;
  // Calls LauncherMenu::OnClickTimer once, kClickDelayMs from now.
  virtual void ArmClickTimer() = 0;
  // Starts the program (an absolute path, no arguments, no shell) and calls
  // LauncherMenu::OnEditorEnded when it ends, or OnEditorFailedToStart when it
  // turns out later that it could not start. False when it could not be started at all.
  virtual bool StartEditor(const std::filesystem::path& program) = 0;
  virtual void HideMenu() = 0;
  // Shows the menu again (restored if it was minimised), kept above other
  // windows, raised and with the focus.
  virtual void ShowMenuOnTop() = 0;
  // Closes the menu and ends the launcher.
  virtual void CloseMenu() = 0;
};

class LauncherMenu {
 public:
  explicit LauncherMenu(LauncherHost& host);

  // Mouse events in client pixels.
  void OnMouseMove(int x, int y);
  void OnLeftButtonDown(int x, int y);
  // The hover check of the poll timer, with the cursor's position in client
  // pixels (outside the window when the mouse has left it).
  void OnHoverPoll(int x, int y);
  // The click timer fired: carries out the pending button's action.
  void OnClickTimer();
  // The started editor has ended.
  void OnEditorEnded();
  // The editor turned out not to start after all (reported after StartEditor).
  void OnEditorFailedToStart(const std::filesystem::path& program);

  const HotItems& Items() const { return m_items; }
  // The clicked button whose action has not finished yet, -1 when none.
  int PendingItem() const { return m_pendingItem; }
  bool EditorRunning() const { return m_editorRunning; }

  // Starts the editor with that start index and waits for it hidden.
  void LaunchEditor(int startIndex);

 private:
  void FinishAction();
  void ReportStartFailure(const std::filesystem::path& program);

  LauncherHost& m_host;
  HotItems m_items;
  int m_pendingItem = -1;
  bool m_editorRunning = false;
};

}  // namespace launcher

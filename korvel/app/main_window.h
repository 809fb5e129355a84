#pragma once
// Korvel's main frame window: the menu bar, the accelerators, the toolbar, the
// status bar and the form view with the editor windows. Its events go to the
// frame logic (korvel::shell::CMainFrame), which asks back through FrameHost.
#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "korvel/shell/editor_access.h"
#include "korvel/shell/frame_host.h"
#include "korvel/shell/main_frame.h"
#include "korvel/shell/window_placement.h"

class QAction;
class QMenu;
class QToolBar;
class CTevoraKorvelApp;

namespace korvel::app {

class CTevoraKorvelView;

class KorvelMainWindow : public QMainWindow, public korvel::shell::FrameHost {
  Q_OBJECT

 public:
  KorvelMainWindow(CTevoraKorvelApp& app, korvel::shell::EditDataAccess& editData,
                   korvel::shell::EditorWindowsAccess& windows, QWidget* parent = nullptr);
  ~KorvelMainWindow() override;

  korvel::shell::CMainFrame& Frame() { return *m_frame; }
  // Closes the window as its close does, minus the question nobody can
  // answer when the system asks the program to end.
  void CloseWithoutQuestion();
  CTevoraKorvelView* View() const { return m_view; }
  // The action of a menu command (null for none or a removed entry).
  QAction* MenuAction(int command) const;
  QAction* ToolbarAction(int command) const;
  QMenu* Popup(int index) const;
  QToolBar* ToolBar() const { return m_toolbar; }
  // Called when the window comes back from being minimised.
  void SetRestoredHandler(std::function<void()> handler) { m_onRestored = std::move(handler); }
  // Shows the timeline settings dialog modally (the program gives it the
  // project state); without one the command shows nothing.
  void SetTimelineSettingsHandler(std::function<void()> show) { m_showTimelineSettings = std::move(show); }

  // The caption for a CP932 project path; a null path changes nothing.
  void SetProjectTitle(const char* pathCp932) { m_frame->SetProjectTitle(pathCp932); }
  // The frame rectangle (title bar and borders included) as edges.
  korvel::shell::WindowRect FrameRect() const override;
  // Moves and sizes the window so that its frame covers rect.
  void MoveFrameTo(const korvel::shell::WindowRect& rect);

  // [SECTION] FrameHost
  void SetWindowText(std::string_view utf8) override;
  void InvalidateFrame() override;
  void CloseFrame() override;
  void PostClose() override;
  std::optional<korvel::shell::OpenProjectChoice> ShowOpenProjectDialog() override;
  std::optional<std::string> ShowSaveProjectDialog(const std::string& initialNameCp932) override;
  std::optional<korvel::shell::ScreenFileChoice> ShowScreenProjectionDialog() override;
  int AskInsertQuestion(std::string_view textUtf8, std::string_view captionUtf8) override;
  void ShowRenderSettingsDialog() override;
  void ShowTimelineSettingsDialog() override;
  void ShowAboutBox() override;
  bool OpenWithShell(const std::string& pathCp932) override;
  bool IsMenuChecked(int command) const override;
  void SetMenuChecked(int command, bool checked) override;
  void SetMenuEnabled(int command, bool enabled) override;
  void SetToolbarButtonEnabled(int command, bool enabled) override;
  bool IsMaximized() const override { return isMaximized(); }
  bool EditorWindowRect(korvel::shell::EditorWindow window, korvel::shell::WindowRect* rect) const override;
  void MoveEditorWindow(korvel::shell::EditorWindow window, int x, int y) override;
  void PlaceEditorWindow(korvel::shell::EditorWindow window, int x, int y, int width, int height) override;
  void SetEditorWindowDocked(korvel::shell::EditorWindow window, bool docked) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  // The window messages posted to the main frame.
  bool event(QEvent* event) override;
  // Keeps the main menu's keys ahead of the controls of the main window (see
  // BuildAccelerators).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildAccelerators();
  void BuildToolbar();
  void BuildStatusBar();
  void OnFileMenuOpening();
  void OnOptionsMenuOpening();
  void OnEditMenuOpening();
  void FillSubmenu(QMenu* menu, const std::vector<korvel::shell::MenuItem>& items);
  void RemoveEntries(QMenu* menu, const std::vector<int>& commands);
  QAction* MakeCommandAction(int command, const QString& text, QObject* owner);
  // The engine asked the program to end: the window closes without the
  // question and the event loop ends with the code.
  void EndOnQuitRequest(int exitCode);

  korvel::shell::EditorWindowsAccess& m_windows;
  std::unique_ptr<korvel::shell::CMainFrame> m_frame;
  // The accelerators no control of the window takes from the menu.
  std::vector<QKeyCombination> m_keysAheadOfControls;
  CTevoraKorvelView* m_view = nullptr;
  QToolBar* m_toolbar = nullptr;
  QMenu* m_recentMenu = nullptr;
  QMenu* m_backupMenu = nullptr;
  std::vector<QMenu*> m_popups;
  std::map<int, QAction*> m_menuActions;
  std::map<int, QAction*> m_toolbarActions;
  bool m_closeAccepted = false;
  std::function<void()> m_onRestored;
  std::function<void()> m_showTimelineSettings;
};

}  // namespace korvel::app

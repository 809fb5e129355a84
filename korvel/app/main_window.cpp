// [SECTION] construction
// [SECTION] menus, accelerators, toolbar and status bar
// [SECTION] FrameHost
// [SECTION] events
#include "korvel/app/main_window.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "engine/graphics/render_hooks.h"
#include "engine/util/quit_request.h"
#include "korvel/app/about_dialog.h"
#include "korvel/app/app_layout.h"
#include "korvel/app/editor_window_frame.h"
#include "korvel/app/korvel_view.h"
#include "korvel/app/project_file_dialogs.h"
#include "korvel/app/question_box_dialog.h"
#include "korvel/app/render_settings_dialog.h"
#include "korvel/app/toolbar_pictures.h"
#include "korvel/resources/menus.h"
#include "korvel/shell/form_view.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/cp932.h"
#include "platform/ui/message_event.h"
#include "platform/ui/programs.h"

namespace korvel::app {

using korvel::shell::EditorWindow;

namespace {

// The view's origin in the frame's client coordinates, as the stored
// placement of the editor windows counts it.
constexpr int kViewOriginX = 2;
// Only EditorWindowRect adds this origin; MoveEditorWindow and PlaceEditorWindow hand their x and
// y to the view as they come.
constexpr int kViewOriginY = 26;

// Passes the length along, because a string_view need not end in a null character.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// One button's picture sources and tip. The pictures are tried in order: the desktop theme's icon,
// the style's standard pixmap, then ToolbarPicture. SP_CustomBase in the fallback column means
// that the style has no pixmap to try.
struct ToolbarButton {
  int command;
  const char* theme;
  QStyle::StandardPixmap fallback;
  const char* tipUtf8;
};
// Looked up by command in BuildToolbar. The order of the buttons and the separators come from
// kMainToolbar, so moving a row here changes nothing on screen, while a toolbar command without a
// row here gets no button.
constexpr ToolbarButton kToolbarButtons[] = {
    {korvel::shell::kCmdNewProject, "document-new", QStyle::SP_FileIcon, "新規プロジェクト"},
    {korvel::shell::kCmdSaveProject, "document-save", QStyle::SP_DialogSaveButton, "上書き保存"},
    {korvel::shell::kCmdCut, "edit-cut", QStyle::SP_CustomBase, "切り取り"},
    {korvel::shell::kCmdCopy, "edit-copy", QStyle::SP_CustomBase, "コピー"},
    {korvel::shell::kCmdPaste, "edit-paste", QStyle::SP_CustomBase, "貼り付け"},
    {korvel::shell::kCmdUndo, "edit-undo", QStyle::SP_ArrowBack, "一段階戻る"},
    {korvel::shell::kCmdRedo, "edit-redo", QStyle::SP_ArrowForward, "一段階進む"},
};

// Menu commands that carry a check mark. BuildMenus makes them checkable and gives them a click
// handler of their own, so a new command with a mark has to be listed here as well as in the menu
// table.
constexpr int kCheckableCommands[] = {korvel::shell::kCmdDockWindows, korvel::shell::kCmdPreviewCamera,
                                      korvel::shell::kCmdScreenProjection};

}  // namespace

// [SECTION] construction

KorvelMainWindow::KorvelMainWindow(CTevoraKorvelApp& app, korvel::shell::EditDataAccess& editData,
                                   korvel::shell::EditorWindowsAccess& windows, QWidget* parent)
    : QMainWindow(parent), m_windows(windows), m_frame(std::make_unique<korvel::shell::CMainFrame>(*this, app, editData, windows)) {
  setObjectName(QStringLiteral("KorvelMainWindow"));
  setWindowTitle(QString::fromUtf8(korvel::shell::kMainWindowTextUtf8));
  resize(kMainFrameWidth, kMainFrameHeight);
  m_view = new CTevoraKorvelView(this);
  m_view->SetDropHandler([this](const std::vector<std::string>& paths) { m_frame->OnDropFiles(paths); });
  setCentralWidget(m_view);
  // The order matters from here on: BuildMenus asks m_frame for the recent and backup lists, so
  // m_frame has to exist already, and UpdateToolbarStates comes after BuildToolbar because
  // SetToolbarButtonEnabled ignores a command that has no button yet.
  BuildMenus();
  BuildAccelerators();
  BuildToolbar();
  BuildStatusBar();
  m_frame->UpdateToolbarStates();
  // The engine ends the program when it cannot go on (a lost device whose
  // buffers cannot be made again, after its message). The request comes from
  // inside an engine call, so the window closes once that call is over, as a
  // posted quit message ends the message loop.
  SetQuitHandler([this](int exitCode) {
    // With this window as the context object, Qt drops a request that is still queued when the
    // window is destroyed.
    QMetaObject::invokeMethod(this, [this, exitCode] { EndOnQuitRequest(exitCode); }, Qt::QueuedConnection);
  });
}

KorvelMainWindow::~KorvelMainWindow() {
  // The handler holds a pointer to this window, so it is taken away before anything else goes. The
  // view's resources are released in the destructor's body, while the members and the child
  // widgets still exist.
  SetQuitHandler(nullptr);
  korvel::shell::ReleaseViewResources(m_windows);
}

// Null for a command that has no menu entry or whose entry RemoveEntries has taken out. The
// callers test for it, so setting the state of a removed entry does nothing.
QAction* KorvelMainWindow::MenuAction(int command) const {
  const auto it = m_menuActions.find(command);
  return it == m_menuActions.end() ? nullptr : it->second;
}

QAction* KorvelMainWindow::ToolbarAction(int command) const {
  const auto it = m_toolbarActions.find(command);
  return it == m_toolbarActions.end() ? nullptr : it->second;
}

QMenu* KorvelMainWindow::Popup(int index) const {
  return index >= 0 && index < int(m_popups.size()) ? m_popups[size_t(index)] : nullptr;
}

// [SECTION] menus, accelerators, toolbar and status bar

QAction* KorvelMainWindow::MakeCommandAction(int command, const QString& text, QObject* owner) {
  // Every action made here ends in the frame's OnCommand with its number, whether it sits in a
  // menu, on the toolbar or behind a key. The owner deletes the action, which FillSubmenu relies
  // on.
  auto* action = new QAction(text, owner);
  action->setData(command);
  connect(action, &QAction::triggered, this, [this, command] { m_frame->OnCommand(command); });
  return action;
}

void KorvelMainWindow::BuildMenus() {
  for (const korvel::res::MenuPopup& popup : korvel::res::kMainMenu) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(popup.titleUtf8));
    // Kept in table order. The connections below and the opening handlers address the popups by
    // position: 0 is the file menu, 1 the edit menu and 2 the options menu, so reordering the
    // table means changing those indices.
    m_popups.push_back(menu);
    for (int i = 0; i < popup.count; ++i) {
      const korvel::res::MenuEntry& entry = popup.entries[i];
      // Command 0 in the table stands for a separator; the two submenu values make an empty
      // submenu that FillSubmenu fills later.
      if (entry.command == 0) {
        menu->addSeparator();
      } else if (entry.command == korvel::res::kSubmenuRecent) {
        m_recentMenu = menu->addMenu(QString::fromUtf8(entry.textUtf8));
      } else if (entry.command == korvel::res::kSubmenuBackup) {
        m_backupMenu = menu->addMenu(QString::fromUtf8(entry.textUtf8));
      } else {
        // The text carries its key after a tab; the keys themselves are the
        // accelerator table's.
        QAction* action = MakeCommandAction(entry.command, QString::fromUtf8(entry.textUtf8), menu);
        menu->addAction(action);
        m_menuActions[entry.command] = action;
      }
    }
  }
  for (int command : kCheckableCommands)
    if (QAction* action = MenuAction(command)) action->setCheckable(true);
  // Checking is the frame's: a click runs the command, which sets the mark.
  for (int command : kCheckableCommands) {
    if (QAction* action = MenuAction(command)) {
      // Removes the plain connection from MakeCommandAction; with both in place a click would run
      // the command twice.
      disconnect(action, &QAction::triggered, this, nullptr);
      connect(action, &QAction::triggered, this, [this, action, command] {
        // Qt flips the mark of a checkable action before it emits triggered, so this flips it
        // back. With the mark off, a click turns it on, this line turns it off again, and
        // OnCommand finds the state from before the click. setChecked does not emit triggered, so
        // the handler does not call itself.
        action->setChecked(!action->isChecked());
        m_frame->OnCommand(command);
      });
    }
  }
  connect(m_popups[0], &QMenu::aboutToShow, this, &KorvelMainWindow::OnFileMenuOpening);
  connect(m_popups[1], &QMenu::aboutToShow, this, &KorvelMainWindow::OnEditMenuOpening);
  connect(m_popups[2], &QMenu::aboutToShow, this, &KorvelMainWindow::OnOptionsMenuOpening);
  // Filled at once, so that the submenus are never empty.
  FillSubmenu(m_recentMenu, m_frame->BuildRecentMenu());
  FillSubmenu(m_backupMenu, m_frame->BuildBackupMenu());
}

void KorvelMainWindow::BuildAccelerators() {
  // Window-wide: the keys reach the frame whichever editor window has the
  // focus. The frame's table comes before the controls: a control that would
  // take one of its keys for itself (a text field its Ctrl+Z, a list or a
  // button a function key) leaves it to the menu. Only the keys a text field
  // edits its text with stay with the control that takes them: the
  // character "!", the arrows, Home, End, Delete and Ctrl+A, C, V, X.
  static const QKeySequence kEditingKeys[] = {
      QKeySequence(Qt::Key_Exclam), QKeySequence(Qt::Key_Left),   QKeySequence(Qt::Key_Right),
      QKeySequence(Qt::Key_Home),   QKeySequence(Qt::Key_End),    QKeySequence(Qt::Key_Delete),
      QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_V),
      QKeySequence(Qt::CTRL | Qt::Key_X)};
  // Each key gets an action without text, separate from the menu's action for the same command.
  // Greying the menu entry therefore does not switch off the key, and OnCommand still receives the
  // command.
  const auto bind = [this](int command, const QKeySequence& keys, const QString& name) {
    QAction* action = MakeCommandAction(command, QString(), this);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setObjectName(QStringLiteral("accel ") + name);
    // A shortcut works only once its action belongs to a widget, here the window itself.
    addAction(action);
    if (std::find(std::begin(kEditingKeys), std::end(kEditingKeys), keys) == std::end(kEditingKeys))
      m_keysAheadOfControls.push_back(keys[0]);
  };
  for (const korvel::res::Accelerator& accel : korvel::res::kMainAccelerators)
    bind(accel.command, QKeySequence::fromString(QString::fromLatin1(accel.keys)), QString::fromLatin1(accel.keys));
  // The desktop's second redo key beside the table's Ctrl+Shift+Z, which the
  // table gives no other command.
  bind(korvel::shell::kCmdRedo, QKeySequence(Qt::CTRL | Qt::Key_Y), QStringLiteral("Ctrl+Y"));
  // Installed on the application, because the question about a key goes to the control with the
  // focus and has to be caught before that control sees it. The filter is called for the events of
  // all widgets, so it checks the event type first.
  qApp->installEventFilter(this);
}

bool KorvelMainWindow::eventFilter(QObject* watched, QEvent* event) {
  // A control asks first whether it takes a key itself; for the keys ahead of
  // the controls the answer is no, and the key goes to the menu's action.
  if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    // Only widgets of this window get here. A dialog is a window of its own, so its text fields
    // keep keys such as Ctrl+Z for themselves.
    const QKeyCombination key = static_cast<QKeyEvent*>(event)->keyCombination();
    if (std::find(m_keysAheadOfControls.begin(), m_keysAheadOfControls.end(), key) != m_keysAheadOfControls.end()) {
      // Both steps are needed: returning true keeps the event from the control, and leaving it
      // ignored tells Qt that nobody claimed the key, so the shortcut is matched next. An accepted
      // event would reach the control as an ordinary key press instead.
      event->ignore();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void KorvelMainWindow::BuildToolbar() {
  m_toolbar = addToolBar(QStringLiteral("toolbar"));
  m_toolbar->setObjectName(QStringLiteral("MainToolBar"));
  m_toolbar->setIconSize(QSize(16, 15));
  m_toolbar->setMovable(true);
  for (int command : korvel::res::kMainToolbar) {
    if (command == 0) {
      m_toolbar->addSeparator();
      continue;
    }
    for (const ToolbarButton& button : kToolbarButtons) {
      if (button.command != command) continue;
      // For example, without a theme icon the save button takes the style's save pixmap, while
      // cut, whose fallback is SP_CustomBase, goes straight on to ToolbarPicture.
      QIcon icon = QIcon::fromTheme(QString::fromLatin1(button.theme));
      if (icon.isNull() && button.fallback != QStyle::SP_CustomBase) icon = style()->standardIcon(button.fallback);
      if (icon.isNull()) icon = ToolbarPicture(command);
      QAction* action = MakeCommandAction(command, QString::fromUtf8(button.tipUtf8), m_toolbar);
      action->setIcon(icon);
      action->setToolTip(QString::fromUtf8(button.tipUtf8));
      m_toolbar->addAction(action);
      m_toolbarActions[command] = action;
    }
  }
}

void KorvelMainWindow::BuildStatusBar() {
  // The indicators only: caps lock, num lock, scroll lock.
  for (const char* name : {"CAP", "NUM", "SCRL"}) {
    auto* label = new QLabel(QString::fromLatin1(name), this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setEnabled(false);
    // Permanent widgets sit at the right end and are not covered by temporary status messages.
    statusBar()->addPermanentWidget(label);
  }
}

// Runs at each opening of the menu. From the second time on the commands are no longer in
// m_menuActions and are skipped.
void KorvelMainWindow::RemoveEntries(QMenu* menu, const std::vector<int>& commands) {
  for (int command : commands) {
    const auto it = m_menuActions.find(command);
    if (it == m_menuActions.end()) continue;
    menu->removeAction(it->second);
    it->second->deleteLater();
    // Erased together with the action, so that MenuAction returns null afterwards and not a
    // pointer to a deleted action.
    m_menuActions.erase(it);
  }
}

void KorvelMainWindow::FillSubmenu(QMenu* menu, const std::vector<korvel::shell::MenuItem>& items) {
  // clear also deletes the actions the menu owns. The new ones below are made with the menu as
  // owner, so repeated filling does not pile them up. They are not entered in m_menuActions, so
  // MenuAction does not find them.
  menu->clear();
  for (const korvel::shell::MenuItem& item : items)
    menu->addAction(MakeCommandAction(item.command, QString::fromStdString(item.textUtf8), menu));
}

void KorvelMainWindow::OnFileMenuOpening() {
  RemoveEntries(m_popups[0], korvel::shell::CMainFrame::RemovedFileMenuCommands());
  // Built anew at each opening, so the submenus show the lists as they are now.
  FillSubmenu(m_recentMenu, m_frame->BuildRecentMenu());
  FillSubmenu(m_backupMenu, m_frame->BuildBackupMenu());
}

// These entries get their enabled state just before the menu shows; between openings it may be out
// of date. The toolbar buttons are separate actions with a state of their own.
void KorvelMainWindow::OnEditMenuOpening() {
  for (int command : {korvel::shell::kCmdUndo, korvel::shell::kCmdRedo, korvel::shell::kCmdCut,
                      korvel::shell::kCmdCopy, korvel::shell::kCmdPaste, korvel::shell::kCmdAddTimeline,
                      korvel::shell::kCmdDeleteTimeline})
    SetMenuEnabled(command, m_frame->IsCommandEnabled(command));
}

void KorvelMainWindow::OnOptionsMenuOpening() {
  RemoveEntries(m_popups[2], korvel::shell::CMainFrame::RemovedOptionsMenuCommands());
  m_frame->OnOptionsMenuOpening();
  SetMenuEnabled(korvel::shell::kCmdDefaultLayout, m_frame->IsCommandEnabled(korvel::shell::kCmdDefaultLayout));
}

// [SECTION] FrameHost

korvel::shell::WindowRect KorvelMainWindow::FrameRect() const {
  // Right and bottom lie one past the last pixel, unlike QRect::right(): a frame at left 100 with
  // width 800 gives right 900, where QRect::right() is 899. MoveFrameTo expects the same form.
  const QRect r = frameGeometry();
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void KorvelMainWindow::MoveFrameTo(const korvel::shell::WindowRect& rect) {
  // The window system adds the frame around the client area: take its margins
  // off the requested edges.
  const QRect frame = frameGeometry();
  // With margins of 8 left, right and below and 31 above, the request {0, 0, 816, 639} puts the
  // client area at (8, 31) with 800 x 600. Before the window system has added its frame the two
  // rectangles are equal and the margins are 0.
  const QRect client = geometry();
  const int leftMargin = client.left() - frame.left();
  const int topMargin = client.top() - frame.top();
  const int rightMargin = frame.right() - client.right();
  const int bottomMargin = frame.bottom() - client.bottom();
  setGeometry(rect.left + leftMargin, rect.top + topMargin, rect.right - rect.left - leftMargin - rightMargin,
              rect.bottom - rect.top - topMargin - bottomMargin);
}

void KorvelMainWindow::SetWindowText(std::string_view utf8) { setWindowTitle(FromUtf8(utf8)); }

void KorvelMainWindow::InvalidateFrame() { update(); }

// Does not close the window itself: it runs the frame's OnDestroy and sets the flag by which
// closeEvent lets the close through.
void KorvelMainWindow::CloseFrame() {
  m_frame->OnDestroy();
  m_closeAccepted = true;
}

void KorvelMainWindow::CloseWithoutQuestion() {
  // Skipped once a close has been accepted, so that the frame's shutdown is not started again.
  // With the flag set, close() passes closeEvent without a call to OnClose.
  if (!m_closeAccepted) m_frame->CloseWithoutQuestion();
  close();
}

void KorvelMainWindow::EndOnQuitRequest(int exitCode) {
  CloseWithoutQuestion();
  // Makes the event loop return this code, which closing the window alone would not pass on.
  QCoreApplication::exit(exitCode);
}

void KorvelMainWindow::PostClose() {
  // Queued, so the caller finishes first; the close then takes the ordinary way through closeEvent
  // and OnClose.
  QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

std::optional<korvel::shell::OpenProjectChoice> KorvelMainWindow::ShowOpenProjectDialog() {
  return RunOpenProjectDialog(this);
}

std::optional<std::string> KorvelMainWindow::ShowSaveProjectDialog(const std::string& initialNameCp932) {
  return RunSaveProjectDialog(initialNameCp932, this);
}

std::optional<korvel::shell::ScreenFileChoice> KorvelMainWindow::ShowScreenProjectionDialog() {
  return RunScreenProjectionDialog(this);
}

int KorvelMainWindow::AskInsertQuestion(std::string_view textUtf8, std::string_view captionUtf8) {
  // The qualified name is needed: inside the class the plain name finds this member, not the
  // function that shows the dialog.
  return korvel::app::AskInsertQuestion(FromUtf8(textUtf8), FromUtf8(captionUtf8), this);
}

void KorvelMainWindow::ShowRenderSettingsDialog() {
  // Declared before the dialog so that it is destroyed after it.
  korvel::shell::RenderBufferRebuild rebuild;
  CSetingDialog dialog([](int samples) { return HookIsMultiSampleSupported(samples) != 0; }, rebuild, this);
  dialog.exec();
}

void KorvelMainWindow::ShowTimelineSettingsDialog() {
  // Does nothing until a handler has been set.
  if (m_showTimelineSettings) m_showTimelineSettings();
}

void KorvelMainWindow::ShowAboutBox() {
  CAboutDlg about(this);
  about.exec();
}

bool KorvelMainWindow::OpenWithShell(const std::string& pathCp932) {
  return ui::ShellOpen(pathCp932.c_str()) == 1;
}

bool KorvelMainWindow::IsMenuChecked(int command) const {
  const QAction* action = MenuAction(command);
  return action && action->isChecked();
}

void KorvelMainWindow::SetMenuChecked(int command, bool checked) {
  // setChecked does not emit triggered, so setting a mark from the frame does not run the command
  // again.
  if (QAction* action = MenuAction(command)) action->setChecked(checked);
}

void KorvelMainWindow::SetMenuEnabled(int command, bool enabled) {
  if (QAction* action = MenuAction(command)) action->setEnabled(enabled);
}

void KorvelMainWindow::SetToolbarButtonEnabled(int command, bool enabled) {
  if (QAction* action = ToolbarAction(command)) {
    action->setEnabled(enabled);
    action->setChecked(false);
  }
}

// Returns false and leaves rect as it was while the window does not exist. A placement at (10, 20)
// of 300 x 200 comes out as {12, 46, 312, 246}: the view's origin is added to all four edges, and
// right and bottom are again one past the last pixel.
bool KorvelMainWindow::EditorWindowRect(EditorWindow window, korvel::shell::WindowRect* rect) const {
  const EditorWindowFrame* frame = m_view->EditorFrame(window);
  if (!frame) return false;
  // The placement, not what the view stretched the window to.
  const QRect r = frame->Placement();
  *rect = {r.left() + kViewOriginX, r.top() + kViewOriginY, r.left() + r.width() + kViewOriginX,
           r.top() + r.height() + kViewOriginY};
  return true;
}

void KorvelMainWindow::MoveEditorWindow(EditorWindow window, int x, int y) { m_view->MoveEditorWindow(window, {x, y}); }

void KorvelMainWindow::PlaceEditorWindow(EditorWindow window, int x, int y, int width, int height) {
  m_view->PlaceEditorWindow(window, {x, y, width, height});
  if (EditorWindowFrame* frame = m_view->EditorFrame(window)) frame->update();
  // The timeline is the last of the three to be placed, so the stretch to the view's edges is
  // worked out when the other windows already stand in their places.
  if (window == EditorWindow::kTimeline) m_view->FitTimelineToView();
}

void KorvelMainWindow::SetEditorWindowDocked(EditorWindow window, bool docked) {
  if (EditorWindowFrame* frame = m_view->EditorFrame(window)) frame->SetDocked(docked);
}

// [SECTION] events

void KorvelMainWindow::closeEvent(QCloseEvent* event) {
  // OnClose answers through the flag, not a return value: if CloseFrame runs during the call, the
  // flag is set when the next line tests it. Otherwise the event is ignored and the window stays
  // open.
  if (!m_closeAccepted) m_frame->OnClose();
  if (m_closeAccepted)
    event->accept();
  else
    event->ignore();
}

bool KorvelMainWindow::event(QEvent* event) {
  if (event->type() == ui::WindowMessageEvent::Type()) {
    auto* message = static_cast<ui::WindowMessageEvent*>(event);
    // Only the history jump is answered here, with its result stored in the event; other messages
    // go on to QMainWindow.
    if (message->Message() == static_cast<uint32_t>(korvel::shell::Bus::kHistoryJump)) {
      message->SetResult(m_frame->OnHistoryJump());
      return true;
    }
  }
  return QMainWindow::event(event);
}

void KorvelMainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) m_frame->OnActivate(isActiveWindow(), isMinimized());
  // Runs at each change of window state that leaves the window not minimised, so maximising calls
  // it as well as coming back from the task bar; the handler has to bear repeated calls.
  if (event->type() == QEvent::WindowStateChange && !isMinimized() && m_onRestored) m_onRestored();
  QMainWindow::changeEvent(event);
}

}  // namespace korvel::app

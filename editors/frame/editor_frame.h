#pragma once
// The one window of the character and costume editors: the menu, the
// 1024 x 768 screen widget in a fixed-size window or centred on a full screen,
// the idle frame pump, the question on close and the settings written when it
// goes. Each editor brings its view, title and settings key.
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "editors/startup/screen_mode.h"
#include "editors/startup/start_picture.h"
#include "editors/view/editor_view.h"
#include "platform/ui/window_sight.h"

namespace pindle::app {

class ScreenWidget;

// The window title with the mark of unsaved changes after the document's name
// ("dancer.chf* - Pindle"), or after the program's name when there is none.
std::string TitleWithMark(const std::string& titleUtf8, const std::string& programTitleUtf8, bool modified);

// What makes one editor's frame.
struct EditorFrameConfig {
  const char* titleUtf8;         // the application title
  const char* aboutCaptionUtf8;  // the version dialog's caption
  const char* aboutTextUtf8;     // a line under the title and version
  const char* registryKey;       // where the settings are written on exit
  const char* settingsItemUtf8;  // the options menu's settings item
  // The view, given the settings, the services the frame offers and the
  // frame itself (the parent of the view's own dialogs).
  std::function<std::unique_ptr<EditorView>(PindleSettings&, ViewServices, QWidget* frame)> makeView;
};

class EditorFrame : public QMainWindow {
  Q_OBJECT

 public:
  // fullScreenStart: the settings ask for a full-screen start and allow it.
  EditorFrame(PindleSettings& settings, bool fullScreenStart, EditorFrameConfig config);
  ~EditorFrame() override;

  // Starts the engine in the screen widget (the window must be shown), once
  // the window has painted its start picture; a window closed before that
  // starts no engine (kClosed).
  ViewStart StartView();
  EditorView& BaseView() { return *m_view; }
  int ScreenMode() const { return m_modes.Mode(); }
  // Shows the window in the layout of its mode.
  void ShowInMode();
  // Before ShowInMode: the picture of the screen that a start under the same
  // key drew first, shown until the first frame, and where the first frame
  // is kept for the next start under that key.
  void UseStartPicture(std::filesystem::path file, std::string key, std::optional<StartPicture> picture);
  // Opens the document file the command line named (UTF-8), as the File
  // menu's open opens a chosen one, and draws what it shows.
  void OpenDocumentFile(const std::string& pathUtf8);
  // Closes as the window's close does, without the question to save: for a
  // close the system asks for, which nobody is there to answer.
  void CloseWithoutQuestion();
  // Whether the idle pump runs: only while the window can be seen (shown,
  // not minimised, not on another desktop, not fully covered where the
  // desktop tells it: ui::WindowSight).
  bool PumpRunning() const { return m_pump.isActive(); }
  // Whether the window can be seen, as far as Qt and the window system tell.
  bool Seen() const { return m_sight.Seen(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void BuildMenu();
  void OpenSettings();
  void OpenManual();
  void SetTitle(const std::string& titleUtf8);
  // Shows the title with the unsaved-changes mark when the document has changes.
  void ShowTitle();
  void Pump();
  // Puts the 1024 x 768 screen in the middle of the client area.
  void PlaceScreen();
  // Starts the pump again, looking at once, after the window was hidden,
  // minimised or out of sight.
  void ResumePump();
  // The window came into sight or went out of it.
  void SightChanged(bool seen);
  // Before the engine's start, which holds the event loop for a second or
  // more: the window shows its start picture (or placeholder) as soon as it
  // is mapped. A close meanwhile ends the wait.
  void WaitForFirstPaint();
  void ApplyLayout(FrameLayout layout);
  // Centres the whole frame in the screen's free area, kept inside it.
  void PlaceInFreeArea();
  // After the first show, until the window manager has framed the window
  // (or a minute has gone), waits for the frame, then keeps the title bar in
  // reach; the moves of the rest of that minute keep it there too.
  void PlaceOnceFramed();
  // Places the window again when its frame puts the title bar above the free area.
  void KeepTitleBarInReach();
  void ScreenChanged();
  // Full screen shows the menu bar only while the pointer is on the top two rows.
  void PointerAt(int clientY);
  // Stores the first frame for the next start, on a thread of its own, when
  // it differs from the picture shown.
  void KeepStartPicture();
  // The engine asked the program to end (a device it cannot rebuild, after
  // its message): the window closes without the question and the event loop
  // ends with the code.
  void EndOnQuitRequest(int exitCode);

  PindleSettings& m_settings;
  EditorFrameConfig m_config;
  std::unique_ptr<EditorView> m_view;
  ScreenWidget* m_screen = nullptr;
  QTimer m_pump;
  ui::WindowSight m_sight;
  // Watches for the frame after the first show; the moves until the
  // deadline keep the title bar in reach.
  QTimer m_placeTimer;
  QDeadlineTimer m_placeDeadline;
  ScreenModeMachine m_modes;
  bool m_wasMinimised = false;
  bool m_closed = false;
  // The wait for the first paint while it runs: a close ends it.
  QEventLoop* m_firstPaintWait = nullptr;
  // Set from the engine's quit request: no frame is drawn any more.
  std::atomic<bool> m_quitRequested{false};
  std::string m_title;
  bool m_titleMarked = false;
  bool m_skipQuestion = false;
  std::filesystem::path m_startPictureFile;
  std::string m_startPictureKey;
  QImage m_startPicture;
  std::thread m_startPictureWriter;
};

}  // namespace pindle::app

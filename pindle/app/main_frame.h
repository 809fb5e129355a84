#pragma once
// The character editor's one window: the menu, the 1024 x 768 screen widget in
// a fixed-size window or centred on a full screen, the idle frame pump, the
// question on close and the settings written when it goes.
#include <QMainWindow>
#include <QTimer>

#include <memory>

#include "pindle/editor/character_view.h"
#include "pindle/editor/program_screen_rules.h"
#include "pindle/editor/screen_mode.h"

namespace pindle::app {

class ScreenWidget;

class MainFrame : public QMainWindow {
  Q_OBJECT

 public:
  // fullScreenStart: the settings ask for a full-screen start and allow it.
  MainFrame(PindleSettings& settings, bool fullScreenStart);
  ~MainFrame() override;

  // Starts the engine in the screen widget (the window must be shown).
  ViewStart StartView();
  CharacterView& View() { return *m_view; }
  int ScreenMode() const { return m_modes.Mode(); }
  // Shows the window in the layout of its mode.
  void ShowInMode();
  // Closes as the window's close does, without the question to save: for a
  // close the system asks for, which nobody is there to answer.
  void CloseWithoutQuestion();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenu();
  void OpenSettings();
  void OpenManual();
  void SetTitle(const std::string& titleUtf8);
  void Pump();
  void ApplyLayout(FrameLayout layout);
  void ScreenChanged();
  // Full screen shows the menu bar only while the pointer is on the top two rows.
  void PointerAt(int clientY);

  PindleSettings& m_settings;
  ProgramScreenRules m_rules;
  std::unique_ptr<CharacterView> m_view;
  ScreenWidget* m_screen = nullptr;
  QTimer m_pump;
  ScreenModeMachine m_modes;
  bool m_wasMinimised = false;
  bool m_closed = false;
  bool m_skipQuestion = false;
};

}  // namespace pindle::app

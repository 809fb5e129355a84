#pragma once
// The character editor's one window: the menu, the 1024 x 768 screen widget in
// a fixed-size window or centred on a full screen, the idle frame pump, the
// question on close and the settings written when it goes.
#include <QMainWindow>
#include <QTimer>

#include <memory>

#include "pindle/editor/character_view.h"
#include "pindle/editor/program_screen_rules.h"

namespace pindle::app {

class ScreenWidget;

class MainFrame : public QMainWindow {
  Q_OBJECT

 public:
  // screenMode: 0 windowed, 1 full screen asked for and allowed, 2 the desktop
  // is exactly 1024 wide or 768 high.
  MainFrame(PindleSettings& settings, int screenMode);
  ~MainFrame() override;

  // Starts the engine in the screen widget (the window must be shown).
  ViewStart StartView();
  CharacterView& View() { return *m_view; }
  int ScreenMode() const { return m_screenMode; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenu();
  void OpenSettings();
  void OpenManual();
  void SetTitle(const std::string& titleUtf8);
  void Pump();

  PindleSettings& m_settings;
  ProgramScreenRules m_rules;
  std::unique_ptr<CharacterView> m_view;
  ScreenWidget* m_screen = nullptr;
  QTimer m_pump;
  int m_screenMode = 0;
  bool m_closed = false;
};

}  // namespace pindle::app

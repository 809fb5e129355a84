#pragma once
// Korvel's main window as far as start-up needs it: a plain main window with
// the program's title, the project caption and a frame rectangle that can be
// read and set in screen coordinates. The full main frame (menu, toolbar,
// status bar, docking and the close question) takes its place later.
#include <QMainWindow>

#include "korvel/shell/window_placement.h"

namespace korvel::app {

class KorvelMainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit KorvelMainWindow(QWidget* parent = nullptr);

  // The caption for a CP932 project path; a null path changes nothing.
  void SetProjectTitle(const char* pathCp932);

  // The frame rectangle (title bar and borders included) as edges.
  korvel::shell::WindowRect FrameRect() const;
  // Moves and sizes the window so that its frame covers rect.
  void MoveFrameTo(const korvel::shell::WindowRect& rect);
};

}  // namespace korvel::app

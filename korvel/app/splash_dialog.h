#pragma once
// The start-up splash: a picture over the whole window, the blue text
// "起動中..." and a progress bar (0..100). Modeless; the start-up sequence drives
// the bar and destroys the window when the main window is ready.
#include <QDialog>

class QLabel;
class QProgressBar;

namespace korvel::app {

class CSplashDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CSplashDialog(QWidget* parent = nullptr);

  // Sets the bar and repaints the window at once (start-up runs no event loop).
  void SetProgress(int percent);
  int Progress() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* m_status;
  QProgressBar* m_progress;
};

}  // namespace korvel::app

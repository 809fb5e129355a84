#pragma once
// The movie output dialog ("- 動画出力　-"): thin Qt widgets over
// MovieDialogModel and MovieOutputRun. Every control is named "item<id>"
// after its template item. An event reads the controls into the model, runs
// the model's handler and shows the model again. Enter applies the focused
// edit and never closes the dialog; the close button, Esc and the window's
// close box ask whether to abort a run, and close the dialog only while idle,
// after the model has put the preview back.
//
// A run is stepped by a 0 ms timer while the dialog's loop is otherwise idle:
// one step after another, each as soon as the events that came meanwhile are
// handled, as a run renders its frames as fast as the machine allows. While
// no run is under way the timer only looks every 50 ms.
// Qt timers keep firing inside nested loops (message boxes, file dialogs), so
// no step runs while any handler or step of the dialog is still under way:
// an abort question is asked between two steps, and a message shown inside a
// step never re-enters it.
#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>

#include "korvel/movie/movie_dialog_model.h"
#include "korvel/movie/movie_output_run.h"

namespace ui {
class FrameView;
}

class QCheckBox;
class QTimer;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace korvel::movie_ui {

class CMovieRenderDlg : public QDialog {
  Q_OBJECT

 public:
  CMovieRenderDlg(movie::MovieRunHost& host, const std::filesystem::path& settingsPath, QWidget* parent);
  // Hidden before the model goes: the focus leaving an edit then reaches no
  // handler.
  ~CMovieRenderDlg() override;

  movie::MovieDialogModel& Model() { return m_model; }
  movie::MovieOutputRun& Run() { return m_run; }
  // The picture a run's frames are shown in (256 x 144).
  ui::FrameView* Picture() const { return m_preview; }
  // Writes the model into the controls (signals held).
  void ShowModel();
  // Runs the dialog. Its loop ends through the close, unless the program ends
  // on a termination signal, which ends every loop: the run then stops and
  // the dialog closes as a confirmed abort and the close button would,
  // without questions, before the dialog and its picture go.
  int exec() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ReadControls();
  // Reads the controls, runs the handler, shows the model.
  void Run(const std::function<void()>& handler);
  // One idle step of a run, unless the dialog is already busy.
  void OnIdleStep();
  // The idle timer's interval for the run state: 0 during a run.
  void PaceIdleSteps();
  // The figures a run changes at every step.
  void ShowRunDisplays();
  void OnOK();
  void OnCancelCommand();
  void OnBrowseOutput();

  movie::MovieDialogModel m_model;
  movie::MovieOutputRun m_run;
  bool m_showing = false;
  // A handler or a step is running (a message box of its may be open).
  bool m_busy = false;
  // The close has run: an edit whose editing ends as the dialog hides
  // reaches no handler, which would undo what the close put back (the
  // project's own frame rate).
  bool m_closed = false;
  QTimer* m_idle = nullptr;
  static constexpr int kIdlePollMs = 50;

  ui::FrameView* m_preview = nullptr;
  QProgressBar* m_progress = nullptr;
  QLineEdit* m_path = nullptr;
  QPushButton* m_browse = nullptr;
  QLabel* m_temporaryUse = nullptr;
  QLabel* m_diskFree = nullptr;
  QLabel* m_elapsed = nullptr;
  QLabel* m_predicted = nullptr;
  QRadioButton* m_unitFrames = nullptr;
  QRadioButton* m_unitSeconds = nullptr;
  QLineEdit* m_rangeStart = nullptr;
  QLineEdit* m_rangeEnd = nullptr;
  QLabel* m_unitCaption = nullptr;
  QComboBox* m_aspect = nullptr;
  QComboBox* m_frameRate = nullptr;
  QComboBox* m_resolution = nullptr;
  QLineEdit* m_width = nullptr;
  QLineEdit* m_height = nullptr;
  QComboBox* m_video = nullptr;
  QPushButton* m_videoDetails = nullptr;
  QComboBox* m_audio = nullptr;
  QPushButton* m_audioDetails = nullptr;
  QCheckBox* m_bgm = nullptr;
  QCheckBox* m_se = nullptr;
  QCheckBox* m_tempCompression = nullptr;
  QComboBox* m_antiAlias = nullptr;
  // Per option group: "使用する" and "使用しない".
  std::array<std::array<QRadioButton*, 2>, movie::kMovieOptionCount> m_options{};
  QPushButton* m_startButton = nullptr;
  QPushButton* m_close = nullptr;
};

}  // namespace korvel::movie_ui

#pragma once
// The movie output dialog ("- 動画出力　-"): thin Qt widgets over
// MovieDialogModel. Every control is named "item<id>" after its template
// item. An event reads the controls into the model, runs the model's handler
// and shows the model again. Enter applies the focused edit and never closes
// the dialog; the close button, Esc and the window's close box close it only
// when the model allows (while idle), after the model has put the preview
// back.
#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>

#include "korvel/movie/movie_dialog_model.h"

class QCheckBox;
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
  CMovieRenderDlg(movie::MovieDialogHost& host, const std::filesystem::path& settingsPath, QWidget* parent);
  // Hidden before the model goes: the focus leaving an edit then reaches no
  // handler.
  ~CMovieRenderDlg() override;

  movie::MovieDialogModel& Model() { return m_model; }
  // The save dialog of the browse button (UTF-8 path; "" when cancelled);
  // tests replace it.
  void SetSaveFileChooser(std::function<std::string(QWidget* parent)> chooser) { m_chooser = std::move(chooser); }
  // The start button's action: the run is started elsewhere.
  void SetStartAction(std::function<void()> start) { m_start = std::move(start); }

  // Writes the model into the controls (signals held).
  void ShowModel();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ReadControls();
  // Reads the controls, runs the handler, shows the model.
  void Run(const std::function<void()>& handler);
  void OnOK();
  void OnCancelCommand();
  void OnBrowseOutput();

  movie::MovieDialogModel m_model;
  std::function<std::string(QWidget*)> m_chooser;
  std::function<void()> m_start;
  bool m_showing = false;

  QLabel* m_preview = nullptr;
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

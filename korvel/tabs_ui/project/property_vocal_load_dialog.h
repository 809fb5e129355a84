#pragma once
// CPropertyVocalLoadDialog: the small modal window with a progress bar that
// stands while the shared player decodes a file into waveform points, for the
// project's music ("BGM読み込み中") and for a lip-sync voice
// ("口パクデータ生成中"). It has no button and cannot be cancelled: Enter,
// Escape and the window manager's close do nothing; it closes at most 100 ms
// after the capture completed or failed.
#include <QDialog>
#include <QString>
#include <cstdint>

#include "korvel/tabs/project/vocal_load_progress.h"

class QProgressBar;
class QTimer;

namespace korvel::tabs_ui {

class CPropertyVocalLoadDialog : public QDialog {
  Q_OBJECT

 public:
  // parent: the window it is centred over (its top-level window's frame).
  // The poll and the clock default to the shared player's capture and the
  // system's millisecond clock.
  explicit CPropertyVocalLoadDialog(QWidget* parent, tabs::CapturePoll poll = {}, tabs::ProgressClock clock = {});
  ~CPropertyVocalLoadDialog() override;

  void SetWork(const QString& caption, uint8_t** points, int32_t* length);
  // Runs the dialog: kVocalLoadDone when the capture completed, else
  // kVocalLoadFailed.
  int DoModal();

  QProgressBar* ProgressBar() const { return m_bar; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 public slots:
  void accept() override {}
  void reject() override {}

 private:
  void PlaceOverParent();
  void OnPoll();
  void OnCloseTimer();

  tabs::VocalLoadProgress m_progress;
  QString m_caption;
  QProgressBar* m_bar = nullptr;
  QTimer* m_pollTimer = nullptr;
  QTimer* m_closeTimer = nullptr;
  bool m_ending = false;
};

// What the callers of the capture do around the dialog: run it over parent
// with the caption (UTF-8) and, once it completed, poll the capture once more
// so that the points are surely handed over. True when the points arrived.
bool RunCaptureProgressDialog(QWidget* parent, const char* captionUtf8, uint8_t** points, int32_t* length);

}  // namespace korvel::tabs_ui

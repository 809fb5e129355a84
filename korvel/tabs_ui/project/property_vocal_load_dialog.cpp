/*
 * Shows the progress of a waveform capture in a nested event loop driven by two timers. The fast
 * one polls the capture through m_progress and moves the bar; the slow one watches m_progress for
 * a final result and ends the dialog with it. SetWork() has to hand over the destinations before
 * DoModal() starts the timers.
 */
#include "korvel/tabs_ui/project/property_vocal_load_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTimer>

#include "korvel/media/waveform_capture.h"
#include "platform/os/clock.h"
#include "platform/ui/window_functions.h"

namespace korvel::tabs_ui {
namespace {

// 179 x 18 dialog units with the bar of 172 x 13 in it, in the pixels of the
// dialog font.
constexpr int kClientWidth = 268;
constexpr int kClientHeight = 29;
constexpr int kBarWidth = 258;
constexpr int kBarHeight = 21;
// The capture is polled whenever the event loop is idle; a short timer serves.
constexpr int kPollIntervalMs = 10;
constexpr int kCloseIntervalMs = 100;

tabs::CapturePoll DefaultPoll() {
  return [](uint8_t** points, int32_t* length, uint32_t perSecond, int32_t* progress) {
    return PollWaveformCapture(points, length, perSecond, progress);
  };
}

}  // namespace

CPropertyVocalLoadDialog::CPropertyVocalLoadDialog(QWidget* parent, tabs::CapturePoll poll, tabs::ProgressClock clock)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_progress(poll ? std::move(poll) : DefaultPoll(), clock ? std::move(clock) : tabs::ProgressClock(os::TimeGetTime)),
      m_caption(QStringLiteral("口パクデータ生成中")) {
  setObjectName(QStringLiteral("PropertyVocalLoadDialog"));
  setModal(true);
  setFixedSize(kClientWidth, kClientHeight);
  m_bar = new QProgressBar(this);
  m_bar->setObjectName(QStringLiteral("VocalLoadProgress"));
  m_bar->setRange(0, 100);
  m_bar->setValue(0);
  m_bar->setTextVisible(false);
  // Centres the bar: (268 - 258) / 2 = 5 pixels from the left and (29 - 21) / 2 = 4 from the top.
  m_bar->setGeometry((kClientWidth - kBarWidth) / 2, (kClientHeight - kBarHeight) / 2, kBarWidth, kBarHeight);
  m_pollTimer = new QTimer(this);
  m_pollTimer->setInterval(kPollIntervalMs);
  connect(m_pollTimer, &QTimer::timeout, this, &CPropertyVocalLoadDialog::OnPoll);
  m_closeTimer = new QTimer(this);
  m_closeTimer->setInterval(kCloseIntervalMs);
  connect(m_closeTimer, &QTimer::timeout, this, &CPropertyVocalLoadDialog::OnCloseTimer);
}

CPropertyVocalLoadDialog::~CPropertyVocalLoadDialog() = default;

void CPropertyVocalLoadDialog::SetWork(const QString& caption, uint8_t** points, int32_t* length) {
  m_caption = caption;
  m_progress.SetWork(points, length);
}

int CPropertyVocalLoadDialog::DoModal() {
  setWindowTitle(m_caption);
  m_ending = false;
  m_pollTimer->start();
  m_closeTimer->start();
  QDialog::exec();
  m_pollTimer->stop();
  m_closeTimer->stop();
  // Whatever is not kVocalLoadDone counts as failed, even kVocalLoadRunning if the loop ended
  // before the capture did.
  return m_progress.Result() == tabs::kVocalLoadDone ? tabs::kVocalLoadDone : tabs::kVocalLoadFailed;
}

void CPropertyVocalLoadDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  PlaceOverParent();
}

// Centred over the main window, then moved inside the work area where the
// main window hangs off it.
void CPropertyVocalLoadDialog::PlaceOverParent() {
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  const QRect own = frameGeometry();
  QRect placed = own;
  // A 268 x 29 frame over an owner of 1000 x 800 at (0, 0), whose centre is (499, 399), gets its
  // corner at (365, 385).
  if (owner) placed.moveTopLeft(owner->frameGeometry().center() - QPoint(own.width() / 2, own.height() / 2));
  placed = ui::FitFrameInArea(placed, ui::AvailableAreaFor(placed));
  if (placed.topLeft() != own.topLeft()) move(placed.topLeft());
}

void CPropertyVocalLoadDialog::OnPoll() {
  m_progress.Poll();
  m_bar->setValue(m_progress.Progress());
  // Once there is a result the capture is not polled again; the close timer runs on and picks the
  // result up at its next tick.
  if (m_progress.Result() != tabs::kVocalLoadRunning) m_pollTimer->stop();
}

void CPropertyVocalLoadDialog::OnCloseTimer() {
  if (m_progress.Result() == tabs::kVocalLoadRunning) return;
  // closeEvent() refuses a close until this is set. done() is called directly because accept() and
  // reject() are overridden to do nothing.
  m_ending = true;
  done(m_progress.Result());
}

// QDialog's own handler would turn Escape into reject() and Enter into a click on a default
// button.
void CPropertyVocalLoadDialog::keyPressEvent(QKeyEvent* event) { event->accept(); }

void CPropertyVocalLoadDialog::closeEvent(QCloseEvent* event) {
  if (m_ending) {
    QDialog::closeEvent(event);
    return;
  }
  event->ignore();
}

bool RunCaptureProgressDialog(QWidget* parent, const char* captionUtf8, uint8_t** points, int32_t* length) {
  CPropertyVocalLoadDialog dialog(parent);
  dialog.SetWork(QString::fromUtf8(captionUtf8), points, length);
  if (dialog.DoModal() != tabs::kVocalLoadDone) return false;
  int32_t progress = 0;
  // The points count as arrived when this last poll returns zero or more; a negative value is a
  // failure even after the dialog reported success.
  return PollWaveformCapture(points, length, tabs::kVocalLoadPointsPerSecond, &progress) >= 0;
}

}  // namespace korvel::tabs_ui

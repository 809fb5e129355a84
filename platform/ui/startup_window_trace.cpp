#include "platform/ui/startup_window_trace.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "platform/os/startup_trace.h"

namespace ui {
namespace {

// Watches every object's events until the window's platform window reports
// that it is exposed, then marks the moment and goes. The window may get its
// platform window only when it is shown, so the filter asks for it each time.
class ExposeWatcher : public QObject {
 public:
  explicit ExposeWatcher(QWidget* window) : QObject(qApp), m_window(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Expose) return false;
    if (!m_window) {
      qApp->removeEventFilter(this);
      deleteLater();
      return false;
    }
    QWindow* handle = m_window->windowHandle();
    if (watched != handle || !handle->isExposed()) return false;
    os::MarkStartupMoment("window");
    qApp->removeEventFilter(this);
    deleteLater();
    return false;
  }

 private:
  QPointer<QWidget> m_window;
};

}  // namespace

void TraceStartupWindow(QWidget* window) {
  if (!os::StartupTraceEnabled() || !window || !qApp) return;
  qApp->installEventFilter(new ExposeWatcher(window));
}

}  // namespace ui

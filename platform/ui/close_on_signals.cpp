#include "platform/ui/close_on_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace ui {

namespace {

// Written by the handler, read on the GUI thread; set up once per process.
int g_pipe[2] = {-1, -1};

void OnSignal(int) {
  // Only async-signal-safe calls here; errno belongs to the interrupted code.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
  errno = saved;
}

struct CloseRequest {
  std::function<void()> onRequest;
  bool requested = false;
  // The start-up request: at once, whatever loops run.
  bool immediate = false;
  // Set while the loops unwind: the close waits for the application's exec()
  // to end.
  bool afterLoops = false;
  QSocketNotifier* notifier = nullptr;
};

CloseRequest& Request() {
  static CloseRequest request;
  return request;
}

void Drain() {
  char bytes[64];
  while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

void CloseAfterLoops() {
  CloseRequest& r = Request();
  if (!r.afterLoops) return;
  r.afterLoops = false;
  if (r.onRequest) r.onRequest();
}

void Deliver() {
  CloseRequest& r = Request();
  // Level 1 is the application's own loop; above it a modal loop runs, and
  // the handler that opened it is still under way below it.
  if (r.immediate || QThread::currentThread()->loopLevel() <= 1) {
    r.onRequest();
    return;
  }
  r.afterLoops = true;
  QCoreApplication* app = QCoreApplication::instance();
  QObject::connect(app, &QCoreApplication::aboutToQuit, app, CloseAfterLoops, Qt::SingleShotConnection);
  QCoreApplication::exit(0);
}

bool Install(std::function<void()> onRequest, bool immediate) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_pipe[0] = g_pipe[1] = -1;
    return false;
  }
  CloseRequest& request = Request();
  request.onRequest = std::move(onRequest);
  request.requested = false;
  request.immediate = immediate;
  request.afterLoops = false;
  if (!request.notifier) {
    request.notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, app);
    QObject::connect(request.notifier, &QSocketNotifier::activated, app, [] {
      Drain();
      CloseRequest& r = Request();
      if (r.requested || !r.onRequest) return;
      r.requested = true;
      Deliver();
    });
    // The notifier goes with the application; a later application gets a new one.
    QObject::connect(request.notifier, &QObject::destroyed, [] { Request().notifier = nullptr; });
  }

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
}

}  // namespace

bool InstallCloseOnSignals(std::function<void()> onRequest) { return Install(std::move(onRequest), false); }

bool CloseRequested() { return Request().requested; }

bool EndOnSignalsDuringStartup() {
  return Install([] {
    // No destructors: start-up may be half-way through objects other threads use.
    std::fflush(nullptr);
    std::_Exit(0);
  }, true);
}

}  // namespace ui

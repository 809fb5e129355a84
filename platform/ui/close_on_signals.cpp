#include "platform/ui/close_on_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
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

}  // namespace

bool InstallCloseOnSignals(std::function<void()> onRequest) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_pipe[0] = g_pipe[1] = -1;
    return false;
  }
  CloseRequest& request = Request();
  request.onRequest = std::move(onRequest);
  request.requested = false;
  if (!request.notifier) {
    request.notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, app);
    QObject::connect(request.notifier, &QSocketNotifier::activated, app, [] {
      Drain();
      CloseRequest& r = Request();
      if (r.requested || !r.onRequest) return;
      r.requested = true;
      r.onRequest();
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

bool EndOnSignalsDuringStartup() {
  return InstallCloseOnSignals([] {
    // No destructors: start-up may be half-way through objects other threads use.
    std::fflush(nullptr);
    std::_Exit(0);
  });
}

}  // namespace ui

#pragma once
// Termination signals as a request to close: SIGTERM and SIGINT (a session
// ending, kill, Ctrl+C in a terminal) reach the GUI thread as one call, where
// the program closes as it does on a normal exit, without questions.
#include <functional>

namespace ui {

// Installs handlers for SIGTERM and SIGINT. The handler only writes a byte to
// a pipe; the application's event loop reads it and calls onRequest, once:
// later signals are swallowed while the close runs. Needs a QCoreApplication;
// a second call replaces onRequest. False when the pipe or the handlers
// cannot be set up.
bool InstallCloseOnSignals(std::function<void()> onRequest);

// Until the program installs its own close request: a termination signal
// during start-up (a start-up box waiting for an answer, say) ends the process
// at once with status 0. Nothing is saved yet at that point; the locks are
// files the system releases with the process.
bool EndOnSignalsDuringStartup();

}  // namespace ui

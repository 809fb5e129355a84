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
//
// A request that comes while modal loops run inside the application's loop
// (a dialog, a message box, a file dialog, a menu) first ends every loop of
// the GUI thread, the application's own too (QCoreApplication::exit(0)):
// each exec() returns, a dialog as rejected, a box without an answer, and an
// exec() begun meanwhile returns at once. onRequest runs once they have all
// returned, as the application's exec() ends (aboutToQuit), so the close
// never runs under a handler that is half-way; the application's exec()
// returns 0. Install it just before the application's exec().
bool InstallCloseOnSignals(std::function<void()> onRequest);

// True from a close request on (until the next install): the program is
// ending on a termination signal, and a message box shown from then on waits
// for no answer.
bool CloseRequested();

// Until the program installs its own close request: a termination signal
// during start-up (a start-up box waiting for an answer, say) ends the process
// at once with status 0. Nothing is saved yet at that point; the locks are
// files the system releases with the process.
bool EndOnSignalsDuringStartup();

}  // namespace ui

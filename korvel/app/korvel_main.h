#pragma once
// Start-up of the dance editor program: the Qt application, the application
// object's start-up sequence, the event loop and the exit record.

namespace korvel::app {

// Runs Korvel and returns its exit code.
int KorvelMain(int argc, char** argv);

}  // namespace korvel::app

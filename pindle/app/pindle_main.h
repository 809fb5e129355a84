#pragma once
// The character editor's start: the checks, the settings, the main frame and
// the engine, then the event loop with the idle frame pump.

namespace pindle::app {

int PindleMain(int argc, char** argv);

}  // namespace pindle::app

#pragma once
// The costume editor's start: the checks, the settings, the main frame and
// the engine, then the event loop with the frame pump.

namespace ostra::app {

int OstraMain(int argc, char** argv);

}  // namespace ostra::app

// Asking the program to end, from engine code that has no window of its own
// (what a posted quit message does for a message loop).
#pragma once

#include <functional>

// Records the request and tells the handler, which ends the program's event loop.
void PostQuitMessage(int exitCode);
// The handler the program installs (nullptr removes it); returns the old one.
std::function<void(int)> SetQuitHandler(std::function<void(int)> handler);
// True once PostQuitMessage was called (until ClearQuitRequest).
bool QuitRequested();
void ClearQuitRequest();

#pragma once
// Starting another program, and opening a file with the program the desktop
// has for it. Both stand on Qt's process and URL services, as the launcher's
// start of an editor does. Paths and arguments are CP932, as the engine keeps
// its text.

namespace ui {

// Starts program with its arguments (split at blanks, double quotes grouping;
// no shell is involved). With wait, checks every second until it has ended;
// without, it runs on by itself and is collected by the system when it ends.
// 0 when it started, 1 when it could not be started.
//
// The launcher does not wait this way: a thread blocked in the wait would
// leave its window and tray icon without answers to the window system, so it
// starts its editor with a process object of its own and goes on when that
// reports the end (launcher/app/launcher_dialog.cpp).
int RunProgram(const char* program, const char* arguments, int wait);

// Opens the file with the desktop's program for it; 1 when that was started,
// 0 otherwise (no file, or no program for it).
int ShellOpen(const char* file);

}  // namespace ui

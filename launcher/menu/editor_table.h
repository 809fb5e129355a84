#pragma once
// The programs the launcher starts and where it finds them.
//
// The start routine knows the programs by start index: 0 Pindle, 1 Korvel,
// 2 Ostra, 3 KorvelOld (an older dance editor that may or may not be installed).
// The menu's first two buttons swap the first two indexes, so that the dance
// editor is on top: button 0 starts index 1 (Korvel), button 1 index 0 (Pindle).
#include <filesystem>
#include <string_view>

namespace launcher {

// The file name of the program with that start index ("Korvel" on Linux,
// "Korvel.exe" on Windows); empty when the index is out of range.
std::string_view EditorExecutableName(int startIndex);

// The start index a menu button starts, or -1 for the close button and any
// index out of range.
int StartIndexOfButton(int button);

// The folder of the launcher's own executable.
std::filesystem::path GetLauncherFolder();

// The absolute path of the program with that start index, in the launcher's own
// folder; empty when the index is out of range. Nothing from outside the
// launcher goes into the path.
std::filesystem::path EditorPath(int startIndex);

}  // namespace launcher

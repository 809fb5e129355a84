#pragma once
// Names of project files and automatic backups (CP932 paths).
#include <string>

namespace korvel::shell {

// The path with the project extension: a file name whose extension is not
// ".edf" (letter case ignored) gets ".edf" in place of its extension, or
// behind it when it has none; drive, folder and base name stay.
std::string WithProjectExtension(const std::string& pathCp932);

// The user data folder's automatic backup n (0..9, 0 newest).
std::string BackupFilePath(int n);

// True when the path names an existing file or folder.
bool FileExists(const std::string& pathCp932);

}  // namespace korvel::shell

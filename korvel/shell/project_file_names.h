#pragma once
// Names of project files and automatic backups (CP932 paths).
#include <string>
#include <vector>

namespace korvel::shell {

// The path with the project extension: a file name whose extension is not
// exactly ".edf" (".EDF" is not) gets ".edf" in place of its extension, or
// behind it when it has none; drive, folder and base name stay.
std::string WithProjectExtension(const std::string& pathCp932);

// The user data folder's automatic backup n (0..9, 0 newest).
std::string BackupFilePath(int n);
// The newest backup while it is written and until the others have moved one
// place older ("tmpSaveNew.edf"); a rotation cut short leaves it behind.
std::string FreshBackupFilePath();
// True when the path names one of the automatic backups (the fresh one too).
bool IsBackupFilePath(const std::string& pathCp932);
// True when the file is a whole, readable project or item-box container.
bool IsCompleteEditDataFile(const std::string& pathCp932);
// The backups that crash recovery offers, newest first: the fresh backup when
// one was left complete, then 00 to 09 as they exist.
std::vector<std::string> RecoveryBackupPaths();

// True when the path names an existing file or folder.
bool FileExists(const std::string& pathCp932);

}  // namespace korvel::shell

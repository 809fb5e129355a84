#include "korvel/shell/project_file_names.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/util/folders.h"
#include "engine/util/path_names.h"
#include "engine/package/tv_data.h"
#include "korvel/shell/frame_messages.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/paths.h"

namespace korvel::shell {

std::string WithProjectExtension(const std::string& pathCp932) {
  const std::string folder = GetPathFolder(pathCp932);
  const std::string name = pathCp932.substr(folder.size());
  // The last dot of the file name itself; a dot in a folder name is no extension.
  size_t dot = std::string::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    if (IsSjisLeadByte(static_cast<unsigned char>(name[i])) && i + 1 < name.size()) {
      ++i;
      continue;
    }
    if (name[i] == '.') dot = i;
  }
  // Only ".edf" itself stays: ".EDF" or ".Edf" is replaced, so that every
  // project file carries the one extension the open dialog lists.
  if (dot != std::string::npos && name.compare(dot, std::string::npos, kProjectExtension) == 0) return pathCp932;
  return folder + name.substr(0, dot) + kProjectExtension;
}

std::string BackupFilePath(int n) {
  char name[32];
  std::snprintf(name, sizeof(name), kBackupNameFormat, n);
  return GetUserDataFolder() + "/" + name;
}

std::string FreshBackupFilePath() { return GetUserDataFolder() + "/" + kFreshBackupName; }

bool IsBackupFilePath(const std::string& pathCp932) {
  std::error_code ec;
  const std::filesystem::path path = os::ToFileSystemPath(pathCp932);
  auto same = [&](const std::string& backup) {
    return path == os::ToFileSystemPath(backup) || std::filesystem::equivalent(path, os::ToFileSystemPath(backup), ec);
  };
  if (same(FreshBackupFilePath())) return true;
  for (int n = 0; n < kBackupFileCount; ++n)
    if (same(BackupFilePath(n))) return true;
  return false;
}

bool IsCompleteEditDataFile(const std::string& pathCp932) {
  uint32_t anySize = 0;
  uint8_t kind = kTvKindInvalid;
  return FileExists(pathCp932) && ReadTvData(nullptr, &anySize, nullptr, &kind, pathCp932.c_str()) == S_OK &&
         kind == kTvKindEditData;
}

std::vector<std::string> RecoveryBackupPaths() {
  std::vector<std::string> paths;
  // A fresh backup is only left behind by a rotation that was cut short, so
  // it is newer than every numbered one.
  if (const std::string fresh = FreshBackupFilePath(); IsCompleteEditDataFile(fresh)) paths.push_back(fresh);
  for (int n = 0; n < kBackupFileCount; ++n) {
    std::string path = BackupFilePath(n);
    if (FileExists(path)) paths.push_back(std::move(path));
  }
  return paths;
}

bool FileExists(const std::string& pathCp932) {
  std::error_code ec;
  return !pathCp932.empty() && std::filesystem::exists(os::ToFileSystemPath(pathCp932), ec);
}

}  // namespace korvel::shell

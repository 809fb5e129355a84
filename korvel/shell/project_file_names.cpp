#include "korvel/shell/project_file_names.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/util/folders.h"
#include "engine/util/path_names.h"
#include "korvel/shell/frame_messages.h"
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
  if (dot != std::string::npos && GetExtensionLower(name) == std::string(kProjectExtension + 1)) return pathCp932;
  return folder + name.substr(0, dot) + kProjectExtension;
}

std::string BackupFilePath(int n) {
  char name[32];
  std::snprintf(name, sizeof(name), kBackupNameFormat, n);
  return GetUserDataFolder() + "/" + name;
}

bool FileExists(const std::string& pathCp932) {
  std::error_code ec;
  return !pathCp932.empty() && std::filesystem::exists(os::ToFileSystemPath(pathCp932), ec);
}

}  // namespace korvel::shell

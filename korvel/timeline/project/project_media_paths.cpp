/*
 * Resolves a stored media path by trying candidates in turn and returning the first that names a
 * regular file. Strings enter and leave in CP932 and are turned into UTF-8 or file system paths
 * for each lookup; Found does the check and the way back in one step.
 */
#include "korvel/timeline/project/project_media_paths.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/util/path_names.h"
#include "platform/os/cp932.h"
#include "platform/os/paths.h"

namespace korvel::timeline {

namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

// The cast matters for CP932 lead bytes, which may be negative as char and must not reach isalpha
// that way.
bool HasDriveLetter(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::optional<std::string> Found(const std::optional<fs::path>& path) {
  if (!path || !Exists(*path)) return std::nullopt;
  return os::Utf8ToCp932Path(path->string());
}

}  // namespace

std::string MapProjectMediaPath(const std::string& storedCp932, const std::string& projectPathCp932) {
  if (storedCp932.empty() || Exists(os::ToFileSystemPath(storedCp932))) return storedCp932;
  // "D:\music\a.wav" gives "\music\a.wav", which counts as absolute below, while "D:a.wav" gives
  // "a.wav" and is tried in the project's folder.
  const std::string withoutDrive = HasDriveLetter(storedCp932) ? storedCp932.substr(2) : storedCp932;
  if (withoutDrive != storedCp932 && Exists(os::ToFileSystemPath(withoutDrive))) {
    return os::Utf8ToCp932Path(os::ToFileSystemPath(withoutDrive).string());
  }
  const fs::path projectFolder = os::ToFileSystemPath(projectPathCp932).parent_path();
  if (projectFolder.empty()) return storedCp932;
  const bool absolute = withoutDrive.starts_with('\\') || withoutDrive.starts_with('/');
  if (!absolute) {
    if (auto found = Found(os::ResolveDataPath(projectFolder, os::Cp932ToUtf8(withoutDrive)))) return *found;
  }
  const std::string name = os::Cp932ToUtf8(GetFileNameFromPath(storedCp932));
  if (auto found = Found(os::ResolveDataPath(projectFolder, name))) return *found;
  return storedCp932;
}

}  // namespace korvel::timeline

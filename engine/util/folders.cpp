/*
 * Finds the program's and the application-data folders, creates folder paths and lists folder
 * trees. Paths from the os layer are converted to CP932 before they reach a caller, and incoming
 * paths are converted back before the file system sees them. The user-data path is built in steps:
 * a registry flag picks the folder kind, the kind is looked up, and the product folder name is
 * appended. Tree listing is recursive and carries a set of visited folders.
 */
#include "engine/util/folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>
#include <utility>

#include "engine/util/path_names.h"
#include "engine/util/registry.h"
#include "platform/os/cp932.h"
#include "platform/os/paths.h"

namespace {

std::string ToCp932(const std::filesystem::path& path) { return os::Utf8ToCp932Path(path.string()); }

// The terminating zero must fit too: "abc" needs outSize 4. On a misfit out becomes an empty
// string rather than a cut-off path.
int CopyOut(const std::string& text, char* out, size_t outSize) {
  if (text.size() + 1 > outSize) {
    if (out && outSize > 0) out[0] = '\0';
    return 0;
  }
  if (out) std::memcpy(out, text.c_str(), text.size() + 1);
  return 1;
}

// Applies an "AddPackageFlag" value to the folder choice; false when the value
// does not exist under the key.
bool ApplyPackageFlag(const char* keyPath, int& csidl) {
  char flag[kMaxPathBytes] = {};
  RegReadResult found = ReadRegString(keyPath, "AddPackageFlag", flag, sizeof(flag));
  if (found == kRegValueMissing) return false;
  // A value that exists but was not copied, or holds other text, leaves csidl as it was and still
  // returns true, so the caller does not go on to the next key.
  if (found == kRegValueCopied) {
    if (std::strcmp(flag, "USER") == 0) csidl = CSIDL_APPDATA;
    if (std::strcmp(flag, "ALL") == 0) csidl = CSIDL_COMMON_APPDATA;
  }
  return true;
}

void Collect(const std::string& folder, std::set<std::pair<dev_t, ino_t>>& seen, std::vector<std::string>& list) {
  std::string prefix = folder;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  std::filesystem::path fsFolder = os::ToFileSystemPath(folder);
  // Names are gathered first, so the directory handle is closed before the recursion starts, and
  // sorted because directory order is unspecified.
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(fsFolder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    // A folder reached twice (through a link) is listed once and not entered
    // again, so that a link loop cannot recurse for ever.
    struct stat st {};
    // Device and inode identify a folder whatever path led to it. A failed insert means it was
    // already visited.
    if (stat((fsFolder / name).c_str(), &st) != 0 || !seen.insert({st.st_dev, st.st_ino}).second) continue;
    std::string child = prefix + os::Utf8ToCp932Path(name);
    list.push_back(child);
    Collect(child, seen, list);
  }
}

}  // namespace

int GetModuleFolder(char* out, size_t outSize) {
  std::string folder = GetModuleFolder();
  // A null out asks for the length alone, without the terminating zero.
  if (!out) return static_cast<int>(folder.size());
  return CopyOut(folder, out, outSize) ? static_cast<int>(folder.size()) : 0;
}

std::string GetModuleFolder() {
  std::string folder = ToCp932(os::AppFolder());
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

int GetSpecialFolderPath(void* ownerWindow, char* out, int csidl, size_t outSize) {
  std::filesystem::path folder;
  if (csidl == CSIDL_APPDATA) {
    folder = os::AppDataFolder();
  } else if (csidl == CSIDL_COMMON_APPDATA) {
    folder = os::CommonAppDataFolder();
  } else {
    return 0;
  }
  return CopyOut(ToCp932(folder), out, outSize);
}

std::string GetUserDataFolder() {
  int csidl = CSIDL_COMMON_APPDATA;
  // The machine key is asked first. csidl keeps the shared folder unless a flag changes it.
  if (!ApplyPackageFlag("HKEY_LOCAL_MACHINE\\SOFTWARE\\Tevora", csidl)) {
    ApplyPackageFlag("HKEY_CURRENT_USER\\SOFTWARE\\Tevora", csidl);
  }
  char folder[kMaxPathBytes * 4];
  if (!GetSpecialFolderPath(nullptr, folder, csidl, sizeof(folder))) folder[0] = '\0';
  return std::string(folder) + "/Tevora";
}

int CreateFolderPath(const char* path) {
  if (!path || !*path) return 1;
  std::filesystem::path target = os::ToFileSystemPath(path);
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : 1;
  std::filesystem::path current;
  // Builds the path one component at a time, so "/a/b" is checked as "/", "/a" and "/a/b", and
  // each parent exists before its child is made.
  for (const auto& part : target) {
    current /= part;
    if (stat(current.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return 1;
      continue;
    }
    // EEXIST is accepted because another process may create the folder between the stat and the
    // mkdir.
    if (mkdir(current.c_str(), 0755) != 0 && errno != EEXIST) return 1;
  }
  return 0;
}

void CollectSubfolders(const char* folder, std::vector<std::string>& list) {
  if (!folder) return;
  std::set<std::pair<dev_t, ino_t>> seen;
  struct stat st {};
  // The starting folder counts as visited, so a link back to it is neither listed nor entered.
  // Results are appended to whatever list already holds.
  if (stat(os::ToFileSystemPath(folder).c_str(), &st) == 0) seen.insert({st.st_dev, st.st_ino});
  Collect(folder, seen, list);
}

// MountPackages: where package archives are looked for, from the settings.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/limits.h"
#include "engine/package/pac_archive.h"
#include "engine/package/package_list.h"
#include "engine/util/path_names.h"
#include "engine/util/registry.h"
#include "engine/util/trace.h"
#include "platform/os/paths.h"

namespace {

constexpr char kUserKey[] = "HKEY_CURRENT_USER\\SOFTWARE\\Tevora";
constexpr char kMachineKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tevora";

// A string setting of the current user, else of the machine (asked only when
// the user has no such value). True when either has it.
bool ReadPackageSetting(const char* name, std::string& value) {
  char buffer[kMaxPathBytes] = {};
  // The machine key is asked only when the user key reports the value missing; any other result
  // settles the search.
  if (ReadRegString(kUserKey, name, buffer, sizeof(buffer)) == kRegValueMissing &&
      ReadRegString(kMachineKey, name, buffer, sizeof(buffer)) == kRegValueMissing) {
    return false;
  }
  // Ends the text inside the buffer even if a value filled it completely.
  buffer[sizeof(buffer) - 1] = '\0';
  value = buffer;
  return true;
}

void SearchFolder(const std::filesystem::path& folder, std::vector<std::string>& files) {
  EngineTrace("path[%s]\n", folder.c_str());
  CPacArchive::FindFilesRecursive(folder.string(), &files);
}

}  // namespace

std::vector<std::string> FindPackageCandidateFiles() {
  std::vector<std::string> files;
  std::string packageDir;
  if (ReadPackageSetting("PackageDir", packageDir)) {
    RemoveTrailingSeparators(packageDir);
    // A setting that is empty after trimming searches nothing, which leads to the program folder
    // below.
    if (!packageDir.empty()) SearchFolder(os::ToFileSystemPath(packageDir), files);
    EngineTrace("基本packサーチ\n");
  }
  // Tests for files found, not for the setting, so a configured folder without archives falls back
  // as well.
  if (files.empty()) {
    EngineTrace("基本packブートフォルダサーチ\n");
    SearchFolder(os::AppFolder() / "pacdat", files);
    if (files.empty()) EngineTrace("基本packが見つからなかった\n");
  }
  std::string flag;
  // A missing flag, or one with another text than "USER" in either case, selects the shared data
  // folder.
  const bool perUser = ReadPackageSetting("AddPackageFlag", flag) && StrEqualNoCase(flag.c_str(), "USER");
  const std::filesystem::path extra = (perUser ? os::UserDataHome() : os::CommonDataFolder()) / "pacdat";
  EngineTrace("addfolder[%s]\n", extra.c_str());
  SearchFolder(extra, files);
  // After a fallback above, this lists the same files a second time; MountPackageFiles drops the
  // repeats by time value and path.
  SearchFolder(os::AppFolder() / "pacdat", files);
  return files;
}

HRESULT MountPackages(void* ownerWindow) {
  (void)ownerWindow;
  const std::vector<std::string> files = FindPackageCandidateFiles();
  if (files.empty()) {
    // MountPackageFiles, which resets the list itself, is not reached on this path, so archives of
    // an earlier mount are closed here.
    UnmountPackages();
    EngineTrace("packは見つからなかった\n");
    return E_FAIL;
  }
  return MountPackageFiles(files);
}

HRESULT MountPackagesAtStartup() { return MountPackages(nullptr); }

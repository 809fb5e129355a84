#pragma once
// Fixtures for tests that need package archives: packing a folder with the
// system's own packer, pointing the application folder somewhere for a test,
// and a mount that is undone when the test ends. Header-only, so only tests
// that link tevora_engine pull it in.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/package/pac_writer.h"
#include "engine/package/package_constants.h"
#include "engine/package/package_list.h"
#include "platform/os/paths.h"

namespace testsupport {

// Packs every file below source into an archive at output; timeValue 0 keeps
// the packer's own time stamp. For mode 3, key is the 32-digit user id.
inline bool PackFolder(const std::filesystem::path& source, const std::filesystem::path& output, uint8_t mode = 2,
                       const std::string& key = pkgconst::PackageKeyPrefix(52), uint32_t timeValue = 0) {
  CPacWriter writer;
  if (writer.Create(output.string(), source.string(), 0, mode, key) != kPacCreateOk) return false;
  writer.SetTimeValue(timeValue);
  while (writer.AddNextEntry() >= 0) {
  }
  return writer.Finish() == 0;
}

// Makes os::AppFolder() a given folder for the life of the object.
class ScopedAppFolder {
 public:
  explicit ScopedAppFolder(const std::filesystem::path& folder) {
    os::SetAppFolderForTesting(folder);
    os::ClearDataPathCache();
  }
  ~ScopedAppFolder() {
    os::SetAppFolderForTesting({});
    os::ClearDataPathCache();
  }
  ScopedAppFolder(const ScopedAppFolder&) = delete;
  ScopedAppFolder& operator=(const ScopedAppFolder&) = delete;
};

// Mounts the given archive files in this order of discovery; unmounts on exit.
class ScopedMount {
 public:
  explicit ScopedMount(const std::vector<std::filesystem::path>& archives) {
    std::vector<std::string> paths;
    for (const auto& a : archives) paths.push_back(a.string());
    m_result = MountPackageFiles(paths);
  }
  ScopedMount() = default;
  ~ScopedMount() { UnmountPackages(); }
  ScopedMount(const ScopedMount&) = delete;
  ScopedMount& operator=(const ScopedMount&) = delete;

  HRESULT Result() const { return m_result; }

 private:
  HRESULT m_result = E_FAIL;
};

}  // namespace testsupport

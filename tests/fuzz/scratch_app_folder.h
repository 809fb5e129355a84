#pragma once
// A scratch application folder for fuzz targets whose readers take file
// names: made once per process under the temporary folder, set as the
// application folder (so data paths resolve into it), removed at exit.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/os/file_io.h"
#include "platform/os/paths.h"

namespace fuzzsupport {

class ScratchAppFolder {
 public:
  explicit ScratchAppFolder(const std::string& tag) {
    m_path = std::filesystem::temp_directory_path() / ("tevora-" + tag + "-fuzz-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(m_path / "data", ec);
    os::SetAppFolderForTesting(m_path);
    os::ClearDataPathCache();
    // Scratch files need no flush to disk.
    os::SetFileSyncForTesting(false);
  }
  ~ScratchAppFolder() {
    os::SetAppFolderForTesting({});
    os::ClearDataPathCache();
    os::SetFileSyncForTesting(true);
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  ScratchAppFolder(const ScratchAppFolder&) = delete;
  ScratchAppFolder& operator=(const ScratchAppFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  // Writes the bytes as the file at a path relative to the folder; false
  // when it cannot be written.
  bool Put(const std::string& relative, const void* data, size_t size) const {
    std::error_code ec;
    std::filesystem::create_directories((m_path / relative).parent_path(), ec);
    return os::WriteFileAtomic(m_path / relative, data, size);
  }

 private:
  std::filesystem::path m_path;
};

}  // namespace fuzzsupport

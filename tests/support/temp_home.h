#pragma once
// A temporary TEVORA_HOME for the life of one test: settings and user data go
// below a fresh folder that is removed afterwards, so no test touches a real home.
#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

class TempHome {
 public:
  // namePart goes into the folder's name (a test of names with letters
  // outside CP932, say); empty for none.
  explicit TempHome(std::string_view namePart = {});
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  // The engine's CP932 form of the path of name below the folder (of the
  // folder itself for none), as the engine's file functions take paths.
  std::string EnginePath(const std::string& name = {}) const;

 private:
  std::filesystem::path m_path;
  std::string m_previous;
  bool m_hadPrevious = false;
};

// A fresh empty folder removed when the object goes away.
class TempDir {
 public:
  explicit TempDir(std::string_view namePart = {});
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  // The engine's CP932 form of the path of name below the folder (of the
  // folder itself for none), as the engine's file functions take paths.
  std::string EnginePath(const std::string& name = {}) const;

 private:
  std::filesystem::path m_path;
};

// A fresh empty folder that stands as the system's temporary folder (TMPDIR)
// while the object lives, so a test sees every temporary file code makes.
class TempSystemFolder {
 public:
  TempSystemFolder();
  ~TempSystemFolder();
  TempSystemFolder(const TempSystemFolder&) = delete;
  TempSystemFolder& operator=(const TempSystemFolder&) = delete;

  const std::filesystem::path& Path() const { return m_dir.Path(); }

 private:
  TempDir m_dir;
  std::string m_previous;
  bool m_hadPrevious = false;
};

// The engine's CP932 form of a file-system path (os::Utf8ToCp932Path).
std::string EnginePath(const std::filesystem::path& path);

// Writes bytes to a file, creating parent folders; for building fixtures.
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFileBytes(const std::filesystem::path& path);

}  // namespace testsupport

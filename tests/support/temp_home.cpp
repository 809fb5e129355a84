/*
 * Makes uniquely named folders for tests and removes them when their objects go, with helpers to
 * name, write and read files there. TempHome and TempSystemFolder also save an environment
 * variable, point it at their folder and restore it on destruction. The environment belongs to the
 * whole process, so objects that set the same variable must end in reverse order of creation.
 */
#include "tests/support/temp_home.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "platform/os/cp932.h"

namespace testsupport {
namespace {

std::filesystem::path MakeUniqueFolder(const char* prefix, std::string_view namePart) {
  std::string name = prefix;
  if (!namePart.empty()) (name += namePart) += "-";
  // mkdtemp overwrites the six X's in place, so the string must be writable; namePart "abc" gives
  // tevora-home-abc- plus six characters.
  std::string pattern = (std::filesystem::temp_directory_path() / (name + "XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

TempHome::TempHome(std::string_view namePart) : m_path(MakeUniqueFolder("tevora-home-", namePart)) {
  if (const char* old = std::getenv("TEVORA_HOME")) {
    // Copied before setenv, which may invalidate the pointer from getenv.
    m_previous = old;
    m_hadPrevious = true;
  }
  setenv("TEVORA_HOME", m_path.c_str(), 1);
}

TempHome::~TempHome() {
  if (m_hadPrevious) {
    setenv("TEVORA_HOME", m_previous.c_str(), 1);
  } else {
    unsetenv("TEVORA_HOME");
  }
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(m_path, ec);
}

std::string TempHome::EnginePath(const std::string& name) const {
  return testsupport::EnginePath(name.empty() ? m_path : m_path / name);
}

TempDir::TempDir(std::string_view namePart) : m_path(MakeUniqueFolder("tevora-tmp-", namePart)) {}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::EnginePath(const std::string& name) const {
  return testsupport::EnginePath(name.empty() ? m_path : m_path / name);
}

TempSystemFolder::TempSystemFolder() {
  if (const char* old = std::getenv("TMPDIR")) {
    m_previous = old;
    m_hadPrevious = true;
  }
  setenv("TMPDIR", m_dir.Path().c_str(), 1);
}

// m_dir is destroyed after this body, so TMPDIR is restored before the folder is removed.
TempSystemFolder::~TempSystemFolder() {
  if (m_hadPrevious) {
    setenv("TMPDIR", m_previous.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

std::string EnginePath(const std::filesystem::path& path) { return os::Utf8ToCp932Path(path.string()); }

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testsupport

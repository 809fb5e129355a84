#include "platform/os/owned_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string>
#include <system_error>

namespace os {
namespace {

// The lock file inside an owned folder, and the name it is made under: it
// takes its final name only once it is locked, so that no one sees it free
// while its owner is still taking it.
constexpr const char* kLockName = ".owner";
constexpr const char* kNewLockName = ".owner.new";
// mkdtemp's random letters.
constexpr size_t kUniqueLetters = 6;

// Whether name is prefix, a process number, '-' and the random letters.
bool IsOwnedFolderName(const std::string& name, std::string_view prefix) {
  if (name.size() < prefix.size() + 2 + kUniqueLetters || name.compare(0, prefix.size(), prefix) != 0) return false;
  const size_t dash = name.size() - kUniqueLetters - 1;
  if (name[dash] != '-' || dash == prefix.size()) return false;
  for (size_t i = prefix.size(); i < dash; ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  for (size_t i = dash + 1; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

void RemoveTree(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace

OwnedFolder::~OwnedFolder() { Remove(); }

OwnedFolder::OwnedFolder(OwnedFolder&& other) noexcept
    : m_path(std::move(other.m_path)), m_lock(std::move(other.m_lock)) {
  other.m_path.clear();
}

OwnedFolder& OwnedFolder::operator=(OwnedFolder&& other) noexcept {
  if (this != &other) {
    Remove();
    m_path = std::move(other.m_path);
    other.m_path.clear();
    m_lock = std::move(other.m_lock);
  }
  return *this;
}

bool OwnedFolder::Create(const std::filesystem::path& parent, std::string_view prefix, int* error) {
  Remove();
  auto fail = [&](int e) {
    if (error) *error = e != 0 ? e : EIO;
    return false;
  };
  std::string pattern =
      (parent / (std::string(prefix) + std::to_string(::getpid()) + "-" + std::string(kUniqueLetters, 'X'))).string();
  if (!::mkdtemp(pattern.data())) return fail(errno);
  const std::filesystem::path folder = pattern;
  const std::filesystem::path newLock = folder / kNewLockName;
  const int fd = ::open(newLock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int e = errno;
    RemoveTree(folder);
    return fail(e);
  }
  ::close(fd);
  ExclusiveFileHold lock(newLock);
  if (!lock.Held() || ::rename(newLock.c_str(), (folder / kLockName).c_str()) != 0) {
    const int e = errno;
    RemoveTree(folder);
    return fail(e);
  }
  m_path = folder;
  m_lock = std::move(lock);
  return true;
}

void OwnedFolder::Remove() {
  if (m_path.empty()) return;
  // Removed while still held, so that no one else takes it half removed.
  RemoveTree(m_path);
  m_path.clear();
  m_lock.Release();
}

int RemoveAbandonedFolders(const std::filesystem::path& parent, std::string_view prefix) {
  int removed = 0;
  std::error_code ec;
  std::filesystem::directory_iterator it(parent.empty() ? std::filesystem::path(".") : parent, ec);
  for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path folder = it->path();
    if (!IsOwnedFolderName(folder.filename().string(), prefix)) continue;
    // A real folder only, never one reached through a link.
    std::error_code statError;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, statError))) continue;
    const ExclusiveFileHold lock(folder / kLockName);
    if (!lock.Held()) continue;  // no lock file of ours, or its owner still works there
    RemoveTree(folder);
    ++removed;
  }
  return removed;
}

}  // namespace os

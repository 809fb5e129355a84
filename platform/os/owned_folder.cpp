#include "platform/os/owned_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <system_error>
#include <vector>

namespace os {
namespace {

// The lock file inside an owned folder, and the name it is made under: it
// takes its final name only once it is locked, so that no one sees it free
// while its owner is still taking it.
constexpr const char* kLockName = ".owner";
constexpr const char* kNewLockName = ".owner.new";
// mkdtemp's random letters.
constexpr size_t kUniqueLetters = 6;
// The longest host name a folder's name gives.
constexpr size_t kHostNameLimit = 64;

std::atomic<void (*)(std::string_view)> g_stepHook{nullptr};

void Step(std::string_view step) {
  if (auto* hook = g_stepHook.load()) hook(step);
}

// The process number a name of the form prefix host '-' pid '-' letters gives;
// 0 when the name is of another form or another host.
pid_t OwnerProcess(const std::string& name, std::string_view prefix, const std::string& host) {
  const std::string head = std::string(prefix) + host + "-";
  if (name.size() < head.size() + 2 + kUniqueLetters || name.compare(0, head.size(), head) != 0) return 0;
  const size_t dash = name.size() - kUniqueLetters - 1;
  if (name[dash] != '-' || dash == head.size() || dash - head.size() > 9) return 0;
  for (size_t i = head.size(); i < dash; ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
  for (size_t i = dash + 1; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return 0;
  const long pid = std::stol(name.substr(head.size(), dash - head.size()));
  return pid > 0 && pid <= INT_MAX ? pid_t(pid) : 0;
}

// Whether a process of that number runs on this host (stopped or not).
bool ProcessLives(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

std::vector<std::string> EntryNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  return names;
}

// Removes the owner's own folder: every entry but the lock file (whatever it
// is), then the lock file, then the folder, so that until the folder is empty
// its lock says that it is in use.
void RemoveOwnFolder(const std::filesystem::path& folder) {
  for (const std::string& name : EntryNames(folder)) {
    if (name == kLockName) continue;
    std::error_code ec;
    std::filesystem::remove_all(folder / name, ec);
    Step("emptying");
  }
  ::unlink((folder / kLockName).c_str());
  Step("lock removed");
  ::rmdir(folder.c_str());
}

// Whether every entry of an abandoned folder is the owner's: its lock files
// and files of the owner's kinds, each a regular file of the user's.
bool HoldsOnlyTheOwnersFiles(const std::filesystem::path& folder, const OwnersFileTest& isOwnersFile) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if (name != kLockName && name != kNewLockName && !isOwnersFile(name)) return false;
  }
  return !ec;
}

// Removes an abandoned folder, the lock file last: a sweep killed part way
// leaves a folder that the next sweep recognises as this one did.
void RemoveAbandonedFolder(const std::filesystem::path& folder, const OwnersFileTest& isOwnersFile) {
  for (const std::string& name : EntryNames(folder)) {
    if (name == kLockName || name == kNewLockName || !isOwnersFile(name)) continue;
    ::unlink((folder / name).c_str());
    Step("sweeping");
  }
  ::unlink((folder / kNewLockName).c_str());
  ::unlink((folder / kLockName).c_str());
  Step("swept lock removed");
  ::rmdir(folder.c_str());
}

}  // namespace

std::string OwnedFolderHostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  std::string host(name, std::min(std::char_traits<char>::length(name), kHostNameLimit));
  for (char& c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_') c = '_';
  return host;
}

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
  std::string pattern = (parent / (std::string(prefix) + OwnedFolderHostName() + "-" + std::to_string(::getpid()) +
                                   "-" + std::string(kUniqueLetters, 'X')))
                            .string();
  if (!::mkdtemp(pattern.data())) return fail(errno);
  Step("made");
  const std::filesystem::path folder = pattern;
  const std::filesystem::path newLock = folder / kNewLockName;
  const int fd = ::open(newLock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    const int e = errno;
    RemoveOwnFolder(folder);
    return fail(e);
  }
  ::close(fd);
  Step("lock file made");
  ExclusiveFileHold lock(newLock);
  if (lock.Held()) Step("locked");
  if (!lock.Held() || ::rename(newLock.c_str(), (folder / kLockName).c_str()) != 0) {
    const int e = errno;
    RemoveOwnFolder(folder);
    return fail(e);
  }
  m_path = folder;
  m_lock = std::move(lock);
  return true;
}

void OwnedFolder::Remove() {
  if (m_path.empty()) return;
  // Removed while still held, so that no one else takes it half removed.
  RemoveOwnFolder(m_path);
  m_path.clear();
  m_lock.Release();
}

int RemoveAbandonedFolders(const std::filesystem::path& parent, std::string_view prefix,
                           const OwnersFileTest& isOwnersFile) {
  const std::string host = OwnedFolderHostName();
  std::vector<std::filesystem::path> candidates;
  {
    std::error_code ec;
    std::filesystem::directory_iterator it(parent.empty() ? std::filesystem::path(".") : parent, ec);
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) candidates.push_back(it->path());
  }
  int removed = 0;
  for (const std::filesystem::path& folder : candidates) {
    const pid_t owner = OwnerProcess(folder.filename().string(), prefix, host);
    if (owner == 0) continue;
    // A real folder of the user's only, never one reached through a link.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    const std::filesystem::path lockFile = folder / kLockName;
    const ExclusiveFileHold lock(lockFile);
    if (!lock.Held()) {
      // A lock file that is held (its owner works there) or that is not one.
      struct stat lockStat {};
      if (::lstat(lockFile.c_str(), &lockStat) == 0 || errno != ENOENT) continue;
      // No lock file: its owner was making the folder or had nearly removed
      // it, and is gone only when its process is.
      if (ProcessLives(owner)) continue;
    }
    if (!HoldsOnlyTheOwnersFiles(folder, isOwnersFile)) continue;
    RemoveAbandonedFolder(folder, isOwnersFile);
    ++removed;
  }
  return removed;
}

void SetOwnedFolderStepHookForTesting(void (*hook)(std::string_view step)) { g_stepHook = hook; }

}  // namespace os

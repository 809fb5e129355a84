#include "platform/os/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

namespace os {
namespace {

std::mutex g_hookMutex;
std::function<bool(const std::filesystem::path&)> g_failureHook;
std::atomic<uint64_t> g_tempCounter{0};
std::atomic<bool> g_sync{true};

// A save's temporary sits beside its target as "<stem>.~sv<tag>-<unique>.tmp":
// the stem is the target's name cut to fit (so that a 255-byte name still has a
// temporary name that fits), the tag a hash of the whole name (targets whose
// names share the cut stem keep apart), the unique part random. While a save
// writes it, it holds an exclusive lock on the temporary; one nobody holds is
// the debris of a save that was killed, and the next save of the target
// removes it.
constexpr size_t kTempStemBytes = 200;
constexpr int kTempNameAttempts = 16;
constexpr std::string_view kTempMarker = ".~sv";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr size_t kTempUniqueDigits = 16;

std::string Hex(uint64_t v, int digits) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s(size_t(digits), '0');
  for (int i = digits - 1; i >= 0; --i, v >>= 4) s[size_t(i)] = kDigits[v & 15];
  return s;
}

// The target's name cut to kTempStemBytes, not inside a UTF-8 sequence.
std::string TempStem(const std::string& name) {
  if (name.size() <= kTempStemBytes) return name;
  size_t cut = kTempStemBytes;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

// "<stem>.~sv<tag>-": what every temporary of the target starts with.
std::string TempPrefix(const std::string& name) {
  uint32_t hash = 2166136261u;  // FNV-1a over the whole name
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  return TempStem(name) + std::string(kTempMarker) + Hex(hash, 8) + "-";
}

uint64_t UniqueNumber() {
  uint64_t v = 0;
  if (::getrandom(&v, sizeof v, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof v)) {
    // No entropy yet: the process id, the clock and a counter still differ
    // from one attempt to the next.
    v = uint64_t(::getpid()) << 40 ^
        uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  return v ^ (g_tempCounter++ * 0x9E3779B97F4A7C15ull);
}

bool IsHexDigits(std::string_view s) {
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return !s.empty();
}

bool IsDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return !s.empty();
}

// A name as earlier builds made them: "<target name>.tmp<pid>_<n>", with no
// lock. The current process never makes those, so one with its own process id,
// or with the id of a process that no longer runs, has no owner.
// When this process started (near enough: when the library was loaded).
const std::filesystem::file_time_type g_processStart = std::filesystem::file_time_type::clock::now();

bool OlderThanThisProcess(const std::filesystem::path& file) {
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(file, ec);
  return !ec && written < g_processStart;
}

bool IsOwnerlessLegacyTemp(std::string_view entry, const std::string& name, const std::filesystem::path& file) {
  if (entry.size() <= name.size() + 4 || entry.substr(0, name.size()) != name) return false;
  std::string_view rest = entry.substr(name.size());
  if (rest.substr(0, 4) != ".tmp") return false;
  rest.remove_prefix(4);
  size_t bar = rest.find('_');
  if (bar == std::string_view::npos || !IsDigits(rest.substr(0, bar)) || !IsDigits(rest.substr(bar + 1))) {
    return false;
  }
  if (bar > 9) return true;  // no process has such an id
  pid_t pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, bar))));
  if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)) return true;
  // The id lives on in another process (pid 1, or an id used again): only an
  // earlier build made such names, so one from before this process is debris.
  return OlderThanThisProcess(file);
}

// "<anything>.~sv<8 hex>-<16 hex>.tmp": a temporary of this naming, of any target.
bool IsOurTemporaryName(std::string_view entry) {
  constexpr size_t kTail = kTempMarker.size() + 8 + 1 + kTempUniqueDigits + kTempSuffix.size();
  if (entry.size() <= kTail) return false;
  const std::string_view tail = entry.substr(entry.size() - kTail);
  return tail.substr(0, kTempMarker.size()) == kTempMarker && IsHexDigits(tail.substr(kTempMarker.size(), 8)) &&
         tail[kTempMarker.size() + 8] == '-' &&
         IsHexDigits(tail.substr(kTempMarker.size() + 9, kTempUniqueDigits)) &&
         tail.substr(kTail - kTempSuffix.size()) == kTempSuffix;
}

// Removes the file when no save holds its lock, and it is still the file
// that was opened (not one made under the same name since).
void RemoveIfUnlocked(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {}, named {};
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
      ::lstat(file.c_str(), &named) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
    ::unlink(file.c_str());
  }
  ::close(fd);
}

// Clears the temporaries in the target's folder that no running save owns:
// every one of this naming (whatever file it was for: a killed first save to a
// new name leaves one no later save of that name would clear), and the target's
// own old-style ones.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
  const std::string name = target.filename().string();
  std::filesystem::path folder = target.parent_path();
  std::error_code ec;
  std::filesystem::directory_iterator it(folder.empty() ? std::filesystem::path(".") : folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (IsOurTemporaryName(entry) || IsOwnerlessLegacyTemp(entry, name, it->path())) RemoveIfUnlocked(it->path());
  }
}

// The file a save to target replaces: the end of its chain of symbolic links,
// so that the link stays and the file it names gets the new content.
std::filesystem::path ResolveSaveTarget(const std::filesystem::path& target) {
  std::filesystem::path path = target;
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return path;
    const std::filesystem::path next = std::filesystem::read_symlink(path, ec);
    if (ec) return path;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path;  // a loop: the rename fails as it would have
}

// Why the last save on this thread failed, as errno.
thread_local int t_lastSaveError = 0;

// Records errno (or the given error) for LastSaveErrorText and returns false.
bool NoteSaveError(int error = errno) {
  t_lastSaveError = error != 0 ? error : EIO;
  return false;
}

// Creates and locks a fresh temporary for the target; -1 when none can be made.
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path* temp) {
  const std::string prefix = TempPrefix(target.filename().string());
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    std::filesystem::path candidate =
        target.parent_path() / (prefix + Hex(UniqueNumber(), int(kTempUniqueDigits)) + std::string(kTempSuffix));
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // someone's leftover: take another name
      NoteSaveError();
      return -1;
    }
    // Another save's clean-up may have taken the file between the open and the
    // lock; then the name no longer leads to it and a new one is taken.
    struct stat opened {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        ::lstat(candidate.c_str(), &named) == 0 && opened.st_ino == named.st_ino && opened.st_dev == named.st_dev) {
      *temp = std::move(candidate);
      return fd;
    }
    ::close(fd);
  }
  NoteSaveError(EEXIST);
  return -1;
}

bool ShouldFail(const std::filesystem::path& target) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  return g_failureHook && g_failureHook(target);
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::function<void(const std::filesystem::path&)> g_folderSyncHook;
std::function<void(const std::filesystem::path&)> g_fileSyncHook;

}  // namespace

int SyncFile(const std::filesystem::path& file) {
  if (!g_sync.load()) return 0;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    if (g_fileSyncHook) g_fileSyncHook(file);
  }
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno;
  const int synced = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return synced;
}

void SyncFolder(const std::filesystem::path& folder) {
  if (!g_sync.load()) return;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    if (g_folderSyncHook) g_folderSyncHook(folder);
  }
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

bool WriteFileAtomic(const std::filesystem::path& target, const void* data, size_t size) {
  if (size > 0 && data == nullptr) return false;
  AtomicFileWriter writer;
  return writer.Open(target) && writer.Write(data, size) && writer.Commit();
}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

bool AtomicFileWriter::Open(const std::filesystem::path& target) {
  Abandon();
  m_failed = false;
  m_size = 0;
  if (target.empty() || target.filename().empty()) return false;
  m_failHalfWay = ShouldFail(target);
  const std::filesystem::path file = ResolveSaveTarget(target);
  RemoveStaleTemporaries(file);
  t_lastSaveError = 0;
  m_fd = CreateTemporary(file, &m_temp);
  if (m_fd < 0) return false;
  m_target = file;
  // A replaced file keeps its permissions.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(m_fd, old.st_mode & 07777);
  return true;
}

bool AtomicFileWriter::Write(const void* data, size_t size) {
  if (m_fd < 0 || m_failed || (size > 0 && data == nullptr)) return m_failed = true, false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (m_failHalfWay) {
    WriteAll(m_fd, bytes, size / 2);
    return m_failed = true, NoteSaveError(ENOSPC);  // the test hook stands for a full disk
  }
  if (!WriteAll(m_fd, bytes, size)) return m_failed = true, NoteSaveError();
  m_size += size;
  return true;
}

bool AtomicFileWriter::WriteAt(uint64_t offset, const void* data, size_t size) {
  if (m_fd < 0 || m_failed || offset > m_size || size > m_size - offset || (size > 0 && data == nullptr))
    return m_failed = true, false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    ssize_t n = ::pwrite(m_fd, bytes, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return m_failed = true, NoteSaveError();
    bytes += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool AtomicFileWriter::Commit() {
  if (m_fd < 0) return false;
  bool ok = !m_failed && ((!g_sync.load() || ::fsync(m_fd) == 0) || NoteSaveError());
  // The lock is held until the temporary has its final name (or is gone).
  ok = ok && (::rename(m_temp.c_str(), m_target.c_str()) == 0 || NoteSaveError());
  if (!ok) ::unlink(m_temp.c_str());
  ok = (::close(m_fd) == 0) && ok;
  m_fd = -1;
  m_failed = !ok;
  if (ok && g_sync.load()) SyncFolder(m_target.parent_path());
  return ok;
}

void AtomicFileWriter::Abandon() {
  if (m_fd < 0) return;
  ::unlink(m_temp.c_str());
  ::close(m_fd);
  m_fd = -1;
  m_failed = true;
}

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out, size_t maxBytes) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return false;
  }
  out.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  bool ok = true;
  while (done < out.size()) {
    ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;  // the file shrank or could not be read
      break;
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

bool IsSaveTemporaryName(std::string_view name) { return IsOurTemporaryName(name); }

std::filesystem::path TemporaryPathForTesting(const std::filesystem::path& target) {
  return target.parent_path() /
         (TempPrefix(target.filename().string()) + Hex(UniqueNumber(), int(kTempUniqueDigits)) + std::string(kTempSuffix));
}

void SetFileSyncForTesting(bool on) { g_sync = on; }

void SetFileSyncHookForTesting(std::function<void(const std::filesystem::path&)> hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_fileSyncHook = std::move(hook);
}

void SetFolderSyncHookForTesting(std::function<void(const std::filesystem::path&)> hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_folderSyncHook = std::move(hook);
}

void SetWriteFailureHookForTesting(std::function<bool(const std::filesystem::path&)> hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_failureHook = std::move(hook);
}

std::string LastSaveErrorText() { return SaveErrorText(t_lastSaveError); }

std::string SaveErrorText(int error) {
  switch (error) {
    case 0: return {};
    case EACCES:
    case EPERM: return "この場所には書き込めません。";
    case EROFS: return "読み取り専用のため書き込めません。";
    case ENAMETOOLONG: return "ファイルの名前が長すぎます。";
    case ENOSPC:
    case EDQUOT: return "ディスクの空きが足りません。";
    case ENOENT:
    case ENOTDIR: return "保存先のフォルダが見つかりません。";
    case EISDIR: return "同じ名前のフォルダがあります。";
    case EEXIST: return "一時ファイルを作れません。";
    default: return "書き込めませんでした。";
  }
}

}  // namespace os

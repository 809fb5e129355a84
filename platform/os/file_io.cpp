#include "platform/os/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>

namespace os {
namespace {

std::mutex g_hookMutex;
std::function<bool(const std::filesystem::path&)> g_failureHook;
std::atomic<unsigned> g_tempCounter{0};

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

// Flushes the folder entry of a renamed file; a failure here is not reported, as
// the data themselves are already on disk.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& target, const void* data, size_t size) {
  if (target.empty() || target.filename().empty()) return false;
  if (size > 0 && data == nullptr) return false;
  const bool fail = ShouldFail(target);
  std::filesystem::path temp = target;
  temp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(g_tempCounter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // A replaced file keeps its permissions.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  const auto* bytes = static_cast<const uint8_t*>(data);
  bool ok = fail ? (WriteAll(fd, bytes, size / 2), false) : WriteAll(fd, bytes, size);
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(target.parent_path());
  return true;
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

void SetWriteFailureHookForTesting(std::function<bool(const std::filesystem::path&)> hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_failureHook = std::move(hook);
}

}  // namespace os

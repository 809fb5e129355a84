#include "platform/os/file_hold.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace os {

ExclusiveFileHold::ExclusiveFileHold(const std::filesystem::path& path) {
  int fd;
  // Non-blocking: a pipe under the name must not stall the open. Open for
  // writing: over NFS an exclusive lock is a write lock, which a file opened
  // only for reading cannot take.
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  struct stat st {};
  int rc = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? 0 : -1;
  if (rc == 0) {
    do {
      rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
  }
  if (rc != 0) {
    ::close(fd);
    return;
  }
  m_fd = fd;
}

ExclusiveFileHold::~ExclusiveFileHold() { Release(); }

ExclusiveFileHold& ExclusiveFileHold::operator=(ExclusiveFileHold&& other) noexcept {
  if (this != &other) {
    Release();
    m_fd = other.m_fd;
    other.m_fd = -1;
  }
  return *this;
}

void ExclusiveFileHold::Release() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

}  // namespace os

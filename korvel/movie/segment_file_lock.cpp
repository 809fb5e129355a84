/*
 * Tries to lock a file without waiting and keeps the descriptor only on success.
 */
#include "korvel/movie/segment_file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace korvel::movie {

SegmentFileLock::SegmentFileLock(const std::filesystem::path& path) {
  int fd;
  do {
    // With O_NOFOLLOW, a path whose last part is a symbolic link fails.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return;
  }
  m_fd = fd;
}

SegmentFileLock::~SegmentFileLock() {
  // Closing releases the flock; -1 means never locked or moved from.
  if (m_fd >= 0) ::close(m_fd);
}

}  // namespace korvel::movie

/*
 * Wraps one POSIX file descriptor, retrying interrupted calls and continuing partial transfers so
 * that callers see whole reads and writes.
 */
#include "engine/package/pac_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CPacFile::~CPacFile() { Close(); }

bool CPacFile::Open(const std::string& path, Access access, Disposition disposition) {
  Close();
  m_path = path;
  int flags = O_CLOEXEC;
  if (access == kRead) {
    flags |= O_RDONLY;
  } else {
    flags |= O_WRONLY;
    // Without kCreateAlways a write open keeps the old content and fails if the file is missing.
    if (disposition == kCreateAlways) flags |= O_CREAT | O_TRUNC;
  }
  m_fd = ::open(path.c_str(), flags, 0644);
  if (m_fd < 0) return false;
  struct stat st {};
  // A folder can be opened for reading too, so the type is checked, on the descriptor itself so
  // that it concerns the very file opened.
  if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    return false;
  }
  return true;
}

void CPacFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

size_t CPacFile::Read(void* buffer, size_t n) {
  if (m_fd < 0) return 0;
  size_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < n) {
    const ssize_t got = ::read(m_fd, out + done, n - done);
    if (got < 0 && errno == EINTR) continue;
    // End of file and an error both stop here with the bytes read so far, so callers compare the
    // count with n.
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

bool CPacFile::Write(const void* buffer, size_t n) {
  if (m_fd < 0) return false;
  size_t done = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (done < n) {
    const ssize_t put = ::write(m_fd, in + done, n - done);
    if (put < 0 && errno == EINTR) continue;
    // Earlier pieces may already be in the file when this fails.
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

bool CPacFile::Seek(int64_t offset) {
  return m_fd >= 0 && offset >= 0 && ::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) == offset;
}

int64_t CPacFile::GetSize() const {
  if (m_fd < 0) return -1;
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool CPacFile::Sync() { return m_fd >= 0 && ::fsync(m_fd) == 0; }

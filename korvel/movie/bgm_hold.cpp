#include "korvel/movie/bgm_hold.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace korvel::movie {

bool BgmHold::Open(const std::filesystem::path& path, int* error) {
  Close();
  m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (m_fd < 0 && error) *error = errno;
  struct stat st {};
  // A folder opens for reading too, but is no music.
  if (m_fd >= 0 && (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    Close();
    if (error) *error = EISDIR;
  }
  return m_fd >= 0;
}

void BgmHold::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

}  // namespace korvel::movie

#include "korvel/movie/bgm_hold.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel::movie {

bool BgmHold::Open(const std::filesystem::path& path) {
  Close();
  m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // A folder opens for reading too, but is no music.
  if (m_fd >= 0 && (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))) Close();
  return m_fd >= 0;
}

void BgmHold::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

}  // namespace korvel::movie

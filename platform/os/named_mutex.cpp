/*
 * Turns a mutex name into a lock file path and holds that file with a non-waiting flock() for as
 * long as the object keeps its descriptor open.
 */
#include "platform/os/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/os/paths.h"

namespace os {
namespace {

bool IsPlainNameByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

std::string EscapedFileName(std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if (IsPlainNameByte(c)) {
      out += static_cast<char>(c);
    } else {
      // '%' is escaped as well, so different names never share a file: "a/b" gives "a%2Fb.lock".
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out + ".lock";
}

}  // namespace

std::filesystem::path NamedMutexPath(std::string_view name) {
  return RuntimeFolder() / EscapedFileName(name);
}

NamedMutex::Result NamedMutex::Acquire(std::string_view name) {
  // The old mutex goes first, so a failed call leaves the object holding none.
  Release();
  const std::filesystem::path path = NamedMutexPath(name);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return Result::kFailed;

  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Result::kFailed;

  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Read before close(), which may overwrite errno.
    const bool held = (errno == EWOULDBLOCK);
    ::close(fd);
    return held ? Result::kAlreadyHeld : Result::kFailed;
  }
  m_fd = fd;
  return Result::kOwned;
}

void NamedMutex::Release() {
  if (m_fd < 0) return;
  ::close(m_fd);  // closing the only descriptor of the open file drops the lock
  // Without this a second Release() could close an unrelated file that was given the same number.
  m_fd = -1;
}

}  // namespace os

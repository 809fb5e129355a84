/*
 * Answers questions about files and moves whole blocks of bytes between disk and memory. Each call
 * first rejects a null or empty path, then turns the path into a file system path through the os
 * layer and works on that. The two time functions share one stat helper and differ in how they
 * break up the modification time. Whole reads and writes are left to the os layer, while prefix
 * reads use a descriptor directly. No state is kept between calls.
 */
#include "engine/util/file_access.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/limits.h"
#include "platform/os/file_io.h"
#include "platform/os/paths.h"

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kFileTimeEpochOffsetSeconds = 11644473600;

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

bool StatPath(const char* path, struct stat& st) {
  if (!path || !*path) return false;
  return stat(os::ToFileSystemPath(path).c_str(), &st) == 0;
}

}  // namespace

int FileExists(const char* pathOrPattern) {
  if (!pathOrPattern || !*pathOrPattern) return 0;
  std::filesystem::path fsPath = os::ToFileSystemPath(pathOrPattern);
  std::string name = fsPath.filename().string();
  if (!HasWildcard(name)) {
    struct stat st {};
    return stat(fsPath.c_str(), &st) == 0 ? 1 : 0;
  }
  // "*.*" matches every name, with or without a dot, as on Windows.
  if (name == "*.*") name = "*";
  // An error while opening or stepping through the folder ends the scan and gives 0, the same
  // answer as no match.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(fsPath.parent_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    if (fnmatch(name.c_str(), it->path().filename().c_str(), FNM_CASEFOLD) == 0) return 1;
  }
  return 0;
}

int GetFileWriteTime(const char* path, FileTime* out) {
  struct stat st {};
  if (!out || !StatPath(path, st)) return 0;
  // Whole seconds are moved to the 1601 epoch before scaling to 100 ns ticks: 1 s and 500 ns after
  // 1970 gives 11644473601 * 10000000 + 5 = 116444736010000005.
  int64_t ticks = (static_cast<int64_t>(st.st_mtim.tv_sec) + kFileTimeEpochOffsetSeconds) * 10000000 +
                  st.st_mtim.tv_nsec / 100;
  // A time before 1601 has no unsigned tick value, so it becomes 0.
  if (ticks < 0) ticks = 0;
  out->lowDateTime = static_cast<uint32_t>(static_cast<uint64_t>(ticks));
  out->highDateTime = static_cast<uint32_t>(static_cast<uint64_t>(ticks) >> 32);
  return 1;
}

int GetFileLocalWriteTime(const char* path, LocalTime* out) {
  struct stat st {};
  if (!out || !StatPath(path, st)) return 0;
  struct tm local {};
  time_t seconds = st.st_mtim.tv_sec;
  if (!localtime_r(&seconds, &local)) return 0;
  // struct tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  out->year = static_cast<uint16_t>(local.tm_year + 1900);
  out->month = static_cast<uint16_t>(local.tm_mon + 1);
  out->dayOfWeek = static_cast<uint16_t>(local.tm_wday);
  out->day = static_cast<uint16_t>(local.tm_mday);
  out->hour = static_cast<uint16_t>(local.tm_hour);
  out->minute = static_cast<uint16_t>(local.tm_min);
  out->second = static_cast<uint16_t>(local.tm_sec);
  out->milliseconds = static_cast<uint16_t>(st.st_mtim.tv_nsec / 1000000);
  return 1;
}

uint8_t* ReadWholeFileAlloc(const char* path, size_t* outSize) {
  if (outSize) *outSize = 0;
  if (!path || !*path) return nullptr;
  std::vector<uint8_t> bytes;
  if (!os::ReadWholeFile(os::ToFileSystemPath(path), bytes, kMaxWholeFileBytes)) return nullptr;
  // An empty file still gets a one-byte block, so a non-null result with size 0 means empty and
  // null means failure.
  auto* block = new (std::nothrow) uint8_t[bytes.empty() ? 1 : bytes.size()];
  if (!block) return nullptr;
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  if (outSize) *outSize = bytes.size();
  return block;
}

size_t ReadFilePrefix(const char* path, void* buffer, size_t maximum) {
  if (!path || !*path || !buffer || maximum == 0) return 0;
  int fd = ::open(os::ToFileSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st {};
  size_t done = 0;
  // The size reported by fstat bounds the read, so a folder, pipe or device is left unread and
  // gives 0.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    size_t want = static_cast<uint64_t>(st.st_size) < maximum ? static_cast<size_t>(st.st_size) : maximum;
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (done < want) {
      ssize_t n = ::read(fd, bytes + done, want - done);
      // A read may deliver less than asked or be interrupted by a signal, so the loop goes on
      // until want is reached. End of file or another error stops it, and the bytes read so far
      // still count.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  return done;
}

int SaveBytesToFile(const char* path, const void* data, size_t size) {
  if (!path || !*path) return 0;
  return os::WriteFileAtomic(os::ToFileSystemPath(path), data, size) ? 1 : 0;
}

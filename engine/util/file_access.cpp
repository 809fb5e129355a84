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
  int64_t ticks = (static_cast<int64_t>(st.st_mtim.tv_sec) + kFileTimeEpochOffsetSeconds) * 10000000 +
                  st.st_mtim.tv_nsec / 100;
  if (ticks < 0) ticks = 0;
  out->lowDateTime = static_cast<uint32_t>(static_cast<uint64_t>(ticks));
  out->highDateTime = static_cast<uint32_t>(static_cast<uint64_t>(ticks) >> 32);
  return 1;
}

uint8_t* ReadWholeFileAlloc(const char* path, size_t* outSize) {
  if (outSize) *outSize = 0;
  if (!path || !*path) return nullptr;
  std::vector<uint8_t> bytes;
  if (!os::ReadWholeFile(os::ToFileSystemPath(path), bytes, kMaxWholeFileBytes)) return nullptr;
  auto* block = new (std::nothrow) uint8_t[bytes.empty() ? 1 : bytes.size()];
  if (!block) return nullptr;
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  if (outSize) *outSize = bytes.size();
  return block;
}

int SaveBytesToFile(const char* path, const void* data, size_t size) {
  if (!path || !*path) return 0;
  return os::WriteFileAtomic(os::ToFileSystemPath(path), data, size) ? 1 : 0;
}

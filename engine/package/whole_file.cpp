/*
 * Reads and replaces user files as a whole, on top of CPacFile and the platform's atomic write.
 * Each function first turns the caller's path into a file-system path, and an empty result counts
 * as failure. The readers differ in how they treat the length: one allocates to fit, one demands
 * an exact size, one takes just the beginning.
 */
#include "engine/package/whole_file.h"

#include <cstring>
#include <vector>

#include "engine/limits.h"
#include "engine/package/data_buffer.h"
#include "engine/package/pac_file.h"
#include "platform/os/file_io.h"
#include "platform/os/paths.h"

namespace fs = std::filesystem;

fs::path UserFilePath(const char* path) {
  if (path == nullptr) return fs::path();
  return os::ToFileSystemPath(path);
}

HRESULT ReadWholeFile(const char* path, char** outBuffer, uint32_t* outSize) {
  if (outBuffer == nullptr || outSize == nullptr) return E_FAIL;
  const fs::path p = UserFilePath(path);
  CPacFile file;
  if (p.empty() || !file.Open(p.string(), CPacFile::kRead, CPacFile::kOpenExisting)) return E_FAIL;
  const int64_t size = file.GetSize();
  // The cap is tested before allocating, so an oversized file costs no memory; it also keeps the
  // later cast to 32 bits within reach of the cap.
  if (size < 0 || uint64_t(size) > kMaxDataFileBytes) return E_FAIL;
  auto* buffer = static_cast<char*>(AllocZeroedBuffer(size_t(size)));
  if (buffer == nullptr || file.Read(buffer, size_t(size)) != size_t(size)) {
    FreeBuffer(buffer);
    return E_FAIL;
  }
  *outBuffer = buffer;
  *outSize = static_cast<uint32_t>(size);
  return S_OK;
}

HRESULT ReadFileExact(const char* path, void* buffer, uint32_t n) {
  if (buffer == nullptr && n > 0) return E_FAIL;
  const fs::path p = UserFilePath(path);
  CPacFile file;
  // The size is compared before reading, so a longer file is refused instead of being cut to n
  // bytes.
  if (!p.empty() && file.Open(p.string(), CPacFile::kRead, CPacFile::kOpenExisting) && file.GetSize() == n &&
      file.Read(buffer, n) == n) {
    return S_OK;
  }
  // A read that broke off may have left some bytes behind.
  if (n > 0) std::memset(buffer, 0, n);
  return E_FAIL;
}

HRESULT ReadFileHead(const char* path, void* buffer, uint32_t n) {
  if (buffer == nullptr && n > 0) return E_FAIL;
  if (n > 0) std::memset(buffer, 0, n);
  const fs::path p = UserFilePath(path);
  CPacFile file;
  // The size is not asked here, so a file longer than n bytes is fine.
  if (!p.empty() && file.Open(p.string(), CPacFile::kRead, CPacFile::kOpenExisting) && file.Read(buffer, n) == n) {
    return S_OK;
  }
  if (n > 0) std::memset(buffer, 0, n);
  return E_FAIL;
}

HRESULT WriteWholeFile(const char* path, const void* buffer, uint32_t n) {
  if (buffer == nullptr && n > 0) return E_FAIL;
  const fs::path p = UserFilePath(path);
  // Also catches a null path, which UserFilePath turns into an empty one.
  if (p.empty()) return E_FAIL;
  return os::WriteFileAtomic(p, buffer, n) ? S_OK : E_FAIL;
}

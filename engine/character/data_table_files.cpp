/*
 * Reads and writes whole data table files, turning every failure into E_FAIL. Reads compare the
 * file size first, and writes check the path before joining it to the application folder.
 */
#include "engine/character/data_table_files.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/package/data_file.h"
#include "engine/package/path_match.h"
#include "engine/util/trace.h"
#include "platform/os/cp932.h"
#include "platform/os/file_io.h"
#include "platform/os/paths.h"

HRESULT ReadEngineDataFileExactSize(const char* path, void* buffer, uint32_t n) {
  if (!path || !buffer) return E_FAIL;
  // The loader reads a prefix; the table files must match in size exactly.
  if (GetDataFileSize(path) != static_cast<int32_t>(n)) {
    // Clears the buffer so the caller never sees stale bytes as table data.
    std::memset(buffer, 0, n);
    EngineTrace("read size error[%s]\n", path);
    return E_FAIL;
  }
  return ReadDataFileExact(path, buffer, n);
}

HRESULT WriteEngineDataFile(const char* path, const void* data, size_t size) {
  if (!path || !data || !IsSafeDataName(path)) return E_FAIL;
  const std::filesystem::path target = os::AppFolder() / os::Cp932ToUtf8(os::NormalizeSeparators(path));
  std::error_code ec;
  // The error code overload avoids an exception; its result is not examined, and success is judged
  // by the write alone.
  std::filesystem::create_directories(target.parent_path(), ec);
  if (!os::WriteFileAtomic(target, data, size)) {
    EngineTrace("write failed[%s]\n", path);
    return E_FAIL;
  }
  return S_OK;
}

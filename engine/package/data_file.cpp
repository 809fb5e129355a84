/*
 * Serves reads by walking the mounted packages in mount order and turning to a loose file only
 * when none of them delivered. The two loaders hold PackageLockGuard from before the walk until
 * they return. A package that has the entry but fails to read it does not end their search, so a
 * later package or the loose file can still answer. ReadDataFileExact builds on LoadDataFileInto,
 * and ListPackEntries on FindPackageEntries.
 */
#include "engine/package/data_file.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "engine/limits.h"
#include "engine/package/loose_file.h"
#include "engine/package/pac_archive.h"
#include "engine/package/pac_file.h"
#include "engine/package/package_list.h"
#include "engine/package/path_match.h"
#include "engine/util/trace.h"

namespace {

// Opens a loose data file; its size is checked against the loader's cap.
bool OpenLooseFile(const char* path, CPacFile& file, int64_t& size) {
  const auto resolved = ResolveLooseDataPath(path);
  if (!resolved || !file.Open(resolved->string(), CPacFile::kRead, CPacFile::kOpenExisting)) return false;
  size = file.GetSize();
  // The sign is tested first, so the cast to unsigned sees only sizes of zero or more.
  return size >= 0 && uint64_t(size) <= kMaxDataFileBytes;
}

std::string LowerAscii(const char* text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

}  // namespace

HRESULT LoadDataFile(const char* path, char** outData, uint32_t* outSize) {
  if (path == nullptr || outData == nullptr || outSize == nullptr) return E_FAIL;
  PackageLockGuard guard;
  for (int i = 0; i < GetMountedPackageCount(); ++i) {
    const CPacArchive* archive = GetMountedPackage(i);
    char* buffer = nullptr;
    uint32_t size = 0;
    const int result = archive->LoadByName(path, &buffer, &size);
    if (result == 0) {
      EngineTrace("PAC経由[%s>%s]\n", archive->Path().c_str(), path);
      *outData = buffer;
      *outSize = size;
      return S_OK;
    }
    // A failed load may have left a block in buffer; it is released before the next package is
    // tried, and null is fine here.
    FreeBuffer(buffer);
  }

  CPacFile file;
  int64_t size = 0;
  if (!OpenLooseFile(path, file, size)) return E_FAIL;
  EngineTrace("フォルダ経由[%s]\n", path);
  auto* buffer = static_cast<char*>(AllocZeroedBuffer(size_t(size)));
  // A short read, say 90 of 100 bytes, counts as a failure, so the caller is not handed a partly
  // filled buffer.
  if (buffer == nullptr || file.Read(buffer, size_t(size)) != size_t(size)) {
    FreeBuffer(buffer);
    *outSize = 0;
    return E_FAIL;
  }
  *outData = buffer;
  *outSize = static_cast<uint32_t>(size);
  return S_OK;
}

HRESULT LoadDataFileInto(const char* path, void* buffer, uint32_t length, uint32_t* outCount) {
  if (path == nullptr || (buffer == nullptr && length > 0)) return E_FAIL;
  PackageLockGuard guard;
  for (int i = 0; i < GetMountedPackageCount(); ++i) {
    const CPacArchive* archive = GetMountedPackage(i);
    const int index = archive->FindEntry(path);
    if (index < 0) continue;
    const int count = archive->ReadEntry(index, buffer, length);
    if (count < 0) continue;  // a corrupt entry: the next archive or the loose file may serve it
    EngineTrace("PAC経由[%s>%s]\n", archive->Path().c_str(), path);
    if (outCount != nullptr) *outCount = static_cast<uint32_t>(count);
    return S_OK;
  }

  CPacFile file;
  int64_t size = 0;
  if (!OpenLooseFile(path, file, size)) return E_FAIL;
  EngineTrace("フォルダ経由[%s]\n", path);
  // With length 64, a 40-byte file gives want 40: the buffer is cleared first, then its start is
  // overwritten and the count is 40. A 100-byte file gives want 64 and needs no clearing, as the
  // read covers the whole buffer.
  const size_t want = std::min<uint64_t>(uint64_t(size), length);
  if (want < length) std::memset(buffer, 0, length);
  if (file.Read(buffer, want) != want) {
    std::memset(buffer, 0, length);
    return E_FAIL;
  }
  if (outCount != nullptr) *outCount = static_cast<uint32_t>(want);
  return S_OK;
}

HRESULT ReadDataFileExact(const char* path, void* buffer, uint32_t n) {
  if (buffer == nullptr && n > 0) return E_FAIL;
  uint32_t count = 0;
  // LoadDataFileInto accepts a file that is too short, so the count has to be compared as well:
  // asking for 20 bytes of a 12-byte file returns S_OK with count 12, which is refused here.
  if (LoadDataFileInto(path, buffer, n, &count) != S_OK) {
    EngineTrace("read failed[%s]\n", path == nullptr ? "" : path);
  } else if (count != n) {
    EngineTrace("read size error[%s]\n", path);
  } else {
    return S_OK;
  }
  // Both failures end here, which also wipes the bytes a short file did deliver. The test on n
  // keeps memset away from the null buffer that is allowed when n is 0.
  if (n > 0) std::memset(buffer, 0, n);
  return E_FAIL;
}

bool DataFileExists(const char* path) {
  if (path == nullptr) return false;
  for (int i = 0; i < GetMountedPackageCount(); ++i) {
    if (GetMountedPackage(i)->FindEntry(path) >= 0) return true;
  }
  return LooseDataFileExists(path);
}

int32_t GetDataFileSize(const char* path) {
  if (path == nullptr) return 0;
  for (int i = 0; i < GetMountedPackageCount(); ++i) {
    const CPacArchive* archive = GetMountedPackage(i);
    const int index = archive->FindEntry(path);
    if (index >= 0) return archive->GetEntrySize(index);
  }
  CPacFile file;
  int64_t size = 0;
  const auto resolved = ResolveLooseDataPath(path);
  // Opened directly and not through OpenLooseFile, so a file above the loader's cap still reports
  // its size.
  if (!resolved || !file.Open(resolved->string(), CPacFile::kRead, CPacFile::kOpenExisting)) return 0;
  size = file.GetSize();
  return size < 0 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(size));
}

int FindPackageEntries(const char* pattern, std::vector<std::string>& out) {
  if (pattern == nullptr) return 0;
  const std::string lowered = LowerAscii(pattern);
  out.clear();
  out.reserve(kFindEntriesReserve);
  std::unordered_set<std::string> seen;
  for (int i = 0; i < GetMountedPackageCount(); ++i) {
    const CPacArchive* archive = GetMountedPackage(i);
    for (int e = 0; e < archive->GetEntryCount(); ++e) {
      const char* name = archive->GetEntry(e)->name;
      if (!WildcardMatch(lowered.c_str(), LowerAscii(name).c_str())) continue;
      // Matching uses lowered copies, but duplicates are judged on the stored spelling: "A.anm"
      // and "a.anm" are both listed, while the same spelling in two packages is listed once.
      if (seen.insert(name).second) out.emplace_back(name);
    }
  }
  return 0;
}

int ListPackEntries(const char* pattern, std::vector<std::string>& names) {
  // FindPackageEntries clears the vector it fills, so it gets a local one; passing names directly
  // would lose what the caller had already collected.
  std::vector<std::string> found;
  const int result = FindPackageEntries(pattern, found);
  names.insert(names.end(), found.begin(), found.end());
  return result;
}

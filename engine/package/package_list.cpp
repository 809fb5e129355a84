/*
 * Keeps the mounted archives in one process-wide table and decides their lookup order. A mount
 * empties the table, reads just the header of each candidate path, orders the files that pass,
 * then opens them into consecutive slots; lookups afterwards go by index. Count, slots and lock
 * live in one function-local object reached through List().
 */
#include "engine/package/package_list.h"

#include <algorithm>
#include <cstring>

#include "engine/limits.h"
#include "engine/package/byte_order.h"
#include "engine/package/pac_archive.h"
#include "engine/package/pac_file.h"
#include "engine/package/path_match.h"
#include "engine/util/trace.h"
#include "platform/os/crit_sec.h"

namespace {

struct PackageList {
  int count = 0;
  CCritSec lock{"PackageLock"};
  CPacArchive slots[kMaxMountedPackages];
};

PackageList& List() {
  static PackageList list;
  return list;
}

struct MountCandidate {
  uint32_t timeValue;
  int32_t mode;
  std::string path;
};

// Time value and mode from a file's header; both 0 when it is not a PAC_DAT
// version-106 archive.
MountCandidate ReadCandidate(const std::string& path) {
  // The early returns leave the time value 0, which MountPackageFiles takes as the sign to skip
  // the file.
  MountCandidate c{0, 0, path};
  CPacFile file;
  uint8_t header[kPacHeaderBytes];
  if (!file.Open(path, CPacFile::kRead, CPacFile::kOpenExisting)) return c;
  if (file.Read(header, sizeof(header)) != sizeof(header)) return c;
  // Comparing 8 bytes takes in the literal's terminating zero, so a longer name that merely starts
  // with the tag does not pass.
  if (std::memcmp(header, "PAC_DAT", 8) != 0 || pkgbytes::LoadI32(header + 12) != kPacVersion) return c;
  c.timeValue = pkgbytes::LoadU32(header + 20);
  c.mode = header[24];
  return c;
}

}  // namespace

// Remembers whether the lock was taken, so the destructor releases only what this guard entered.
PackageLockGuard::PackageLockGuard() : m_entered(PackageLock().IsInitialized()) {
  if (m_entered) PackageLock().Lock();
}

PackageLockGuard::~PackageLockGuard() {
  if (m_entered) PackageLock().Unlock();
}

CCritSec& PackageLock() { return List().lock; }

int GetMountedPackageCount() { return List().count; }

const CPacArchive* GetMountedPackage(int index) {
  PackageList& list = List();
  if (index < 0 || index >= list.count) return nullptr;
  return &list.slots[index];
}

void UnmountPackages() {
  PackageList& list = List();
  // Closes the slots past the count too, since a refused Open leaves its slot uncounted.
  for (CPacArchive& slot : list.slots) slot.Close();
  list.count = 0;
}

HRESULT MountPackageFiles(const std::vector<std::string>& paths) {
  PackageList& list = List();
  UnmountPackages();

  std::vector<MountCandidate> candidates;
  for (const std::string& path : paths) {
    MountCandidate c = ReadCandidate(path);
    if (c.timeValue == 0) continue;
    const bool seen = std::any_of(candidates.begin(), candidates.end(), [&](const MountCandidate& k) {
      return k.timeValue == c.timeValue && PathEqualNoCase(k.path.c_str(), c.path.c_str());
    });
    if (!seen) candidates.push_back(std::move(c));
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const MountCandidate& a, const MountCandidate& b) { return a.timeValue > b.timeValue; });
  // Runs after the sort and must be stable, or newest-first order would be lost within each group.
  // Times 30 (mode 3), 20 (mode 0) and 10 (mode 2) end up as 20, 10, 30.
  std::stable_partition(candidates.begin(), candidates.end(), [](const MountCandidate& c) { return c.mode != 3; });

  for (size_t i = 0; i < candidates.size() && list.count < kMaxMountedPackages; ++i) {
    CPacArchive& slot = list.slots[list.count];
    const int result = slot.Open(candidates[i].path);
    EngineTrace("pack[%d:%s] %s\n", int(i), candidates[i].path.c_str(), slot.IsNotGenuine() ? "不正" : "正規");
    // A slot whose Open failed is not counted and serves the next candidate, so the mounted
    // archives stay without gaps.
    if (result == kPacOpenOk) ++list.count;
  }
  if (list.count > 0) return S_OK;
  EngineTrace("有効packが見つかりません\n");
  return E_FAIL;
}

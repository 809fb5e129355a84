#pragma once
// The mounted package archives of the program, in lookup order, and the lock
// that keeps archive reads from overlapping. The list is built once at start-up
// (MountPackages) and then stays fixed until exit.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/package/hresult.h"

class CCritSec;
class CPacArchive;

// Holds the package lock for a scope when the lock is initialised; else nothing.
class PackageLockGuard {
 public:
  PackageLockGuard();
  ~PackageLockGuard();
  PackageLockGuard(const PackageLockGuard&) = delete;
  PackageLockGuard& operator=(const PackageLockGuard&) = delete;

 private:
  bool m_entered;
};

// The lock every archive read is made under.
CCritSec& PackageLock();

// Number of mounted archives, 0..5000.
int GetMountedPackageCount();

// Mounted archive index (0 = first in lookup order); null outside 0..count-1.
const CPacArchive* GetMountedPackage(int index);

// Mounts from a list of candidate archive files, in discovery order: files with
// a valid header and a time value other than 0 are kept (a path equal by
// PathEqualNoCase with the same time only once), ordered newest first with user
// packages (mode 3) after all others, and opened until 5000 are mounted.
// Resets the list first. S_OK when at least one archive was mounted.
HRESULT MountPackageFiles(const std::vector<std::string>& paths);

// Unmounts everything (the count becomes 0).
void UnmountPackages();

// Searches the configured package folders and mounts what they hold: the
// "PackageDir" setting (current user, else machine) or, when that finds
// nothing, the program's "pacdat" folder; then "Tevora/pacdat" of the per-user
// or shared data folder (by "AddPackageFlag") and the program's "pacdat"
// folder again (the original searched the working directory, which is the
// program's folder when the programs run). S_OK when at least one archive was mounted, else E_FAIL.
// ownerWindow is unused (kept for the callers' signature).
HRESULT MountPackages(void* ownerWindow);

// MountPackages for the application's start-up.
HRESULT MountPackagesAtStartup();

// The files MountPackages considers, in discovery order (the search above
// without opening anything).
std::vector<std::string> FindPackageCandidateFiles();

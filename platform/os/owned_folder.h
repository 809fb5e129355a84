#pragma once
// A private working folder that one process owns while it works in it: named
// <prefix><host>-<pid>-XXXXXX beside whatever it serves, with a lock file
// inside that the owner holds (ExclusiveFileHold) for the folder's life. The
// kernel lets the lock go when the owner ends, however it ends (killed,
// crashed, the power cut), so a later process on the same host that can take
// the lock knows that no one works in the folder any more and may remove it
// (RemoveAbandonedFolders).
//
// Every state a kill can leave is one a later sweep recognises: the lock file
// takes its name only once it is locked, and the owner removes it last, so a
// folder without it is one whose owner was still making it or had nearly
// removed it; such a folder is abandoned once the process its name gives is
// gone from this host. A stopped owner still holds its lock and still lives.
// Only folders of exactly that form, made on this host, owned by the user and
// holding nothing but the lock file and files of the owner's own kinds are
// ever removed: a folder of the user's, or one into which the user put a file
// of their own, is left alone.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/os/file_hold.h"

namespace os {

class OwnedFolder {
 public:
  OwnedFolder() = default;
  // Removes the folder with everything in it.
  ~OwnedFolder();
  OwnedFolder(OwnedFolder&& other) noexcept;
  OwnedFolder& operator=(OwnedFolder&& other) noexcept;
  OwnedFolder(const OwnedFolder&) = delete;
  OwnedFolder& operator=(const OwnedFolder&) = delete;

  // Makes a fresh folder parent/<prefix><host>-<pid>-XXXXXX (readable by its
  // owner only) and takes its lock; a folder held before is removed first.
  // False, with nothing made and the errno in *error when given, on a failure.
  bool Create(const std::filesystem::path& parent, std::string_view prefix, int* error = nullptr);
  bool IsOpen() const { return !m_path.empty(); }
  // The folder; empty while none is held.
  const std::filesystem::path& Path() const { return m_path; }
  // Removes the folder with everything in it, the lock file last, then lets
  // the lock go.
  void Remove();

 private:
  std::filesystem::path m_path;
  ExclusiveFileHold m_lock;
};

// This host's name as the folders' names give it: the system's host name with
// every character other than a letter, a digit, '-', '.' and '_' as '_'.
std::string OwnedFolderHostName();

// Whether a file name in an owned folder is of a kind its owner makes (the
// lock file aside): what the sweep may remove with the folder.
using OwnersFileTest = std::function<bool(std::string_view name)>;

// Removes each folder in parent that OwnedFolder::Create made with prefix on
// this host, that the user owns, whose owner is gone (its lock can be taken,
// or it has no lock file and its process is gone) and that holds nothing but
// regular files of the user's for which isOwnersFile answers true; the number
// removed.
int RemoveAbandonedFolders(const std::filesystem::path& parent, std::string_view prefix,
                           const OwnersFileTest& isOwnersFile);

// Test hook: while set, called with the name of each step of making and
// removing an owned folder as it is reached, between the system calls a kill
// may fall between:
//   "made"                the folder is made, empty;
//   "lock file made"      the lock file is there under its first name;
//   "locked"              it is locked, not yet renamed to its own name;
//   "emptying"            the owner has removed one entry of its folder, the
//                         rest and the lock file are still there;
//   "lock removed"        the owner has removed its lock file, the folder is
//                         still there;
//   "sweeping"            a sweep has removed one entry of an abandoned
//                         folder, the rest and the lock file still there;
//   "swept lock removed"  a sweep has removed the abandoned folder's lock
//                         file, the folder is still there.
// Pass nullptr to remove.
void SetOwnedFolderStepHookForTesting(void (*hook)(std::string_view step));

}  // namespace os

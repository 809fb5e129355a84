#pragma once
// A private working folder that one process owns while it works in it: named
// <prefix><pid>-XXXXXX beside whatever it serves, with a lock file inside that
// the owner holds (ExclusiveFileHold) for the folder's life. The kernel lets
// the lock go when the owner ends, however it ends (killed, crashed, the power
// cut), so a later process that can take the lock knows that no one works in
// the folder any more and may remove it (RemoveAbandonedFolders). Only folders
// of exactly that form, holding that lock file, are ever removed: a file or a
// folder of the user's that merely bears a similar name is left alone.
#include <filesystem>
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

  // Makes a fresh folder parent/<prefix><pid>-XXXXXX (readable by its owner
  // only) and takes its lock; a folder held before is removed first. False,
  // with nothing made and the errno in *error when given, on a failure.
  bool Create(const std::filesystem::path& parent, std::string_view prefix, int* error = nullptr);
  bool IsOpen() const { return !m_path.empty(); }
  // The folder; empty while none is held.
  const std::filesystem::path& Path() const { return m_path; }
  // Removes the folder with everything in it, then lets the lock go.
  void Remove();

 private:
  std::filesystem::path m_path;
  ExclusiveFileHold m_lock;
};

// Removes each folder in parent that OwnedFolder::Create made with prefix and
// whose owner is gone (its lock can be taken); the number removed.
int RemoveAbandonedFolders(const std::filesystem::path& parent, std::string_view prefix);

}  // namespace os

#pragma once
// A runtime folder of a build tool's own while it draws with Qt.
//
// Qt looks for the session's runtime folder as soon as an application starts.
// Where the caller names no XDG_RUNTIME_DIR (a build run from a plain shell,
// a chroot, a container), Qt makes $TMPDIR/runtime-<user> in its place and
// leaves it behind in the caller's temporary folder.
#include <filesystem>

namespace ui {

class OwnRuntimeFolder {
 public:
  // Where XDG_RUNTIME_DIR is unset or empty, makes a private folder in the
  // temporary folder and names it there for the process's life; else leaves
  // the session's alone. Make it before the Qt application and before any
  // other thread runs: it sets the process's environment.
  OwnRuntimeFolder();
  // Removes the folder it made, with what was written into it.
  ~OwnRuntimeFolder();
  OwnRuntimeFolder(const OwnRuntimeFolder&) = delete;
  OwnRuntimeFolder& operator=(const OwnRuntimeFolder&) = delete;

  // The folder made; empty when the session's was kept (or none could be made).
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace ui

#include "platform/ui/own_runtime_folder.h"

#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace ui {

OwnRuntimeFolder::OwnRuntimeFolder() {
  const char* session = std::getenv("XDG_RUNTIME_DIR");
  if (session && *session) return;
  std::error_code ec;
  std::string folder = (std::filesystem::temp_directory_path(ec) / "tevora-runtime.XXXXXX").string();
  if (ec) folder = "/tmp/tevora-runtime.XXXXXX";
  // mkdtemp makes it private to the user (0700), as a runtime folder must be.
  if (mkdtemp(folder.data()) == nullptr) return;
  m_path = folder;
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

OwnRuntimeFolder::~OwnRuntimeFolder() {
  if (m_path.empty()) return;
  unsetenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

}  // namespace ui

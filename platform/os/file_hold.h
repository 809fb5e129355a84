#pragma once
// A hold on a file: an open descriptor with an exclusive flock(), which keeps
// out every process that asks for the same lock (Linux has no mandatory file
// locks, so not one that changes or deletes the file without asking). The
// kernel lets the hold go when its holder ends, however it ends.
#include <filesystem>

namespace os {

class ExclusiveFileHold {
 public:
  ExclusiveFileHold() = default;
  // Opens the regular file at path (not through a symbolic link) for reading
  // and writing and locks it without waiting; Held() is false when either
  // fails (a file the user may not write is never held).
  explicit ExclusiveFileHold(const std::filesystem::path& path);
  ~ExclusiveFileHold();
  ExclusiveFileHold(ExclusiveFileHold&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  ExclusiveFileHold& operator=(ExclusiveFileHold&& other) noexcept;
  ExclusiveFileHold(const ExclusiveFileHold&) = delete;
  ExclusiveFileHold& operator=(const ExclusiveFileHold&) = delete;

  bool Held() const { return m_fd >= 0; }
  // Lets the hold go.
  void Release();

 private:
  int m_fd = -1;
};

}  // namespace os

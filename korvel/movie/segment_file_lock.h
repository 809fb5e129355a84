#pragma once
// A hold on a finished segment file while the movie is being made. Linux has
// no mandatory file locks: the hold is an open descriptor with an exclusive
// flock(), which keeps out every program that asks for the same lock, but not
// one that changes or deletes the file without asking.
#include <filesystem>

namespace korvel::movie {

class SegmentFileLock {
 public:
  // Opens and locks path; Held() is false when either fails.
  explicit SegmentFileLock(const std::filesystem::path& path);
  ~SegmentFileLock();
  SegmentFileLock(SegmentFileLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  SegmentFileLock& operator=(SegmentFileLock&&) = delete;
  SegmentFileLock(const SegmentFileLock&) = delete;

  bool Held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

}  // namespace korvel::movie

#pragma once
// Named mutexes shared by every process of the user: the single-instance locks
// of the programs.
//
// A named mutex is a lock file in RuntimeFolder() held with flock(). The lock
// goes away with the last descriptor of the process that holds it, so a program
// that crashes never leaves a stale lock behind; the descriptor is not inherited
// by started programs (close-on-exec), so an editor started by the launcher does
// not keep the launcher's lock. Lock files are never removed: removing one would
// let a second process lock a new file while the first still holds the old one.
#include <filesystem>
#include <string>
#include <string_view>

namespace os {

class NamedMutex {
 public:
  enum class Result {
    kOwned,        // this object holds the mutex now
    kAlreadyHeld,  // another object or process holds it
    kFailed,       // the lock file could not be made or opened
  };

  NamedMutex() = default;
  ~NamedMutex() { Release(); }
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Takes the mutex of that name without waiting. An object that holds a mutex
  // releases it first. Any name is accepted: it is turned into a file name that
  // stays inside the lock folder.
  Result Acquire(std::string_view name);

  // Gives the mutex up; does nothing when none is held.
  void Release();

  bool Owned() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

// The lock file that stands for a mutex name: RuntimeFolder() / "<name>.lock",
// with every byte outside [A-Za-z0-9_-] written as %XX (so "/" and ".." cannot
// lead out of it).
std::filesystem::path NamedMutexPath(std::string_view name);

}  // namespace os

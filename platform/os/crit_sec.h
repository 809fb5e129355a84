#pragma once
// The critical section every lock of the programs uses, its scoped guard, and the
// named locks of the dance editor's preview.
//
// A section is recursive: the thread that holds it may enter it again (a skinned
// mesh's loader holds the mesh lock and calls code that takes it once more).
//
// Lock order: a thread that needs several of the ranked locks takes them by
// rising rank (preview device, frame, scene, skinned mesh) and releases them in
// reverse. When the order check is on (by default in debug builds), entering a
// ranked section while holding one of higher rank reports the pair to the
// violation handler.
#include <cstdint>
#include <functional>
#include <mutex>

namespace os {

// Ranks of the locks that have a place in the lock order; 0 = not checked.
enum LockRank : int {
  kLockRankNone = 0,
  kLockRankPreviewDevice = 1,
  kLockRankFrame = 2,
  kLockRankScene = 3,
  kLockRankMesh = 4,
};

// Switches the lock-order check on or off for the whole process.
void SetLockOrderCheck(bool enabled);
bool LockOrderCheckEnabled();

// Receives the names of the held and the requested section on a violation;
// nullptr restores the default (a line on standard error).
void SetLockOrderViolationHandler(std::function<void(const char* held, const char* requested)> handler);

}  // namespace os

class CCritSec {
 public:
  // Tag for a section that starts uninitialised (Init() makes it usable).
  struct Deferred {};

  // An initialised section; name and rank serve the lock-order check.
  explicit CCritSec(const char* name = "", int rank = os::kLockRankNone);
  CCritSec(Deferred, const char* name = "", int rank = os::kLockRankNone);
  ~CCritSec();
  CCritSec(const CCritSec&) = delete;
  CCritSec& operator=(const CCritSec&) = delete;

  // Marks the section usable.
  void Init() { m_initialized = 1; }

  // Enters the section, waiting while another thread holds it.
  void Lock();
  // Enters the section only when that needs no waiting; true when entered.
  bool TryLock();
  // Leaves the section once.
  void Unlock();

  bool IsInitialized() const { return m_initialized != 0; }
  const char* Name() const { return m_name; }
  int Rank() const { return m_rank; }

 private:
  std::recursive_mutex m_section;
  uint32_t m_initialized = 0;
  const char* m_name;
  int m_rank;
};

// Holds one section for the life of a scope. A null or uninitialised section
// makes a guard that does nothing; Unlock() leaves early and may be called again.
class CCritSecLock {
 public:
  explicit CCritSecLock(CCritSec* section);
  ~CCritSecLock() { Unlock(); }
  CCritSecLock(const CCritSecLock&) = delete;
  CCritSecLock& operator=(const CCritSecLock&) = delete;

  // Leaves the held section, if any, and forgets it.
  void Unlock();

  // The section this guard remembers (null once unlocked).
  CCritSec* Held() const { return m_held; }

 private:
  CCritSec* m_held;
  bool m_entered = false;  // whether the constructor entered m_held
};

// Held around each engine tick and each re-creation of the preview device.
extern CCritSec PreviewDeviceLock;
// Held while a preview frame is composed and during each playback step.
extern CCritSec FrameLock;
// Held around every change of the 3D scene and inside each preview frame.
extern CCritSec SceneLock;

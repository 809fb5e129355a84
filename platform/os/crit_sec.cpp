#include "platform/os/crit_sec.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <system_error>
#include <vector>

namespace os {
namespace {

#ifdef NDEBUG
constexpr bool kCheckByDefault = false;
#else
constexpr bool kCheckByDefault = true;
#endif

std::atomic<bool> g_checkOrder{kCheckByDefault};
std::mutex g_handlerMutex;
std::function<void(const char*, const char*)> g_violationHandler;

// The ranked sections this thread holds, one entry per entry into a section.
thread_local std::vector<const CCritSec*> t_held;

void ReportViolation(const CCritSec& held, const CCritSec& requested) {
  std::function<void(const char*, const char*)> handler;
  {
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    handler = g_violationHandler;
  }
  if (handler) {
    handler(held.Name(), requested.Name());
  } else {
    std::fprintf(stderr, "lock order: %s requested while %s is held\n", requested.Name(), held.Name());
  }
}

}  // namespace

void SetLockOrderCheck(bool enabled) { g_checkOrder.store(enabled); }

bool LockOrderCheckEnabled() { return g_checkOrder.load(); }

void SetLockOrderViolationHandler(std::function<void(const char*, const char*)> handler) {
  std::lock_guard<std::mutex> lock(g_handlerMutex);
  g_violationHandler = std::move(handler);
}

// Called before a ranked section is entered: a section the thread already holds
// may be re-entered; otherwise no held section may rank above it.
void CheckLockOrder(const CCritSec& requested) {
  if (requested.Rank() == kLockRankNone || !g_checkOrder.load()) return;
  if (std::find(t_held.begin(), t_held.end(), &requested) != t_held.end()) return;
  for (const CCritSec* held : t_held) {
    if (held->Rank() > requested.Rank()) {
      ReportViolation(*held, requested);
      return;
    }
  }
}

void NoteEntered(const CCritSec& section) {
  if (section.Rank() != kLockRankNone) t_held.push_back(&section);
}

void NoteLeft(const CCritSec& section) {
  if (section.Rank() == kLockRankNone) return;
  auto it = std::find(t_held.rbegin(), t_held.rend(), &section);
  if (it != t_held.rend()) t_held.erase(std::next(it).base());
}

}  // namespace os

CCritSec::CCritSec(const char* name, int rank) : m_initialized(1), m_name(name), m_rank(rank) {}

CCritSec::CCritSec(Deferred, const char* name, int rank) : m_initialized(0), m_name(name), m_rank(rank) {}

CCritSec::~CCritSec() { m_initialized = 0; }

void CCritSec::Lock() {
  os::CheckLockOrder(*this);
  m_section.lock();
  os::NoteEntered(*this);
}

bool CCritSec::TryLock() {
  if (!m_section.try_lock()) return false;
  os::NoteEntered(*this);
  return true;
}

void CCritSec::Unlock() {
  os::NoteLeft(*this);
  m_section.unlock();
}

CCritSecLock::CCritSecLock(CCritSec* section) : m_held(section) {
  if (!section || !section->IsInitialized()) return;
  // A failed enter (the mutex reports a system error) is tried again until it
  // succeeds: the guard never returns without holding an initialised section.
  for (;;) {
    try {
      section->Lock();
      m_entered = true;
      return;
    } catch (const std::system_error&) {
    }
  }
}

void CCritSecLock::Unlock() {
  if (!m_held) return;
  // Only a section this guard entered is left, so a section initialised after
  // the guard was built is never left unheld.
  if (m_entered && m_held->IsInitialized()) m_held->Unlock();
  m_held = nullptr;
  m_entered = false;
}

CCritSec PreviewDeviceLock("PreviewDeviceLock", os::kLockRankPreviewDevice);
CCritSec FrameLock("FrameLock", os::kLockRankFrame);
CCritSec SceneLock("SceneLock", os::kLockRankScene);

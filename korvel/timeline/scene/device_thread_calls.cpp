/*
 * Runs work at once or queues it with copies of the lock and counter, so a queued call never
 * touches the object, which may be gone.
 */
#include "korvel/timeline/scene/device_thread_calls.h"

#include "platform/os/crit_sec.h"

namespace korvel::timeline {

void DeviceThreadCalls::Run(Work work) {
  if (!work) return;
  if (!m_poster || IsOwnerThread()) {
    work();
    return;
  }
  m_poster([current = m_generation, generation = m_generation->load(), lock = m_frameLock,
            work = std::move(work)] {
    CCritSecLock held(lock);
    if (generation != current->load()) return;
    work();
  });
}

}  // namespace korvel::timeline

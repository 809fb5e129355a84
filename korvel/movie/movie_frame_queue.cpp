/*
 * Runs queued work one piece at a time on a single thread. Push and Loop meet at a deque and flags
 * guarded by one mutex, and one condition variable serves both sides, so wake-ups use notify_all
 * and each waiter tests its own condition.
 */
#include "korvel/movie/movie_frame_queue.h"

#include <chrono>
#include <utility>

namespace korvel::movie {

// A depth of 0 would leave Push waiting forever.
MovieFrameQueue::MovieFrameQueue(size_t depth) : m_depth(depth > 0 ? depth : 1), m_thread([this] { Loop(); }) {}

MovieFrameQueue::~MovieFrameQueue() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_work.clear();
    m_stop = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

void MovieFrameQueue::Loop() {
  std::unique_lock<std::mutex> lock(m_lock);
  for (;;) {
    m_changed.wait(lock, [this] { return m_stop || !m_work.empty(); });
    if (m_stop) return;
    std::function<bool()> work = std::move(m_work.front());
    m_work.pop_front();
    // Set under the lock that popped the piece, so Drain can't take an empty queue for finished
    // work.
    m_running = true;
    lock.unlock();
    m_changed.notify_all();  // room for the next hand-over
    const auto start = std::chrono::steady_clock::now();
    const bool ok = work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    lock.lock();
    m_workSeconds += seconds;
    m_running = false;
    if (!ok) {
      m_failed = true;
      // Emptying the queue also lets a waiting Drain return.
      m_work.clear();
    }
    m_changed.notify_all();
  }
}

bool MovieFrameQueue::Push(std::function<bool()> work) {
  std::unique_lock<std::mutex> lock(m_lock);
  m_changed.wait(lock, [this] { return m_failed || m_work.size() < m_depth; });
  if (m_failed) return false;
  m_work.push_back(std::move(work));
  lock.unlock();
  m_changed.notify_all();
  return true;
}

bool MovieFrameQueue::Drain() {
  std::unique_lock<std::mutex> lock(m_lock);
  m_changed.wait(lock, [this] { return m_work.empty() && !m_running; });
  return !m_failed;
}

void MovieFrameQueue::Cancel() {
  std::unique_lock<std::mutex> lock(m_lock);
  m_work.clear();
  m_changed.wait(lock, [this] { return !m_running; });
  // Reset only after the wait, since the running piece may still set it.
  m_failed = false;
}

double MovieFrameQueue::WorkSeconds() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_workSeconds;
}

}  // namespace korvel::movie

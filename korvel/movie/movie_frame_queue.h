#pragma once
// The movie frame writer's own thread: the pictures a run captures are
// converted and written, or encoded, there, in the order they were handed
// over, while the next frames render. At most a few wait at a time, so a slow
// disk or encoder holds the run back instead of filling the memory. The first
// piece of work that fails stops the queue: what follows is dropped and the
// failure is reported to the next hand-over.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace korvel::movie {

class MovieFrameQueue {
 public:
  // Up to depth pieces of work wait at a time.
  explicit MovieFrameQueue(size_t depth);
  // Drops what waits and ends the thread once the running piece is done.
  ~MovieFrameQueue();
  MovieFrameQueue(const MovieFrameQueue&) = delete;
  MovieFrameQueue& operator=(const MovieFrameQueue&) = delete;

  // Queues work (true = it succeeded), waiting while depth pieces wait; false,
  // with the work dropped, once a piece has failed.
  bool Push(std::function<bool()> work);
  // Waits until everything queued has run; false when a piece failed.
  bool Drain();
  // Drops what waits and waits for the running piece; a failure is forgotten.
  void Cancel();
  // Seconds the thread has spent working since the queue was made.
  double WorkSeconds() const;

 private:
  void Loop();

  const size_t m_depth;
  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<std::function<bool()>> m_work;
  bool m_running = false;  // a piece is being worked on
  bool m_failed = false;
  bool m_stop = false;
  double m_workSeconds = 0;
  std::thread m_thread;
};

}  // namespace korvel::movie

#pragma once
// A background media job (a segment recompression, the final movie render):
// its work runs on a worker thread of its own and can be paused, resumed and
// cancelled from the user-interface thread, which also reads its position and
// waits for its end in short, bounded waits.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace media {

enum class JobState {
  kRunning,
  kComplete,    // the work finished
  kUserAbort,   // cancelled
  kErrorAbort,  // the work failed
};

class MediaJob {
 public:
  // The work: returns true when it finished, false on a failure (with the
  // reason through SetError). It calls Checkpoint between its steps and stops
  // when that returns false.
  using Work = std::function<bool(MediaJob&)>;

  // Starts work on a new thread.
  static std::unique_ptr<MediaJob> Start(Work work);
  // Cancels a running job and waits for its thread.
  ~MediaJob();
  MediaJob(const MediaJob&) = delete;
  MediaJob& operator=(const MediaJob&) = delete;

  // Holds the work at its next checkpoint and waits (at most 100 ms) until it
  // stands there; nothing when it is paused or has ended already.
  void Pause();
  // Lets paused work go on; nothing when it is not paused.
  void Resume();
  bool Paused() const;
  // Asks the work to stop (a paused job too); it ends as a user abort.
  void Cancel();

  // Waits at most ms milliseconds for the end; the state then.
  JobState WaitFor(int ms);
  // Waits for the end without a limit.
  JobState Wait();
  JobState State() const;
  std::string Error() const;

  // Where the work stands, in 100-ns units of the media it writes.
  int64_t Position() const { return m_position.load(std::memory_order_relaxed); }

  // For the work: blocks while paused; false once cancelled.
  bool Checkpoint();
  void SetPosition(int64_t position) { m_position.store(position, std::memory_order_relaxed); }
  void SetError(std::string error);

 private:
  MediaJob() = default;
  void Run(Work work);

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_pauseAsked = false;
  bool m_standing = false;  // the work waits at a checkpoint while paused
  bool m_cancel = false;
  JobState m_state = JobState::kRunning;
  std::string m_error;
  std::atomic<int64_t> m_position{0};
  std::thread m_thread;
};

}  // namespace media

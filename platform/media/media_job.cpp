/*
 * Runs one piece of work on a thread of its own while another thread steers it. Requests are flags
 * set under one mutex, which the work sees when it calls Checkpoint; a single condition variable
 * wakes both sides. Run stores the final state, and that releases whoever waits for the end.
 */
#include "platform/media/media_job.h"

#include <chrono>

namespace media {
namespace {

constexpr auto kPauseWait = std::chrono::milliseconds(100);

}  // namespace

std::unique_ptr<MediaJob> MediaJob::Start(Work work) {
  std::unique_ptr<MediaJob> job(new MediaJob());
  job->m_thread = std::thread(&MediaJob::Run, job.get(), std::move(work));
  return job;
}

// The join has no time limit: work far from its next checkpoint holds the destructor up until it
// gets there or returns.
MediaJob::~MediaJob() {
  Cancel();
  if (m_thread.joinable()) m_thread.join();
}

void MediaJob::Run(Work work) {
  const bool finished = work(*this);
  std::lock_guard<std::mutex> lock(m_mutex);
  // A cancel wins over the result: work that still returned true after Cancel ends as kUserAbort.
  m_state = m_cancel ? JobState::kUserAbort : finished ? JobState::kComplete : JobState::kErrorAbort;
  m_changed.notify_all();
}

void MediaJob::Pause() {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_state != JobState::kRunning || m_pauseAsked) return;
  m_pauseAsked = true;
  // After a timeout the request stands, and the work still stops at its next checkpoint.
  m_changed.wait_for(lock, kPauseWait, [&] { return m_standing || m_state != JobState::kRunning; });
}

void MediaJob::Resume() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_pauseAsked) return;
  m_pauseAsked = false;
  m_changed.notify_all();
}

bool MediaJob::Paused() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pauseAsked && m_state == JobState::kRunning;
}

void MediaJob::Cancel() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_cancel = true;
  m_changed.notify_all();
}

JobState MediaJob::WaitFor(int ms) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_state != JobState::kRunning; });
  return m_state;
}

JobState MediaJob::Wait() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [&] { return m_state != JobState::kRunning; });
  return m_state;
}

JobState MediaJob::State() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_state;
}

std::string MediaJob::Error() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_error;
}

void MediaJob::SetError(std::string error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_error = std::move(error);
}

bool MediaJob::Checkpoint() {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_pauseAsked && !m_cancel) {
    m_standing = true;
    m_changed.notify_all();
    // A cancel must end this wait too, or the destructor would join a thread that never wakes.
    m_changed.wait(lock, [&] { return !m_pauseAsked || m_cancel; });
    m_standing = false;
  }
  return !m_cancel;
}

}  // namespace media

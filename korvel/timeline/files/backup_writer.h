#pragma once
// The automatic backups: kBackupFileCount project files in the user data
// folder ("tmpSave00.edf" the newest). A backup is first written whole
// beside them under a name of its own; only once it is complete do the
// others move one place older (the oldest is dropped) and it becomes 00, so
// a backup that cannot be written leaves the ten as they were. Paths are
// resolved against the user data folder, never the working folder. A failed
// backup is told to the user once, and again only after one was written.
//
// The project is captured on the editing thread (its settings, and its
// timeline as the block's bytes); putting the payload together, compressing
// and writing run on the writer's own thread, one backup after the other in
// the order they were queued, so an edit never waits for the disk.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <memory>
#include <vector>

namespace korvel::timeline {

struct ProjectPayload;

// Writes one backup now: the payload in a container with the identity block
// (which gets the save's record). False when it could not be written, with
// why in *whyUtf8 when given (the words of os::SaveErrorText); the backups are
// then as they were. A complete fresh backup that an ended program left behind
// becomes 00 first.
bool WriteBackupFiles(std::span<const uint8_t> payload, std::vector<uint8_t>& idData, std::string* whyUtf8 = nullptr);
// Called before each rename of the backups; false stops the writer there, as
// if the program ended at that point (tests; null: none).
void SetBackupRenameHookForTesting(std::function<bool()> hook);

class BackupWriter {
 public:
  BackupWriter();
  // Waits for the queued backups, then ends the thread.
  ~BackupWriter();
  BackupWriter(const BackupWriter&) = delete;
  BackupWriter& operator=(const BackupWriter&) = delete;

  // Queues a captured project (its payload, which CheckProjectPayload passed,
  // and its identity block).
  void Queue(std::unique_ptr<ProjectPayload> payload, std::vector<uint8_t> idData);
  // Waits until every queued backup is written; true when each one written
  // since the previous wait succeeded.
  bool Wait();

 private:
  struct Job {
    std::unique_ptr<ProjectPayload> payload;
    std::vector<uint8_t> idData;
  };
  void Run();

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Job> m_jobs;
  bool m_busy = false;
  bool m_stop = false;
  bool m_allWritten = true;
  bool m_failureTold = false;  // since the last backup that was written
  std::thread m_thread;  // started with the first backup
};

}  // namespace korvel::timeline

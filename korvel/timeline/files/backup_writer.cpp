#include "korvel/timeline/files/backup_writer.h"

#include <filesystem>
#include <system_error>

#include "engine/util/folders.h"
#include "korvel/shell/project_file_names.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/timeline/files/project_file.h"
#include "platform/os/paths.h"
#include "platform/os/trace.h"

namespace korvel::timeline {

namespace {

// The finished backup waits here until the others have moved.
constexpr const char* kFreshBackupName = "/tmpSaveNew.edf";

}  // namespace

bool WriteBackupFiles(std::span<const uint8_t> payload, std::vector<uint8_t>& idData) {
  namespace fs = std::filesystem;
  using korvel::shell::BackupFilePath;
  const std::string folder = GetUserDataFolder();
  std::error_code ec;
  fs::create_directories(os::ToFileSystemPath(folder), ec);
  const std::string fresh = folder + kFreshBackupName;
  if (!WriteEditDataFile(fresh, payload, idData.data())) return false;
  // Oldest first, so that each rename lands on a name already moved on (a
  // rename replaces the oldest backup).
  for (int n = korvel::shell::kBackupFileCount - 2; n >= 0; --n) {
    const fs::path from = os::ToFileSystemPath(BackupFilePath(n));
    if (fs::exists(from, ec)) fs::rename(from, os::ToFileSystemPath(BackupFilePath(n + 1)), ec);
  }
  fs::rename(os::ToFileSystemPath(fresh), os::ToFileSystemPath(BackupFilePath(0)), ec);
  return !ec;
}

BackupWriter::~BackupWriter() {
  {
    std::unique_lock lock(m_mutex);
    m_stop = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void BackupWriter::Queue(std::vector<uint8_t> payload, std::vector<uint8_t> idData) {
  {
    std::unique_lock lock(m_mutex);
    m_jobs.push_back({std::move(payload), std::move(idData)});
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
  }
  m_changed.notify_all();
}

bool BackupWriter::Wait() {
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
  const bool all = m_allWritten;
  m_allWritten = true;
  return all;
}

void BackupWriter::Run() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    // Queued backups are written before the thread ends.
    m_changed.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
    if (m_jobs.empty()) return;
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    m_busy = true;
    lock.unlock();
    const bool written = WriteBackupFiles(job.payload, job.idData);
    if (!written) os::DebugOutput("the automatic backup could not be written\n");
    lock.lock();
    m_busy = false;
    if (!written) m_allWritten = false;
    m_changed.notify_all();
  }
}

}  // namespace korvel::timeline

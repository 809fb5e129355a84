#include "korvel/timeline/files/backup_writer.h"

#include <filesystem>
#include <system_error>

#include "engine/util/folders.h"
#include "korvel/shell/project_file_names.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/timeline/files/project_file.h"
#include "korvel/timeline/files/project_payload.h"
#include "platform/os/cp932.h"
#include "platform/os/file_io.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"
#include "platform/os/trace.h"

namespace korvel::timeline {

namespace {

namespace fs = std::filesystem;
using korvel::shell::BackupFilePath;

constexpr const char* kBackupFailedUtf8 = "エディットデータのセーブに失敗しました\n";

std::function<bool()> g_beforeRename;

// False when a test ends the writer here, as if the program had been killed.
bool MayRename() { return !g_beforeRename || g_beforeRename(); }

bool Exists(const std::string& pathCp932) {
  std::error_code ec;
  return fs::exists(os::ToFileSystemPath(pathCp932), ec);
}

// Frees 00: each backup below the first free number moves one place older.
// With all ten there the oldest is dropped; the free number that a rotation
// cut short left behind takes the one above it, so no backup is lost twice.
bool RotateBackups() {
  int free = korvel::shell::kBackupFileCount - 1;
  for (int n = 0; n < korvel::shell::kBackupFileCount; ++n) {
    if (!Exists(BackupFilePath(n))) {
      free = n;
      break;
    }
  }
  for (int n = free - 1; n >= 0; --n) {
    if (!MayRename()) return false;
    std::error_code ec;
    fs::rename(os::ToFileSystemPath(BackupFilePath(n)), os::ToFileSystemPath(BackupFilePath(n + 1)), ec);
    if (ec) return false;
  }
  return true;
}

// The complete fresh backup becomes 00 once the others have moved.
bool PromoteFreshBackup(const std::string& fresh) {
  if (!RotateBackups() || !MayRename()) return false;
  std::error_code ec;
  fs::rename(os::ToFileSystemPath(fresh), os::ToFileSystemPath(BackupFilePath(0)), ec);
  return !ec;
}

}  // namespace

void SetBackupRenameHookForTesting(std::function<bool()> hook) { g_beforeRename = std::move(hook); }

bool WriteBackupFiles(std::span<const uint8_t> payload, std::vector<uint8_t>& idData) {
  std::error_code ec;
  fs::create_directories(os::ToFileSystemPath(GetUserDataFolder()), ec);
  const std::string fresh = korvel::shell::FreshBackupFilePath();
  // A complete fresh backup left by a rotation that was cut short takes its
  // place first, so that this one does not write over it.
  if (korvel::shell::IsCompleteEditDataFile(fresh) && !PromoteFreshBackup(fresh)) return false;
  if (!WriteEditDataFile(fresh, payload, idData.data())) return false;
  const bool promoted = PromoteFreshBackup(fresh);
  // The renames live in the folder's entries: flushed, a power cut cannot
  // take the rotation back.
  os::SyncFolder(os::ToFileSystemPath(GetUserDataFolder()));
  return promoted;
}

BackupWriter::BackupWriter() = default;

BackupWriter::~BackupWriter() {
  {
    std::unique_lock lock(m_mutex);
    m_stop = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void BackupWriter::Queue(std::unique_ptr<ProjectPayload> payload, std::vector<uint8_t> idData) {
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
    std::vector<uint8_t> payload;
    std::string error;
    const bool written = EncodeProjectPayload(*job.payload, payload, error) && WriteBackupFiles(payload, job.idData);
    job = Job{};  // the captured project is freed on this thread too
    if (!written) os::DebugOutput("the automatic backup could not be written\n");
    lock.lock();
    if (!written) m_allWritten = false;
    // The user hears of failing backups once, and again only after one has
    // been written since (the program shows the box on its interface thread
    // without this one waiting for it).
    const bool tell = !written && !m_failureTold;
    m_failureTold = !written;
    if (tell) {
      lock.unlock();
      os::ShowMessageBox(os::Utf8ToCp932(kBackupFailedUtf8), os::Utf8ToCp932(korvel::shell::kAppTitleUtf8),
                         os::MB_OK | os::MB_ICONERROR);
      lock.lock();
    }
    m_busy = false;
    m_changed.notify_all();
  }
}

}  // namespace korvel::timeline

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
#include "platform/os/message_text.h"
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
// A rename that fails leaves its error in ec.
bool RotateBackups(std::error_code& ec) {
  int free = korvel::shell::kBackupFileCount - 1;
  for (int n = 0; n < korvel::shell::kBackupFileCount; ++n) {
    if (!Exists(BackupFilePath(n))) {
      free = n;
      break;
    }
  }
  for (int n = free - 1; n >= 0; --n) {
    if (!MayRename()) return false;
    fs::rename(os::ToFileSystemPath(BackupFilePath(n)), os::ToFileSystemPath(BackupFilePath(n + 1)), ec);
    if (ec) return false;
  }
  return true;
}

// The complete fresh backup becomes 00 once the others have moved.
bool PromoteFreshBackup(const std::string& fresh, std::error_code& ec) {
  if (!RotateBackups(ec) || !MayRename()) return false;
  fs::rename(os::ToFileSystemPath(fresh), os::ToFileSystemPath(BackupFilePath(0)), ec);
  return !ec;
}

}  // namespace

void SetBackupRenameHookForTesting(std::function<bool()> hook) { g_beforeRename = std::move(hook); }

bool WriteBackupFiles(std::span<const uint8_t> payload, std::vector<uint8_t>& idData, std::string* whyUtf8) {
  std::error_code ec;
  fs::create_directories(os::ToFileSystemPath(GetUserDataFolder()), ec);
  ec.clear();  // a folder that cannot be made fails the write below, which says why
  const auto failed = [&] {
    if (whyUtf8) *whyUtf8 = ec ? os::SaveErrorText(ec.value()) : os::LastSaveErrorText();
    return false;
  };
  const std::string fresh = korvel::shell::FreshBackupFilePath();
  // A complete fresh backup left by a rotation that was cut short takes its
  // place first, so that this one does not write over it.
  if (korvel::shell::IsCompleteEditDataFile(fresh) && !PromoteFreshBackup(fresh, ec)) return failed();
  if (!WriteEditDataFile(fresh, payload, idData.data())) return failed();
  const bool promoted = PromoteFreshBackup(fresh, ec);
  // The renames live in the folder's entries: flushed, a power cut cannot
  // take the rotation back.
  os::SyncFolder(os::ToFileSystemPath(GetUserDataFolder()));
  return promoted || failed();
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
    std::string error, why;
    const bool encoded = EncodeProjectPayload(*job.payload, payload, error);
    // A project that does not encode holds a stored path too long to keep.
    if (!encoded) why = os::kPathTooLongText;
    const bool written = encoded && WriteBackupFiles(payload, job.idData, &why);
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
      os::ShowMessageBoxUtf8(os::FailureMessageText(kBackupFailedUtf8, why, os::Cp932ToUtf8(BackupFilePath(0))),
                             korvel::shell::kAppTitleUtf8, os::MB_OK | os::MB_ICONERROR);
      lock.lock();
    }
    m_busy = false;
    m_changed.notify_all();
  }
}

}  // namespace korvel::timeline

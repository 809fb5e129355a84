#include "platform/os/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "platform/os/file_io.h"
#include "platform/os/limits.h"
#include "platform/os/paths.h"
#include "platform/os/registry_ini.h"

namespace os {
namespace {

struct RootEntry {
  std::string_view name;
  RegRootKey key;
};

constexpr RootEntry kRoots[] = {
    {"HKEY_CLASSES_ROOT", kHkeyClassesRoot},
    {"HKEY_CURRENT_USER", kHkeyCurrentUser},
    {"HKEY_LOCAL_MACHINE", kHkeyLocalMachine},
    {"HKEY_USERS", kHkeyUsers},
    {"HKEY_PERFORMANCE_DATA", kHkeyPerformanceData},
    {"HKEY_PERFORMANCE_TEXT", kHkeyPerformanceText},
    {"HKEY_PERFORMANCE_NLSTEXT", kHkeyPerformanceNlsText},
    {"HKEY_CURRENT_CONFIG", kHkeyCurrentConfig},
    {"HKEY_DYN_DATA", kHkeyDynData},
};

// Serialises the read-modify-write of store files within the process; the
// file lock below does the same between processes.
std::mutex g_writeMutex;

// A key path without the trailing separators Windows ignores.
std::string_view TrimKey(std::string_view subKey) {
  while (!subKey.empty() && subKey.back() == '\\') subKey.remove_suffix(1);
  return subKey;
}

bool UsableKeyName(std::string_view subKey) {
  if (!subKey.empty() && subKey.front() == '\\') return false;
  for (char c : subKey) {
    if (c == '\n' || c == '\r' || c == '\0') return false;
  }
  return true;
}

// Loads a store file; a missing file is an empty store; false when the file
// exists but cannot be read.
bool Load(const std::filesystem::path& file, IniDocument& doc) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    doc = IniDocument{};
    return !ec;
  }
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(file, bytes, kMaxRegistryFileBytes)) return false;
  doc = ParseIni(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return true;
}

// The notices of the store, each shown at most once per process.
std::mutex g_noticeMutex;
RegistryNoticeHandler g_noticeHandler;
bool g_writeFailureShown = false;
bool g_setAsideShown = false;

// A notice found under the write lock, shown once the lock is released (the
// handler may run a message box whose event loop writes settings again).
struct Notice {
  bool* shown;
  std::string textUtf8;
};
using Notices = std::vector<Notice>;

void Notify(bool& shown, const std::string& textUtf8) {
  RegistryNoticeHandler handler;
  {
    std::lock_guard<std::mutex> lock(g_noticeMutex);
    if (shown || !g_noticeHandler) return;
    shown = true;
    handler = g_noticeHandler;
  }
  handler(textUtf8);
}

// A store too large to read can never be written again: it is renamed aside
// with the date and time, and the program starts a clean one. True when the
// file was moved (or was not there any more).
bool SetAsideUnreadableStore(const std::filesystem::path& file, Notices& notices) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size <= kMaxRegistryFileBytes) return false;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path aside = file;
  aside += std::string(".unreadable-") + stamp;
  std::filesystem::rename(file, aside, ec);
  if (ec) return false;
  notices.push_back({&g_setAsideShown,
                     "設定ファイルが大きすぎて読めないため、別名で残して新しく作り直しました。\n" + aside.string()});
  return true;
}

// Changes waiting for the end of a batch, per root, in the order they came.
using Change = std::function<void(IniDocument&)>;
int g_batchDepth = 0;
std::map<RegRootKey, std::vector<Change>> g_pending;

class StoreFileLock {
 public:
  explicit StoreFileLock(const std::filesystem::path& file) {
    std::filesystem::path lockPath = file;
    lockPath += ".lock";
    m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
  }
  ~StoreFileLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  StoreFileLock(const StoreFileLock&) = delete;
  StoreFileLock& operator=(const StoreFileLock&) = delete;
  bool Held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

// Loads the root's store, applies the changes and writes it back atomically.
// Called with g_writeMutex held; what the user should hear goes to notices.
bool WriteChanges(RegRootKey root, const std::vector<Change>& changes, Notices& notices) {
  std::filesystem::path file = RegistryFile(root);
  if (file.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  bool written = false;
  int error = 0;
  if (!ec) {
    StoreFileLock fileLock(file);
    IniDocument doc;
    if (fileLock.Held() && (Load(file, doc) || (SetAsideUnreadableStore(file, notices) && Load(file, doc)))) {
      for (const Change& change : changes) change(doc);
      std::string text = FormatIni(doc, RegRootName(root));
      written = WriteFileAtomic(file, text.data(), text.size());
    }
    error = errno;
  } else {
    error = ec.value();
  }
  if (!written) {
    std::string text = "設定を保存できませんでした。\n" + file.string();
    if (error != 0) (text += "\n") += std::strerror(error);
    notices.push_back({&g_writeFailureShown, std::move(text)});
  }
  return written;
}

void ShowNotices(const Notices& notices) {
  for (const Notice& notice : notices) Notify(*notice.shown, notice.textUtf8);
}

// The store as it will be once the open batch is written.
bool LoadWithPending(RegRootKey root, const std::filesystem::path& file, IniDocument& doc) {
  const bool loaded = Load(file, doc);
  if (!loaded) doc = IniDocument{};
  std::lock_guard<std::mutex> lock(g_writeMutex);
  const auto it = g_pending.find(root);
  if (it == g_pending.end()) return loaded;
  for (const Change& change : it->second) change(doc);
  return true;
}

// One change: written at once, or kept for the end of the open batch.
bool Update(RegRootKey root, Change change) {
  if (RegistryFile(root).empty()) return false;
  Notices notices;
  bool written = true;
  {
    std::lock_guard<std::mutex> lock(g_writeMutex);
    if (g_batchDepth > 0) {
      g_pending[root].push_back(std::move(change));
      return true;
    }
    written = WriteChanges(root, {change}, notices);
  }
  ShowNotices(notices);
  return written;
}

}  // namespace

void SetRegistryNoticeHandler(RegistryNoticeHandler handler) {
  std::lock_guard<std::mutex> lock(g_noticeMutex);
  g_noticeHandler = std::move(handler);
  g_writeFailureShown = false;
  g_setAsideShown = false;
}

RegistryBatch::RegistryBatch() {
  std::lock_guard<std::mutex> lock(g_writeMutex);
  ++g_batchDepth;
}

RegistryBatch::~RegistryBatch() {
  Notices notices;
  {
    std::lock_guard<std::mutex> lock(g_writeMutex);
    if (--g_batchDepth > 0) return;
    std::map<RegRootKey, std::vector<Change>> pending;
    pending.swap(g_pending);
    for (const auto& [root, changes] : pending) WriteChanges(root, changes, notices);
  }
  ShowNotices(notices);
}

RegRootKey RegRootFromName(std::string_view name) {
  for (const RootEntry& r : kRoots) {
    if (NamesEqual(r.name, name)) return r.key;
  }
  return kRegRootNone;
}

std::string_view RegRootName(RegRootKey root) {
  for (const RootEntry& r : kRoots) {
    if (r.key == root) return r.name;
  }
  return {};
}

std::filesystem::path RegistryFile(RegRootKey root) {
  std::string_view name = RegRootName(root);
  if (name.empty()) return {};
  std::filesystem::path folder = (root == kHkeyLocalMachine) ? SystemConfigFolder() : UserConfigFolder();
  return folder / (std::string(name) + ".ini");
}

bool RegistryKeyExists(RegRootKey root, std::string_view subKey) {
  std::filesystem::path file = RegistryFile(root);
  if (file.empty()) return false;
  subKey = TrimKey(subKey);
  if (subKey.empty()) return true;
  IniDocument doc;
  return LoadWithPending(root, file, doc) && doc.HasKey(subKey);
}

std::optional<RegValue> RegistryQueryValue(RegRootKey root, std::string_view subKey, std::string_view name) {
  std::filesystem::path file = RegistryFile(root);
  if (file.empty()) return std::nullopt;
  IniDocument doc;
  LoadWithPending(root, file, doc);
  const IniSection* section = doc.FindSection(TrimKey(subKey));
  if (!section) return std::nullopt;
  const IniValue* value = FindValue(*section, name);
  if (!value) return std::nullopt;
  return RegValue{value->type, value->data};
}

bool RegistrySetValue(RegRootKey root, std::string_view subKey, std::string_view name, uint32_t type,
                      const void* data, size_t size) {
  subKey = TrimKey(subKey);
  if (!UsableKeyName(subKey) || size > kMaxRegistryValueBytes || (size > 0 && !data)) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  return Update(root, [key = std::string(subKey), valueName = std::string(name), type,
                       value = std::vector<uint8_t>(bytes, bytes + size)](IniDocument& doc) {
    SetValue(doc.AddSection(key), valueName, type, value.data(), value.size());
  });
}

}  // namespace os

#include "platform/os/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <system_error>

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

// Loads the root's store, lets change edit it and writes it back atomically.
template <typename ChangeFn>
bool Update(RegRootKey root, ChangeFn change) {
  std::filesystem::path file = RegistryFile(root);
  if (file.empty()) return false;
  std::lock_guard<std::mutex> lock(g_writeMutex);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return false;
  StoreFileLock fileLock(file);
  if (!fileLock.Held()) return false;
  IniDocument doc;
  if (!Load(file, doc)) return false;
  change(doc);
  std::string text = FormatIni(doc, RegRootName(root));
  return WriteFileAtomic(file, text.data(), text.size());
}

}  // namespace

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
  return Load(file, doc) && doc.HasKey(subKey);
}

std::optional<RegValue> RegistryQueryValue(RegRootKey root, std::string_view subKey, std::string_view name) {
  std::filesystem::path file = RegistryFile(root);
  if (file.empty()) return std::nullopt;
  IniDocument doc;
  if (!Load(file, doc)) return std::nullopt;
  const IniSection* section = doc.FindSection(TrimKey(subKey));
  if (!section) return std::nullopt;
  const IniValue* value = FindValue(*section, name);
  if (!value) return std::nullopt;
  return RegValue{value->type, value->data};
}

bool RegistryCreateKey(RegRootKey root, std::string_view subKey) {
  subKey = TrimKey(subKey);
  if (!UsableKeyName(subKey)) return false;
  if (RegistryKeyExists(root, subKey)) return true;
  return Update(root, [&](IniDocument& doc) { doc.AddSection(subKey); });
}

bool RegistrySetValue(RegRootKey root, std::string_view subKey, std::string_view name, uint32_t type,
                      const void* data, size_t size) {
  subKey = TrimKey(subKey);
  if (!UsableKeyName(subKey) || size > kMaxRegistryValueBytes || (size > 0 && !data)) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  return Update(root, [&](IniDocument& doc) { SetValue(doc.AddSection(subKey), name, type, bytes, size); });
}

}  // namespace os

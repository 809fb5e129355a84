#pragma once
// The settings store that stands in for the Windows registry: one INI file per
// root key (see registry_ini.h for the text form). HKEY_LOCAL_MACHINE lives in
// the system config folder, which may be read-only; every other root in the user
// config folder. Reads go to the file each time, so values written by another
// program are seen; writes rewrite the file atomically under a file lock.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// Root keys, with the numbers of the key table.
using RegRootKey = uint32_t;
constexpr RegRootKey kRegRootNone = 0;
constexpr RegRootKey kHkeyClassesRoot = 0x80000000u;
constexpr RegRootKey kHkeyCurrentUser = 0x80000001u;
constexpr RegRootKey kHkeyLocalMachine = 0x80000002u;
constexpr RegRootKey kHkeyUsers = 0x80000003u;
constexpr RegRootKey kHkeyPerformanceData = 0x80000004u;
constexpr RegRootKey kHkeyCurrentConfig = 0x80000005u;
constexpr RegRootKey kHkeyDynData = 0x80000006u;
constexpr RegRootKey kHkeyPerformanceText = 0x80000050u;
constexpr RegRootKey kHkeyPerformanceNlsText = 0x80000060u;

// Value types.
constexpr uint32_t kRegNone = 0;
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

// The root key of a name such as "HKEY_CURRENT_USER" (ASCII case ignored);
// kRegRootNone for any other name.
RegRootKey RegRootFromName(std::string_view name);
// The canonical name of a root key; empty for kRegRootNone or an unknown number.
std::string_view RegRootName(RegRootKey root);

// The store file of a root key; empty for an unknown root.
std::filesystem::path RegistryFile(RegRootKey root);

struct RegValue {
  uint32_t type = kRegNone;
  std::vector<uint8_t> data;
};

// True when the key (or a key below it) exists; the root itself always exists.
bool RegistryKeyExists(RegRootKey root, std::string_view subKey);

// The value, or nothing when the key or the value is missing. An empty name
// stands for the key's default value.
std::optional<RegValue> RegistryQueryValue(RegRootKey root, std::string_view subKey, std::string_view name);

// Creates the key when missing and sets the value; false when the store cannot
// be written (the store file is then unchanged).
bool RegistrySetValue(RegRootKey root, std::string_view subKey, std::string_view name, uint32_t type,
                      const void* data, size_t size);

// Writes made while a batch is open are kept and written at its end, one
// rewrite per store file (a program's settings at exit, say); reads in the
// meantime see them. A write that fails at the end is reported through the
// notice. Batches nest; the outermost one writes.
class RegistryBatch {
 public:
  RegistryBatch();
  ~RegistryBatch();
  RegistryBatch(const RegistryBatch&) = delete;
  RegistryBatch& operator=(const RegistryBatch&) = delete;
};

// What the store tells the user (UTF-8 text): a store that could not be read
// and was set aside, and a write that failed, each once per process (per
// installation of the handler). The programs show it in a message box.
using RegistryNoticeHandler = std::function<void(const std::string& textUtf8)>;
void SetRegistryNoticeHandler(RegistryNoticeHandler handler);

}  // namespace os

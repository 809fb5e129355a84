/*
 * Reads and writes typed registry values by splitting each textual key path into a root key and a
 * sub-key, then passing both to the os store. The string, dword and binary functions only fix the
 * type and size and go through RegReadValue or RegWriteValue, where the checks sit. A root of 0
 * marks an unknown root name and ends either call before the store is touched.
 */
#include "engine/util/registry.h"

#include <cstring>
#include <string>
#include <string_view>

#include "engine/limits.h"
#include "engine/util/path_names.h"
#include "engine/util/trace.h"

namespace {

struct KeyPath {
  HKEY root = 0;
  std::string subKey;
};

// Splits a key path at its first backslash (double-byte aware); the root part is
// cut to the length of the fixed root buffer.
KeyPath SplitKeyPath(const char* keyPath) {
  char root[kMaxRegistryRootBytes + 1];
  // "HKEY_CURRENT_USER\Software\X" gives that root and "Software\X"; without a backslash the
  // sub-key is empty.
  const char* rest = SplitAtChar(root, sizeof(root), keyPath ? keyPath : "", '\\');
  return KeyPath{RootKeyFromName(root), rest};
}

}  // namespace

HKEY RootKeyFromName(const char* rootName) { return os::RegRootFromName(rootName ? rootName : ""); }

RegReadResult RegReadValue(const char* keyPath, const char* valueName, void* buffer, uint32_t bufferSize,
                           uint32_t expectedType) {
  KeyPath key = SplitKeyPath(keyPath);
  if (key.root == 0 || !os::RegistryKeyExists(key.root, key.subKey)) return kRegValueMissing;
  auto value = os::RegistryQueryValue(key.root, key.subKey, valueName ? valueName : "");
  if (!value) return kRegValueMissing;
  EngineTrace("REG:[%s:%s:%d:%d]", keyPath, valueName ? valueName : "", static_cast<int>(value->type),
              static_cast<int>(value->data.size()));
  // The value exists from here on, so a failure answers kRegValueNotCopied, which still tests as
  // true. A null buffer is accepted only for empty data, since there is then nothing to copy.
  if (bufferSize < value->data.size() || value->type != expectedType || (!buffer && !value->data.empty())) {
    return kRegValueNotCopied;
  }
  if (!value->data.empty()) std::memcpy(buffer, value->data.data(), value->data.size());
  return kRegValueCopied;
}

RegReadResult ReadRegString(const char* keyPath, const char* valueName, char* buffer, uint32_t size) {
  return RegReadValue(keyPath, valueName, buffer, size, REG_SZ);
}

RegReadResult ReadRegDword(const char* keyPath, const char* valueName, uint32_t* value) {
  return RegReadValue(keyPath, valueName, value, 4, REG_DWORD);
}

RegReadResult ReadRegBinary(const char* keyPath, const char* valueName, void* buffer, uint32_t size) {
  return RegReadValue(keyPath, valueName, buffer, size, REG_BINARY);
}

int RegWriteValue(const char* keyPath, const char* valueName, const void* data, uint32_t size, uint32_t type) {
  KeyPath key = SplitKeyPath(keyPath);
  if (key.root == 0) return 0;
  return os::RegistrySetValue(key.root, key.subKey, valueName ? valueName : "", type, data, size) ? 1 : 0;
}

int WriteRegString(const char* keyPath, const char* valueName, const char* text) {
  if (!text) text = "";
  // The + 1 stores the terminating zero: "abc" takes 4 bytes, so ReadRegString needs a buffer of
  // at least 4, and an empty text still stores one byte.
  return RegWriteValue(keyPath, valueName, text, static_cast<uint32_t>(std::strlen(text) + 1), REG_SZ);
}

int WriteRegDword(const char* keyPath, const char* valueName, uint32_t value) {
  // Lowest byte first whatever the host's order: 0x12345678 is stored as 78 56 34 12.
  uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                      static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  return RegWriteValue(keyPath, valueName, bytes, 4, REG_DWORD);
}

int WriteRegBinary(const char* keyPath, const char* valueName, const void* data, uint32_t size) {
  return RegWriteValue(keyPath, valueName, data, size, REG_BINARY);
}

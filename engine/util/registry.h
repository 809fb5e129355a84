#pragma once
// Registry access by key path: "HKEY_CURRENT_USER\Software\Tevora\TevoraKorvel" is
// a root name (compared without case), a backslash and the sub-key. The values
// live in the INI-backed store of platform/os.
#include <cstddef>
#include <cstdint>

#include "platform/os/registry.h"

using HKEY = os::RegRootKey;
constexpr HKEY HKEY_CLASSES_ROOT = os::kHkeyClassesRoot;
constexpr HKEY HKEY_CURRENT_USER = os::kHkeyCurrentUser;
constexpr HKEY HKEY_LOCAL_MACHINE = os::kHkeyLocalMachine;
constexpr HKEY HKEY_USERS = os::kHkeyUsers;

constexpr uint32_t REG_NONE = os::kRegNone;
constexpr uint32_t REG_SZ = os::kRegSz;
constexpr uint32_t REG_BINARY = os::kRegBinary;
constexpr uint32_t REG_DWORD = os::kRegDword;

// What a registry read found. Tested as a truth value it means "the value
// exists"; only kRegValueCopied means the buffer holds the value.
enum RegReadResult : int {
  kRegValueMissing = 0,    // the key cannot be opened or the value is missing
  kRegValueCopied = 1,     // the value exists and its data were copied
  kRegValueNotCopied = 2,  // the value exists, but has another type or does not fit
};

// The root key of a root name such as "HKEY_LOCAL_MACHINE" (case ignored); 0 for others.
HKEY RootKeyFromName(const char* rootName);

// Reads a value: its data are copied into buffer only when the value's type is
// expectedType and it fits in bufferSize bytes; the buffer is untouched otherwise.
RegReadResult RegReadValue(const char* keyPath, const char* valueName, void* buffer, uint32_t bufferSize,
                           uint32_t expectedType);

// RegReadValue with REG_SZ (the data include the terminating zero).
RegReadResult ReadRegString(const char* keyPath, const char* valueName, char* buffer, uint32_t size);
// RegReadValue with REG_DWORD and 4 bytes.
RegReadResult ReadRegDword(const char* keyPath, const char* valueName, uint32_t* value);
// RegReadValue with REG_BINARY.
RegReadResult ReadRegBinary(const char* keyPath, const char* valueName, void* buffer, uint32_t size);

// Creates or opens the key and sets the value (an empty or null name sets the
// key's default value); 1 when the value was stored, 0 when the key could not
// be created or the store could not be written.
int RegWriteValue(const char* keyPath, const char* valueName, const void* data, uint32_t size, uint32_t type);

// REG_SZ with the terminating zero (length + 1 bytes).
int WriteRegString(const char* keyPath, const char* valueName, const char* text);
// REG_DWORD, 4 bytes.
int WriteRegDword(const char* keyPath, const char* valueName, uint32_t value);
// REG_BINARY.
int WriteRegBinary(const char* keyPath, const char* valueName, const void* data, uint32_t size);

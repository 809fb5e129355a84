/*
 * Maps section and entry names to registry values below one base path, which SetRegistryKey must
 * set before reads or writes reach the registry. Integers and string writes use the engine's
 * registry helpers with a full key path, while string reads query the value directly and check its
 * type.
 */
#include "korvel/shell/app_profile.h"

#include <cstdint>

#include "engine/util/registry.h"

namespace korvel::shell {

void AppProfile::SetRegistryKey(std::string_view registryKey, std::string_view appTitleCp932) {
  m_basePath = "HKEY_CURRENT_USER\\Software\\";
  m_basePath.append(registryKey);
  m_basePath += '\\';
  m_basePath.append(appTitleCp932);
}

// With an empty base path the result would be just a backslash and the section, so the accessors
// test for that first.
std::string AppProfile::SectionKeyPath(std::string_view section) const {
  std::string path = m_basePath;
  path += '\\';
  path.append(section);
  return path;
}

int AppProfile::GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const {
  if (m_basePath.empty()) return defaultValue;
  uint32_t value = 0;
  const std::string name(entry);
  if (ReadRegDword(SectionKeyPath(section).c_str(), name.c_str(), &value) != kRegValueCopied) return defaultValue;
  // The casts here and in WriteProfileInt undo each other: -1 is stored as 0xFFFFFFFF and reads
  // back as -1.
  return static_cast<int>(value);
}

bool AppProfile::WriteProfileInt(std::string_view section, std::string_view entry, int value) {
  if (m_basePath.empty()) return false;
  const std::string name(entry);
  return WriteRegDword(SectionKeyPath(section).c_str(), name.c_str(), static_cast<uint32_t>(value)) != 0;
}

std::string AppProfile::GetProfileString(std::string_view section, std::string_view entry,
                                         std::string_view defaultValue) const {
  if (m_basePath.empty()) return std::string(defaultValue);
  const std::string key = SectionKeyPath(section);
  const std::string name(entry);
  const auto root = RootKeyFromName("HKEY_CURRENT_USER");
  // The root is passed separately, so its name and the first backslash are cut off, leaving
  // "Software\..." as the subkey.
  const std::string subKey = key.substr(key.find('\\') + 1);
  auto value = os::RegistryQueryValue(root, subKey, name);
  if (!value || value->type != REG_SZ) return std::string(defaultValue);
  std::string text(value->data.begin(), value->data.end());
  // The stored data carry their terminating zero.
  if (const auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  return text;
}

bool AppProfile::WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) {
  if (m_basePath.empty()) return false;
  const std::string name(entry);
  // The copy supplies the terminating zero a string_view may lack; text after an embedded zero is
  // not written.
  const std::string text(value);
  return WriteRegString(SectionKeyPath(section).c_str(), name.c_str(), text.c_str()) != 0;
}

}  // namespace korvel::shell

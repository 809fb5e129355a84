#pragma once
// The application profile: integers and strings by section and entry under
// HKEY_CURRENT_USER\Software\<registry key>\<application title>\<section>, kept in
// the settings store. Section and entry names are CP932; comparisons ignore ASCII case.
#include <string>
#include <string_view>

namespace korvel::shell {

class AppProfile {
 public:
  // Chooses where the profile lives; until then every read gives the default
  // and every write fails.
  void SetRegistryKey(std::string_view registryKey, std::string_view appTitleCp932);

  bool HasRegistryKey() const { return !m_basePath.empty(); }

  // The key path of a section ("HKEY_CURRENT_USER\Software\Tevora\<title>\Settings").
  std::string SectionKeyPath(std::string_view section) const;

  // The stored integer (a 4-byte value), else defaultValue.
  int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const;
  // True when the value was stored.
  bool WriteProfileInt(std::string_view section, std::string_view entry, int value);

  // The stored string, else defaultValue.
  std::string GetProfileString(std::string_view section, std::string_view entry,
                               std::string_view defaultValue) const;
  bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value);

 private:
  std::string m_basePath;  // without the section
};

}  // namespace korvel::shell

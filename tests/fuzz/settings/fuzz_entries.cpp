#include "tests/fuzz/settings/fuzz_entries.h"

#include <cstdlib>
#include <string_view>

#include "platform/os/registry_ini.h"

namespace {

void Require(bool rule) {
  if (!rule) std::abort();
}

bool SameValues(const os::IniSection& a, const os::IniSection& b) {
  if (a.values.size() != b.values.size() || a.keptLines != b.keptLines) return false;
  for (size_t i = 0; i < a.values.size(); ++i) {
    const os::IniValue& x = a.values[i];
    const os::IniValue& y = b.values[i];
    if (x.name != y.name || x.type != y.type || x.data != y.data) return false;
  }
  return true;
}

}  // namespace

void FuzzSettingsStore(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const os::IniDocument first = os::ParseIni(text);
  const std::string written = os::FormatIni(first, "HKEY_CURRENT_USER");
  const os::IniDocument second = os::ParseIni(written);
  Require(second.keptLines == first.keptLines);
  Require(second.sections.size() == first.sections.size());
  for (size_t i = 0; i < first.sections.size(); ++i) {
    Require(second.sections[i].name == first.sections[i].name);
    Require(SameValues(first.sections[i], second.sections[i]));
  }
  // Written once more, the text no longer changes.
  Require(os::FormatIni(second, "HKEY_CURRENT_USER") == written);
}

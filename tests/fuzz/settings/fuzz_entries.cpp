/*
 * Parses the input as settings store text, formats the parsed document, parses that text again and
 * compares the two documents. The kept lines of the first parse are also looked up in the set of
 * lines cut from the input. That set holds views into the caller's bytes, so it is valid only
 * while those bytes are.
 */
#include "tests/fuzz/settings/fuzz_entries.h"

#include <cstdlib>
#include <set>
#include <string_view>

#include "platform/os/registry_ini.h"

namespace {

// Unlike assert, this still stops the process in a build with NDEBUG.
void Require(bool rule) {
  if (!rule) std::abort();
}

// Order counts: the same values in another order are a difference. Section names are left to the
// caller.
bool SameValues(const os::IniSection& a, const os::IniSection& b) {
  if (a.values.size() != b.values.size() || a.keptLines != b.keptLines) return false;
  for (size_t i = 0; i < a.values.size(); ++i) {
    const os::IniValue& x = a.values[i];
    const os::IniValue& y = b.values[i];
    if (x.name != y.name || x.type != y.type || x.data != y.data) return false;
  }
  return true;
}

// Every line of the text as it stands between line feeds.
std::set<std::string_view> Lines(std::string_view text) {
  std::set<std::string_view> lines;
  // A line feed at the end adds no empty last line: "a\n\nb\n" gives "a", "" and "b". A carriage
  // return stays part of its line.
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    lines.insert(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

// A kept line is one of the text's lines, byte for byte.
void RequireVerbatim(const std::vector<std::string>& kept, const std::set<std::string_view>& lines) {
  for (const std::string& line : kept) Require(lines.count(line) == 1);
}

}  // namespace

void FuzzSettingsStore(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const os::IniDocument first = os::ParseIni(text);
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // With the mark left on, the first line in the set would begin with its three bytes, and a kept
  // first line without them would not be found.
  const std::set<std::string_view> lines =
      Lines(text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? text.substr(kByteOrderMark.size()) : text);
  RequireVerbatim(first.keptLines, lines);
  for (const os::IniSection& section : first.sections) RequireVerbatim(section.keptLines, lines);
  const std::string written = os::FormatIni(first, "HKEY_CURRENT_USER");
  const os::IniDocument second = os::ParseIni(written);
  Require(second.keptLines == first.keptLines);
  // Must come before the loop, which indexes both section lists by the first one's size.
  Require(second.sections.size() == first.sections.size());
  for (size_t i = 0; i < first.sections.size(); ++i) {
    Require(second.sections[i].name == first.sections[i].name);
    Require(SameValues(first.sections[i], second.sections[i]));
  }
  // Written once more, the text no longer changes.
  Require(os::FormatIni(second, "HKEY_CURRENT_USER") == written);
}

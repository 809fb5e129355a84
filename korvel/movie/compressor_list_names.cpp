/*
 * Builds the encoder list texts from a name and its settings kind, takes the name back out of a
 * picked text, and finds the entry for a stored name.
 */
#include "korvel/movie/compressor_list_names.h"

#include <algorithm>

namespace korvel::movie {
namespace {

constexpr const char* kPropertyPagesSuffix = "(DShow)";
constexpr const char* kConfigSuffix = "(VFW)";

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

}  // namespace

std::string CompressorEntryText(const std::string& name, int32_t kind) {
  if (kind == 1) return name + kPropertyPagesSuffix;
  if (kind >= 2) return name + kConfigSuffix;
  return name;
}

std::string CompressorNameFromEntry(const std::string& entry) {
  if (entry == kUncompressedEntry) return "";
  // find gives npos, the largest size_t, for a missing suffix, so min takes the one present:
  // "ABC(VFW)" cuts at 3. With neither, substr keeps the whole text.
  size_t cut = std::min(entry.find(kPropertyPagesSuffix), entry.find(kConfigSuffix));
  return entry.substr(0, cut);
}

size_t FindCompressorEntry(const std::vector<std::string>& entries, const std::string& stored) {
  if (stored.empty()) return 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& e = entries[i];
    if (e.size() >= stored.size() &&
        std::equal(stored.begin(), stored.end(), e.begin(), [](char a, char b) { return Fold(a) == Fold(b); }))
      return i;
  }
  return 0;
}

}  // namespace korvel::movie

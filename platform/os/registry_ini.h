#pragma once
// The text form of one registry store file: a section per sub-key and one typed
// line per value, for example
//   [Software\Tevora\TevoraKorvel]
//   "HDR"=dword:00000001
//   "PackageDir"=sz:/home/me/pacdat
//   "Blob"=hex:01,02,ff
//   @=sz:the key's default value
// sz holds CP932 bytes with '\' '"' and control bytes escaped and the data's
// terminating zero left implied; data of another type, or a string without its
// zero, is written as hex(type):.. . Names compare without regard to ASCII case.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace os {

struct IniValue {
  std::string name;  // empty = the key's default value
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

struct IniSection {
  std::string name;  // sub-key path, '\'-separated
  std::vector<IniValue> values;
  // Lines after the section's header that could not be understood (a damaged
  // value, a damaged header and what follows it), written back as they were.
  std::vector<std::string> keptLines;
};

struct IniDocument {
  std::vector<IniSection> sections;
  // Lines before the first header that could not be understood, kept likewise.
  std::vector<std::string> keptLines;

  IniSection* FindSection(std::string_view name);
  const IniSection* FindSection(std::string_view name) const;
  // The section of that name, added at the end when missing.
  IniSection& AddSection(std::string_view name);
  // True when the section or any section below it exists.
  bool HasKey(std::string_view name) const;
};

const IniValue* FindValue(const IniSection& section, std::string_view name);
// Sets (adds or replaces) a value in the section.
void SetValue(IniSection& section, std::string_view name, uint32_t type, const uint8_t* data, size_t size);

// Parses store text. A byte-order mark and blanks before a line are ignored;
// lines that cannot be understood are skipped and kept, so a damaged file
// loses nothing it did not lose already, and a rewrite keeps its damaged
// lines for a person to mend.
IniDocument ParseIni(std::string_view text);

// Writes the store text, a header comment first.
std::string FormatIni(const IniDocument& document, std::string_view rootName);

// ASCII-case-insensitive equality of two names.
bool NamesEqual(std::string_view a, std::string_view b);

}  // namespace os

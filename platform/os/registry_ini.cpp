/*
 * Turns the bytes of a store file into an IniDocument and back, so that registry.cpp can load a
 * store, change sections in memory and write the whole text again. ParseIni splits the text into
 * lines before ParseValueLine undoes any escapes, and FormatIni goes the other way through
 * AppendValueLine. Both directions have to agree on each type prefix and escape, or a value
 * changes at the next save. Lookups go through NamesEqual and take the first match, while
 * AddSection and SetValue search before they append, so names that differ only in ASCII case share
 * one entry.
 */
#include "platform/os/registry_ini.h"

#include <cstdio>
#include <optional>

#include "platform/os/limits.h"
#include "platform/os/registry.h"

namespace os {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Gives -1 for a character that is no hex digit; callers test for it before they combine digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Line breaks must be escaped because ParseIni cuts the text at line feeds and drops a carriage
// return at a line's end. The work is done byte by byte, so a CP932 character whose second byte is
// 0x5C gets an extra backslash, which Unescape takes away again.
void AppendEscaped(std::string& out, std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  for (char c : bytes) {
    // Unsigned, so that bytes from 0x80 up don't count as negative and pass the control test
    // below; they are written unchanged.
    auto b = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
}

// Undoes AppendEscaped over text up to an unescaped stop character (or the end
// when stop is 0); advances pos past the stop. Nothing when the text is broken.
std::optional<std::string> Unescape(std::string_view text, size_t& pos, char stop) {
  std::string out;
  while (pos < text.size()) {
    char c = text[pos++];
    if (stop && c == stop) return out;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos >= text.size()) return std::nullopt;
    char e = text[pos++];
    if (e == 'n') {
      out += '\n';
    } else if (e == 'r') {
      out += '\r';
    } else if (e == 'x') {
      if (pos + 2 > text.size()) return std::nullopt;
      int hi = HexDigit(text[pos]), lo = HexDigit(text[pos + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      pos += 2;
    } else {
      // Covers the escaped backslash and quote; any other escaped character stands for itself.
      out += e;
    }
  }
  // With a stop character, running out of text means that the closing quote is missing.
  if (stop) return std::nullopt;
  return out;
}

// Commas and blanks may separate bytes in any number, but each byte needs two adjacent digits:
// "01,,02" gives two bytes, "1,2" is refused.
std::optional<std::vector<uint8_t>> ParseHexList(std::string_view text) {
  std::vector<uint8_t> out;
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ',' || text[pos] == ' ') {
      ++pos;
      continue;
    }
    if (pos + 2 > text.size()) return std::nullopt;
    int hi = HexDigit(text[pos]), lo = HexDigit(text[pos + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    if (out.size() > kMaxRegistryValueBytes) return std::nullopt;
    pos += 2;
  }
  return out;
}

// The line must not be empty, since its first character is read unchecked; ParseIni skips empty
// lines beforehand. A refused line yields nothing, and the caller then keeps its text.
std::optional<IniValue> ParseValueLine(std::string_view line) {
  IniValue value;
  size_t pos = 0;
  if (line[0] == '@') {
    pos = 1;
  } else if (line[0] == '"') {
    pos = 1;
    auto name = Unescape(line, pos, '"');
    if (!name) return std::nullopt;
    value.name = *name;
  } else {
    return std::nullopt;
  }
  if (pos >= line.size() || line[pos] != '=') return std::nullopt;
  std::string_view data = line.substr(pos + 1);
  if (data.substr(0, 6) == "dword:") {
    std::string_view digits = data.substr(6);
    // Eight digits fill 32 bits exactly, so the loop below can't overflow.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    uint32_t v = 0;
    for (char c : digits) {
      int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      v = v * 16 + static_cast<uint32_t>(d);
    }
    value.type = kRegDword;
    // Lowest byte first: dword:00000102 becomes 02 01 00 00. AppendValueLine reads the bytes in
    // the same order.
    for (int i = 0; i < 4; ++i) value.data.push_back(static_cast<uint8_t>(v >> (8 * i)));
  } else if (data.substr(0, 3) == "sz:") {
    size_t at = 3;
    auto text = Unescape(data, at, 0);
    if (!text) return std::nullopt;
    value.type = kRegSz;
    value.data.assign(text->begin(), text->end());
    value.data.push_back(0);
  } else if (data.substr(0, 4) == "hex:") {
    auto bytes = ParseHexList(data.substr(4));
    if (!bytes) return std::nullopt;
    value.type = kRegBinary;
    value.data = std::move(*bytes);
  } else if (data.substr(0, 4) == "hex(") {
    size_t close = data.find("):");
    // The type number starts at index 4, so a close of at most 12 allows one to eight digits; in
    // "hex(7):01" it is 5.
    if (close == std::string_view::npos || close == 4 || close > 12) return std::nullopt;
    uint32_t type = 0;
    for (char c : data.substr(4, close - 4)) {
      int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      type = type * 16 + static_cast<uint32_t>(d);
    }
    auto bytes = ParseHexList(data.substr(close + 2));
    if (!bytes) return std::nullopt;
    value.type = type;
    value.data = std::move(*bytes);
  } else {
    return std::nullopt;
  }
  return value;
}

void AppendHex(std::string& out, const std::vector<uint8_t>& data) {
  // Room for a comma, two digits and the terminating zero.
  char digits[4];
  for (size_t i = 0; i < data.size(); ++i) {
    std::snprintf(digits, sizeof(digits), i ? ",%02x" : "%02x", data[i]);
    out += digits;
  }
}

void AppendValueLine(std::string& out, const IniValue& value) {
  if (value.name.empty()) {
    out += '@';
  } else {
    out += '"';
    AppendEscaped(out, value.name);
    out += '"';
  }
  out += '=';
  const auto& d = value.data;
  if (value.type == kRegDword && d.size() == 4) {
    char digits[16];
    // The top byte is widened to unsigned first, as shifting a byte of 0x80 or more by 24 would
    // reach the sign bit of an int.
    uint32_t v = d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<uint32_t>(d[3]) << 24);
    std::snprintf(digits, sizeof(digits), "dword:%08x", v);
    out += digits;
  } else if (value.type == kRegSz && !d.empty() && d.back() == 0) {
    out += "sz:";
    // Drops just the final zero, which parsing adds back; earlier zeros are written as \x00 and
    // survive.
    AppendEscaped(out, std::string_view(reinterpret_cast<const char*>(d.data()), d.size() - 1));
  } else if (value.type == kRegBinary) {
    out += "hex:";
    AppendHex(out, d);
  } else {
    char prefix[24];
    std::snprintf(prefix, sizeof(prefix), "hex(%x):", value.type);
    out += prefix;
    AppendHex(out, d);
  }
  out += '\n';
}

}  // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

IniSection* IniDocument::FindSection(std::string_view name) {
  for (IniSection& s : sections) {
    if (NamesEqual(s.name, name)) return &s;
  }
  return nullptr;
}

const IniSection* IniDocument::FindSection(std::string_view name) const {
  return const_cast<IniDocument*>(this)->FindSection(name);
}

// The reference holds only until another section is added, which may move them all.
IniSection& IniDocument::AddSection(std::string_view name) {
  if (IniSection* s = FindSection(name)) return *s;
  sections.push_back(IniSection{std::string(name), {}, {}});
  return sections.back();
}

bool IniDocument::HasKey(std::string_view name) const {
  if (name.empty()) return true;
  for (const IniSection& s : sections) {
    // The character after the prefix must be a separator: "Software\Tev" is not found through
    // "Software\Tevora", but "Software" is.
    if (s.name.size() >= name.size() && NamesEqual(std::string_view(s.name).substr(0, name.size()), name) &&
        (s.name.size() == name.size() || s.name[name.size()] == '\\')) {
      return true;
    }
  }
  return false;
}

const IniValue* FindValue(const IniSection& section, std::string_view name) {
  for (const IniValue& v : section.values) {
    if (NamesEqual(v.name, name)) return &v;
  }
  return nullptr;
}

// A replaced value keeps its place and the spelling of its stored name.
void SetValue(IniSection& section, std::string_view name, uint32_t type, const uint8_t* data, size_t size) {
  for (IniValue& v : section.values) {
    if (NamesEqual(v.name, name)) {
      v.type = type;
      v.data.assign(data, data + size);
      return;
    }
  }
  section.values.push_back(IniValue{std::string(name), type, std::vector<uint8_t>(data, data + size)});
}

IniDocument ParseIni(std::string_view text) {
  IniDocument doc;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  IniSection* current = nullptr;
  // Where unreadable lines go: the section they follow, even after a damaged
  // header (whose values have no section to be read into).
  std::vector<std::string>* kept = &doc.keptLines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    // What a rewrite keeps of a line it cannot read: every byte before the
    // line feed, a carriage return included, since the writer ends each line
    // with a line feed alone. A CR CR LF line kept without its first CR would
    // read as a live value one save later.
    const std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    std::string_view line = raw;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      const size_t close = line.rfind(']');
      if (close == std::string_view::npos) {
        // Values after a damaged header must not land in the section before it, so they are kept
        // as text until the next good header.
        current = nullptr;
        kept->emplace_back(raw);
        continue;
      }
      // AddSection may move the sections: take the pointers after it.
      const std::string_view name = line.substr(1, close - 1);
      doc.AddSection(name);
      current = doc.FindSection(name);
      kept = &current->keptLines;
      continue;
    }
    // A well-formed value before the first header has no section either and is kept as text.
    std::optional<IniValue> value = current ? ParseValueLine(line) : std::nullopt;
    if (value) {
      SetValue(*current, value->name, value->type, value->data.data(), value->data.size());
    } else {
      kept->emplace_back(raw);
    }
  }
  return doc;
}

std::string FormatIni(const IniDocument& document, std::string_view rootName) {
  std::string out = "; Tevora settings: ";
  out.append(rootName);
  out += '\n';
  for (const std::string& line : document.keptLines) (out += line) += '\n';
  for (const IniSection& s : document.sections) {
    out += "\n[";
    // Written without escapes, so a name must hold no line break; RegistrySetValue refuses such
    // keys. A ']' inside is fine, because parsing looks for the last one.
    out += s.name;
    out += "]\n";
    for (const IniValue& v : s.values) AppendValueLine(out, v);
    // Kept lines follow the values, since a damaged header among them would cut off any value
    // written after it at the next load.
    for (const std::string& line : s.keptLines) (out += line) += '\n';
  }
  return out;
}

}  // namespace os

/*
 * Classifies a package entry name by its ending. The user prefix is split off first, then the
 * remaining name is offered to the model, vertex and character-database parsers in turn until one
 * accepts it. A parser writes its fields after its last check, so a refusal leaves the result
 * unchanged for the next one, and a name refused by them all stays kNone.
 */
#include "engine/character/part_entry_names.h"

#include <cctype>
#include <cstring>

#include "engine/character/part_category.h"
#include "engine/util/hex_id.h"

namespace {

constexpr size_t kUserDigits = 32;
constexpr size_t kUserPrefixLength = 4 + kUserDigits;  // "user" + digits
constexpr size_t kUserSkip = kUserPrefixLength + 1;    // and the separator

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Compares the text that finishes just before index end, so a tag can be matched in front of
// trailing digits.
bool EndsWithNoCase(const std::string& s, size_t end, const char* tail) {
  const size_t n = std::strlen(tail);
  if (end < n) return false;
  for (size_t i = 0; i < n; ++i) {
    // The casts matter: std::tolower is undefined for negative char values, which bytes above 127
    // can be.
    if (std::tolower(static_cast<unsigned char>(s[end - n + i])) != std::tolower(static_cast<unsigned char>(tail[i]))) {
      return false;
    }
  }
  return true;
}

// Three decimal digits at s[at..at+2], or -1.
int ThreeDigits(const std::string& s, size_t at) {
  if (at + 3 > s.size() || !IsDigit(s[at]) || !IsDigit(s[at + 1]) || !IsDigit(s[at + 2])) return -1;
  return (s[at] - '0') * 100 + (s[at + 1] - '0') * 10 + (s[at + 2] - '0');
}

bool ParseModel(PartEntryName& e) {
  const std::string& s = e.rest;
  if (s.size() < 9 || !EndsWithNoCase(s, s.size(), ".XOJ")) return false;
  // Letter, '_', three digits and ".XOJ" make 9 characters; whatever stands before them is
  // ignored. "x/M_012.XOJ" gives category 12, number 12.
  const size_t at = s.size() - 9;
  if (s[at + 1] != '_') return false;
  const int category = PartCategoryFromLetter(s[at]);
  const int number = ThreeDigits(s, at + 2);
  if (!IsPartCategory(category) || number < 0) return false;
  e.kind = PartEntryKind::kModel;
  e.category = category;
  e.number = number;
  return true;
}

bool ParseVertex(PartEntryName& e) {
  const std::string& s = e.rest;
  if (s.size() < 13 || !EndsWithNoCase(s, s.size(), ".vtx")) return false;
  // Here the tail is 13 characters: "M_012_003.vtx" has the number at offset 2 and the index at
  // offset 6.
  const size_t at = s.size() - 13;
  if (s[at + 1] != '_' || s[at + 5] != '_') return false;
  const int category = PartCategoryFromLetter(s[at]);
  const int number = ThreeDigits(s, at + 2);
  const int index = ThreeDigits(s, at + 6);
  if (!IsPartCategory(category) || number < 0 || index < 0) return false;
  e.kind = PartEntryKind::kVertex;
  e.category = category;
  e.number = number;
  e.index = index;
  return true;
}

bool ParseCharacterDb(PartEntryName& e) {
  constexpr char kTag[] = "_TV_CHRDB.";
  const std::string& s = e.rest;
  // sizeof counts the terminator, hence the - 1: 10 characters of tag plus 3 digits.
  if (s.size() < sizeof kTag - 1 + 3) return false;
  const size_t digits = s.size() - 3;
  const int number = ThreeDigits(s, digits);
  if (number < 0 || !EndsWithNoCase(s, digits, kTag)) return false;
  e.kind = PartEntryKind::kCharacterDb;
  e.number = number;
  return true;
}

}  // namespace

PartEntryName ParsePartEntryName(const std::string& name) {
  PartEntryName e;
  bool user = name.size() >= kUserPrefixLength && name.compare(0, 4, "user") == 0;
  for (size_t i = 4; user && i < kUserPrefixLength; ++i) user = IsLowerHex(name[i]);
  if (user) {
    e.user = true;
    HexToBytes(e.userId, name.substr(4, kUserDigits).c_str());
    // The remainder starts at index 37; a name that is just the prefix, with or without its
    // separator, leaves rest empty.
    e.rest = name.size() > kUserSkip ? name.substr(kUserSkip) : std::string();
  } else {
    e.rest = name;
  }
  if (!ParseModel(e) && !ParseVertex(e)) ParseCharacterDb(e);
  return e;
}

/*
 * Translates between package entry names and the kind, number and owner they stand for. A user's
 * entry is parsed in two steps: ParseUserEntryName strips the owner folder, and the rest it
 * returns has the form ParseDatabaseEntryName takes. The formatting functions build the same
 * forms, the user name being the owner folder followed by the catalogue name.
 */
#include "korvel/catalog/entry_names.h"

#include <cstdio>
#include <cstring>

#include "engine/util/hex_id.h"
#include "korvel/catalog/catalog_kinds.h"
#include "korvel/catalog/catalog_limits.h"
#include "korvel/catalog/catalog_records.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Does not stop at a NUL, so both texts must have n readable characters.
bool EqualNoCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLowerHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }

// Which kinds may appear at each name length (the prefix length fixes it).
struct PrefixChoice {
  size_t length;
  int kind;
};
// Length is 14 for the folder, the prefix, 4 digits and 4 for ".dat": a three-letter prefix gives
// 14 + 3 + 8 = 25. A kind without a row here is never recognised.
constexpr PrefixChoice kChoices[] = {
    {25, 2}, {25, 3}, {25, 13},                                                // "dp_" "fc_" "pp_"
    {26, 0}, {26, 4}, {26, 5}, {26, 7}, {26, 8}, {26, 9}, {26, 10}, {26, 12},  // four-letter prefixes
    {27, 1}, {27, 6}, {27, 11},                                                // "ditl_" "citl_" "fceb_"
};

}  // namespace

int ParseDatabaseEntryName(const char* name, int* number) {
  if (name == nullptr) return -1;
  const size_t length = std::strlen(name);
  // Also keeps end, nine characters before the NUL, inside the name.
  if (length < 25 || length > 27) return -1;
  const char* end = name + length - 9;  // "_NNNN.dat"
  if (end[0] != '_' || !IsDigit(end[1]) || !IsDigit(end[2]) || !IsDigit(end[3]) || !IsDigit(end[4]) ||
      !EqualNoCase(end + 5, ".dat", 4))
    return -1;
  const int value = (end[1] - '0') * 1000 + (end[2] - '0') * 100 + (end[3] - '0') * 10 + (end[4] - '0');
  if (number != nullptr) *number = value;
  const size_t folder = sizeof kDatabaseFolder - 1;
  if (!EqualNoCase(name, kDatabaseFolder, folder)) return -1;
  for (const PrefixChoice& c : kChoices) {
    if (c.length != length) continue;
    const char* prefix = GetCatalogKindInfo(c.kind).prefix;
    if (EqualNoCase(name + folder, prefix, std::strlen(prefix))) return c.kind;
  }
  return -1;
}

// Letter case matters here, unlike in ParseDatabaseEntryName. The result points into name, so it
// lives only as long as name does, and owner is written only on success.
const char* ParseUserEntryName(const char* name, uint8_t owner[16]) {
  if (name == nullptr || std::strncmp(name, "user", 4) != 0) return nullptr;
  for (size_t i = 0; i < kUserFolderDigits; ++i) {
    if (!IsLowerHex(name[4 + i])) return nullptr;  // also stops at the terminating zero
  }
  // The folder must end in "/" right after the digits: a shorter name has no
  // rest to parse.
  if (name[4 + kUserFolderDigits] != '/') return nullptr;
  char digits[kUserFolderDigits + 1];
  std::memcpy(digits, name + 4, kUserFolderDigits);
  digits[kUserFolderDigits] = '\0';
  HexToBytes(owner, digits);
  return name + kUserFolderPrefixLength;
}

std::string FormatCatalogEntryName(int kind, int number) {
  const char* prefix = GetCatalogKindInfo(kind).prefix;
  // The upper bound keeps the number to the four digits the parser expects; a refused kind or
  // number gives an empty string.
  if (prefix == nullptr || number < 0 || number >= kCatalogNumberCount) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%s%s%04d.dat", kDatabaseFolder, prefix, number);
  return text;
}

std::string UserFolderPrefix(const uint8_t owner[16]) {
  // 32 digits and the terminating NUL.
  char digits[33];
  BytesToHex(digits, owner);
  return std::string("user") + digits + "/";
}

// For a file number out of range only the folder prefix comes back, not an empty string.
std::string FormatUserDanceEntryName(const uint8_t owner[16], int fileNumber) {
  return UserFolderPrefix(owner) + FormatCatalogEntryName(kKindDanceItem, fileNumber);
}

/*
 * Maps part categories to file-name letters and back, sorts them into the groups the wearing rules
 * use, and builds the folder prefix of a part's files. The three folder getters end in one
 * function, which joins user folder, database root and category folder in that order.
 */
#include "engine/character/part_category.h"

#include <cstdio>
#include <string>

#include "engine/character/part_record.h"
#include "engine/character/parts_database.h"
#include "engine/limits.h"
#include "engine/util/hex_id.h"

char PartCategoryLetter(int category) {
  if (category >= 0 && category <= 26) return static_cast<char>('A' + category);
  // Category 27 gives '0' and 32 gives '5'.
  if (category >= 27 && category <= 36) return static_cast<char>('0' + (category - 27));
  return '_';
}

int PartCategoryFromLetter(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c == '[') return 26;
  // '6' to '9' give 33..36, beyond the last category, so callers parsing names must still check
  // with IsPartCategory.
  if (c >= '0' && c <= '9') return 27 + (c - '0');
  return -1;
}

bool IsPartCategory(int c) { return c >= 0 && c < kPartCategoryCount; }
bool IsFaceCategory(int c) { return (c >= 3 && c <= 11) || (c >= 29 && c <= 32); }
bool IsCostumeCategory(int c) { return (c >= 12 && c <= 15) || (c >= 20 && c <= 28); }
bool IsAccessoryCategory(int c) { return c >= 23 && c <= 28; }
int AccessoryIndex(int c) { return IsAccessoryCategory(c) ? c - 23 : -1; }

const char* PartCategoryFolder(int c) {
  if (c >= 0 && c <= 2) return "data/body/";
  if (c >= 8 && c <= 11) return "data/body/";
  if (c == 3 || c == 4 || (c >= 29 && c <= 32)) return "data/eye/";
  if (c == 5) return "data/eyebrow/";
  if (c == 6 || c == 7) return "data/mouth/";
  if (c >= 12 && c <= 28) return "data/cos/";
  return "data/";
}

const char* GetPartFolder(int database, int category, const uint8_t* userBlock) {
  // The returned pointer lasts until the next call on the same thread; copy the text before asking
  // for a second folder.
  thread_local std::string folder;
  folder.clear();
  const PartUserBlock user = ReadPartUserBlock(userBlock);
  if (user.userFlag != 0) {
    char hex[33];
    BytesToHex(hex, user.userId);
    folder += "user";
    folder += hex;
    folder += '/';
  }
  // Only database 0 exists; its root always applies.
  if (database == 0) folder += GetPartsDatabaseRoot();
  folder += PartCategoryFolder(category);
  return folder.c_str();
}

const char* GetPartFolderForCategory(int category) { return GetPartFolder(0, category, nullptr); }

const char* GetPartFolderOf(int database, int category, int number) {
  return GetPartFolder(database, category, GetPartExtraBlock(GetPartRecord(database, category, number)));
}

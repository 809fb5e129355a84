#pragma once
// What a package entry name means to the parts database: a part model file
// ("...L_nnn.XOJ"), a vertex file ("...L_nnn_kkk.vtx"), a character-database
// file ("..._TV_CHRDB.nnn") or nothing; and whether it lies under a user
// package's prefix "user" + 32 lower-case hex digits + separator.
#include <cstdint>
#include <string>

#include "engine/character/part_record.h"

enum class PartEntryKind { kNone, kModel, kVertex, kCharacterDb };

struct PartEntryName {
  PartEntryKind kind = PartEntryKind::kNone;
  bool user = false;
  uint8_t userId[part::kIdBytes] = {};
  std::string rest;   // the name after the user prefix (the whole name otherwise)
  int category = -1;  // model and vertex files: 0..32
  int number = -1;    // the three digits after the letter, or of _TV_CHRDB
  int index = -1;     // vertex files: the second three digits
};

// Splits and classifies an entry name; extensions and the _TV_CHRDB tag match
// in any letter case, the user id only in lower case.
PartEntryName ParsePartEntryName(const std::string& name);

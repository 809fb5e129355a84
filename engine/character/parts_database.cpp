#include "engine/character/parts_database.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>

#include "engine/character/part_category.h"
#include "engine/character/parts_database_state.h"
#include "engine/limits.h"

namespace {

constexpr int kArrayCategories = kPartCategoryCount - kSingleRecordCategories;  // 3..32

// Table 1. The records keep their vertex data buffers beside their images.
// Every member starts zero, so that the table (some 60 MiB) is made zero at
// compile time and lies in untouched zero pages until used, instead of being
// cleared page by page before main.
struct PartsDatabase {
  PartRecord body[kSingleRecordCategories];
  uint8_t boneMorph[pdb::kBoneMorphBytes]{};
  PartRecord parts[kArrayCategories][kPartNumberCount];
  uint8_t motionNames[pdb::kMotionNameBytes]{};
};

constinit PartsDatabase g_db;
// Whether any record has been handed out since the table was last cleared: a
// record can change only through GetPartRecord, so a table nobody has looked
// into is still all zero, and clearing it again would only write 60 MiB of
// zeros (and fault every page of it in).
std::atomic<bool> g_recordsHandedOut{false};
ByteImage<pdb::kRootEntryBytes> g_root;
int g_nextUser[kPartCategoryCount];
int g_scratchNext;
bool g_overflow = false;

bool ValidArgs(int database, int category, int number) {
  return database == 0 && IsPartCategory(category) && number >= 0 && number < kPartNumberCount;
}

}  // namespace

int& NextUserPartNumber(int category) {
  return IsPartCategory(category) ? g_nextUser[category] : g_scratchNext;
}

void ResetUserPartNumbers() {
  std::fill(std::begin(g_nextUser), std::end(g_nextUser), kFirstUserPartNumber);
}

void SetUserPartsOverflow(bool overflow) { g_overflow = overflow; }
bool GetUserPartsOverflow() { return g_overflow; }

PartRecord* GetPartRecord(int database, int category, int number, bool requirePresent) {
  if (!ValidArgs(database, category, number)) return nullptr;
  PartRecord* r = category < kSingleRecordCategories ? &g_db.body[category]
                                                     : &g_db.parts[category - kSingleRecordCategories][number];
  if (requirePresent && IsPartRecordEmpty(r)) return nullptr;
  if (!g_recordsHandedOut.load(std::memory_order_relaxed)) g_recordsHandedOut.store(true, std::memory_order_relaxed);
  return r;
}

bool PartExists(int database, int category, int number) {
  return !IsPartRecordEmpty(GetPartRecord(database, category, number));
}

int32_t GetPartAttributeOf(int database, int category, int number, int index, int32_t defaultValue) {
  const PartRecord* r = GetPartRecord(database, category, number, true);
  return r ? GetPartAttribute(r, index) : defaultValue;
}

int32_t GetPartExclusionBits(int database, int category, int number) {
  return GetPartAttributeOf(database, category, number, 7, 0);
}

int32_t GetPartVariationCount(int database, int category, int number) {
  const PartRecord* r = GetPartRecord(database, category, number, true);
  if (!r) return 1;
  return std::clamp<int32_t>(r->Int32At(part::kVariationCount), 1, kMaxColourVariations);
}

int32_t GetCompatBits(int wornCategory, int database, int category, int number) {
  int index;
  switch (wornCategory) {
    case 12: index = 9; break;
    case 13: index = 10; break;
    case 20: index = 11; break;
    case 14: index = 12; break;
    case 15: index = 13; break;
    case 21: index = 14; break;
    case 22: index = 15; break;
    case 23: case 24: case 25: case 26: case 27: case 28: index = 17 + (wornCategory - 23); break;
    default: return 0;
  }
  return GetPartAttributeOf(database, category, number, index, 0);
}

int32_t ResolvePartReference(int database, int category, int number) {
  const PartRecord* r = GetPartRecord(database, category, number, true);
  if (!r) return 0;
  const int32_t wanted = GetPartAttribute(r, 4);
  uint8_t id[part::kIdBytes];
  if (wanted < kFirstUserPartNumber || !GetPartId(r, id)) return wanted;
  // The needed part lives in the category that attribute 3 names.
  const int32_t needCategory = GetPartAttribute(r, 3);
  if (!IsPartCategory(needCategory) || needCategory < kSingleRecordCategories) return wanted;
  for (int n = kFirstUserPartNumber; n < kUserPartNumberEnd; ++n) {
    const PartUserBlock u = ReadPartUserBlock(GetPartExtraBlock(GetPartRecord(database, needCategory, n)));
    if (u.userFlag != 0 && u.baseNumber == wanted && std::memcmp(u.userId, id, part::kIdBytes) == 0) return n;
  }
  return wanted;
}

uint8_t* GetBoneMorphBlock() { return g_db.boneMorph; }
uint8_t* GetMotionNameBlock() { return g_db.motionNames; }

bool SetPartsDatabaseBlocks(const uint8_t* image, size_t size) {
  if (!image || size != pdb::kPdbsFileBytes) return false;
  std::memcpy(g_db.boneMorph, image, pdb::kBoneMorphBytes);
  std::memcpy(g_db.motionNames, image + pdb::kBoneMorphBytes, pdb::kMotionNameBytes);
  return true;
}

const char* GetPartsDatabaseRoot() { return g_root.TextAt(pdb::kRoot, pdb::kRootBytes); }
int32_t GetPartsDatabaseRootFlag() { return g_root.Int32At(pdb::kRootFlag); }

void SetPartsDatabaseRoot(int32_t flag, const char* root) {
  g_root.SetInt32At(pdb::kRootFlag, flag);
  g_root.SetTextAt(pdb::kRoot, pdb::kRootBytes, root);
}

ByteImage<pdb::kRootEntryBytes>& PartsDatabaseRootEntry() { return g_root; }

void ClearPartsDatabase() {
  if (g_recordsHandedOut.exchange(false)) {
    for (PartRecord& r : g_db.body) r.Clear();
    for (auto& category : g_db.parts) {
      for (PartRecord& r : category) r.Clear();
    }
  }
  std::memset(g_db.boneMorph, 0, sizeof g_db.boneMorph);
  std::memset(g_db.motionNames, 0, sizeof g_db.motionNames);
  ResetUserPartNumbers();
  g_overflow = false;
}

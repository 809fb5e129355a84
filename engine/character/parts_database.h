#pragma once
// The parts database (engine data table 1): one part record per category and
// part number, built at start-up from the part files inside the mounted
// package archives, with the bone-morph and motion-name blocks of
// "_TV_PDBS.tvt"; and the parts-database root entry (table 0). Only database 0
// exists; every other database index is refused. Lookups never allocate.
#include <cstddef>
#include <cstdint>

#include "engine/character/byte_image.h"
#include "engine/character/part_record.h"
#include "engine/package/hresult.h"

namespace pdb {

inline constexpr size_t kBoneMorphEntryBytes = 228;
inline constexpr size_t kBoneMorphEntries = 7;
inline constexpr size_t kBoneMorphBytes = kBoneMorphEntries * kBoneMorphEntryBytes;  // 1,596
inline constexpr size_t kMotionNameEntryBytes = 144;
inline constexpr size_t kMotionNameEntries = 256;
inline constexpr size_t kMotionNameTextOffset = 64;  // the animation file name in an entry
inline constexpr size_t kMotionNameBytes = kMotionNameEntries * kMotionNameEntryBytes;  // 36,864
inline constexpr size_t kPdbsFileBytes = kBoneMorphBytes + kMotionNameBytes;          // 38,460
// Size of table 1 as the system has always counted it: 30,003 records and the two blocks.
inline constexpr size_t kTableBytes = 30003 * part::kRecordBytes + kPdbsFileBytes;
static_assert(kBoneMorphBytes == 1596 && kMotionNameBytes == 36864 && kPdbsFileBytes == 38460);
static_assert(kTableBytes == 62084664);

// Table 0: the root entry {int32 flag, char root[260]}.
inline constexpr size_t kRootFlag = 0;
inline constexpr size_t kRoot = 4;
inline constexpr size_t kRootBytes = 260;
inline constexpr size_t kRootEntryBytes = 264;

inline constexpr char kPdbsFile[] = "data/database/_TV_PDBS.tvt";
inline constexpr char kRootFile[] = "data/database/_TV_BODY.tvt";

}  // namespace pdb

// [SECTION] Lookups

// The record of (database 0, category 0..32, number 0..999); categories 0..2
// hold one record each, whatever the number. Null for any other argument, and
// also for a record that is not present when requirePresent is set.
PartRecord* GetPartRecord(int database, int category, int number, bool requirePresent = false);
// True when the part's record is present.
bool PartExists(int database, int category, int number);
// Attribute `index` of an existing part, else the default.
int32_t GetPartAttributeOf(int database, int category, int number, int index, int32_t defaultValue);
// Attribute 7 (the costume-exclusion bits) of an existing part, else 0.
int32_t GetPartExclusionBits(int database, int category, int number);
// The variation count of a part clamped to 1..10; 1 for a missing part.
int32_t GetPartVariationCount(int database, int category, int number);
// The other part's compatibility attribute for the category of a worn part:
// 12->9, 13->10, 20->11, 14->12, 15->13, 21->14, 22->15, 23..28->17..22; 0 for
// other worn categories.
int32_t GetCompatBits(int wornCategory, int database, int category, int number);
// The number of the part that a part needs (attribute 4, in category attribute
// 3). A user number (700 or more) is resolved through the part id: the first
// number 700..998 of that category whose user block has attribute 4 as base
// number and the part id as user id; otherwise attribute 4 as stored. 0 for a
// missing part.
int32_t ResolvePartReference(int database, int category, int number);
// True when the last build skipped user parts because a category ran out of
// numbers 700..998.
bool GetUserPartsOverflow();

// The fixed-index attribute getters (default 0).
inline int32_t GetPartAttr0(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 0, 0); }
inline int32_t GetPartAttr2(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 2, 0); }
inline int32_t GetPartAttr3(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 3, 0); }
inline int32_t GetPartAttr5(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 5, 0); }
inline int32_t GetPartAttr6(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 6, 0); }
inline int32_t GetPartAttr7(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 7, 0); }
inline int32_t GetPartAttr8(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 8, 0); }
inline int32_t GetPartAttr9(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 9, 0); }
inline int32_t GetPartAttr10(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 10, 0); }
inline int32_t GetPartAttr11(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 11, 0); }
inline int32_t GetPartAttr12(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 12, 0); }
inline int32_t GetPartAttr13(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 13, 0); }
inline int32_t GetPartAttr14(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 14, 0); }
inline int32_t GetPartAttr15(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 15, 0); }
inline int32_t GetPartAttr16(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 16, 0); }
inline int32_t GetPartAttr17(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 17, 0); }
inline int32_t GetPartAttr18(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 18, 0); }
inline int32_t GetPartAttr19(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 19, 0); }
inline int32_t GetPartAttr20(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 20, 0); }
inline int32_t GetPartAttr21(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 21, 0); }
inline int32_t GetPartAttr22(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 22, 0); }
inline int32_t GetPartAttr23(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 23, 0); }
inline int32_t GetPartAttr24(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 24, 0); }
inline int32_t GetPartAttr25(int d, int c, int n) { return GetPartAttributeOf(d, c, n, 25, 0); }

// [SECTION] The two blocks of "_TV_PDBS.tvt"

// The 1,596-byte bone-morph block (7 entries of 228 bytes).
uint8_t* GetBoneMorphBlock();
// The 36,864-byte motion-name block (256 entries of 144 bytes, text at +64).
uint8_t* GetMotionNameBlock();

// Both blocks from a "_TV_PDBS.tvt" image of exactly 38,460 bytes; false, and
// the blocks as they were, for any other size.
bool SetPartsDatabaseBlocks(const uint8_t* image, size_t size);

// [SECTION] Table 0: the root entry

// The root prefixed to every part folder of database 0 (zero-terminated).
const char* GetPartsDatabaseRoot();
int32_t GetPartsDatabaseRootFlag();
// Sets flag and root (at most 259 bytes kept).
void SetPartsDatabaseRoot(int32_t flag, const char* root);
// The 264-byte image of table 0 (read from and written to "_TV_BODY.tvt").
ByteImage<pdb::kRootEntryBytes>& PartsDatabaseRootEntry();

// [SECTION] Table 1 as a whole (used by the engine data tables)

// Frees every vertex data buffer and zeroes every record and both blocks; the
// user numbering starts again at 700 and the overflow flag is cleared.
void ClearPartsDatabase();
// Builds table 1 from the mounted archives (see parts_database_build.cpp). 0.
HRESULT BuildPartsDatabase();

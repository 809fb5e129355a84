// Building the parts database (table 1) from the mounted package archives.
//
// Every entry of every mounted archive is looked at once, archives in mount
// order, entries in table order. Part model files (X_nnn.XOJ) give the header
// of a record, vertex files (X_nnn_kkk.vtx) set a bit of its vertex-file bit
// set, and character-database files (_TV_CHRDB.nnn) are registered. Entries
// under "user" + 32 lower-case hex digits + "/" come from user packages: their
// parts take the numbers 700..998 of their category in the order they are
// found and are recognised again by user id and the number in the file name.
// Loose files are never scanned.
#include <cstring>
#include <string>
#include <vector>

#include "engine/character/character_data_hooks.h"
#include "engine/character/data_table_files.h"
#include "engine/character/data_tables.h"
#include "engine/character/part_category.h"
#include "engine/character/part_entry_names.h"
#include "engine/character/part_files.h"
#include "engine/character/parts_database.h"
#include "engine/character/parts_database_state.h"
#include "engine/limits.h"
#include "engine/package/pac_archive.h"
#include "engine/package/package_list.h"
#include "engine/package/path_match.h"
#include "engine/util/trace.h"
#include "platform/os/clock.h"

namespace {

class Builder {
 public:
  void Entry(const std::string& name) {
    const PartEntryName e = ParsePartEntryName(name);
    switch (e.kind) {
      case PartEntryKind::kModel: Model(e, e.category, e.number); break;
      case PartEntryKind::kVertex: Vertex(e, e.category, e.number, e.index); break;
      case PartEntryKind::kCharacterDb:
        if (e.number >= 1 && e.number <= 999) {
          EngineTrace("catload[%d]\n", e.number);
          if (auto hook = GetCharacterDataHooks().registerCharacterDbEntry) hook(e.number);
        }
        break;
      case PartEntryKind::kNone: break;
    }
  }

  bool Overflow() const { return m_overflow; }

 private:
  // The record of a part named in an entry, with the user block it gets; null
  // when a user part finds no free number.
  PartRecord* Resolve(const PartEntryName& e, int category, int baseNumber, PartUserBlock* user) {
    *user = PartUserBlock{};
    if (!e.user) return GetPartRecord(0, category, baseNumber);
    int& next = NextUserPartNumber(category);
    for (int n = kFirstUserPartNumber; n < next; ++n) {
      const PartUserBlock u = ReadPartUserBlock(GetPartExtraBlock(GetPartRecord(0, category, n)));
      if (u.userFlag != 0 && u.baseNumber == baseNumber && std::memcmp(u.userId, e.userId, part::kIdBytes) == 0) {
        *user = u;
        return GetPartRecord(0, category, n);
      }
    }
    if (next >= kUserPartNumberEnd) {
      m_overflow = true;
      return nullptr;
    }
    const int number = next++;
    user->userFlag = 1;
    user->category = category;
    user->baseNumber = baseNumber;
    std::memcpy(user->userId, e.userId, part::kIdBytes);
    return GetPartRecord(0, category, number);
  }

  void Model(const PartEntryName& e, int category, int number) {
    PartUserBlock user;
    PartRecord* r = Resolve(e, category, number, &user);
    if (!r || r->Int32At(part::kLoadState) == part::kStateBuilding) return;
    const std::string expected = PartModelFileName(GetPartFolderForCategory(category), category, number);
    if (!PathEqualNoCase(e.rest.c_str(), expected.c_str())) return;
    uint8_t block[part::kUserBlockBytes];
    WritePartUserBlock(block, user);
    const std::string folder = GetPartFolder(0, category, block);
    uint8_t tail[part::kTailBytes];
    r->CopyOut(part::kBitSet, tail, sizeof tail);
    ReadPartFileHeader(folder.c_str(), r, category, number);
    r->CopyIn(part::kBitSet, tail, sizeof tail);
    r->CopyIn(part::kUserBlock, block, sizeof block);
    r->SetInt32At(part::kLoadState, part::kStateBuilding);
  }

  void Vertex(const PartEntryName& e, int category, int number, int index) {
    PartUserBlock user;
    PartRecord* r = Resolve(e, category, number, &user);
    if (!r) return;
    const std::string expected = PartVertexFileName(GetPartFolderForCategory(category), category, number, index);
    if (!PathEqualNoCase(e.rest.c_str(), expected.c_str())) return;
    uint8_t block[part::kUserBlockBytes];
    WritePartUserBlock(block, user);
    r->CopyIn(part::kUserBlock, block, sizeof block);
    SetPartFlagBit(r, index);  // indexes beyond the set's 192 bits are ignored
  }

  bool m_overflow = false;
};

// Calls fn(record) for every record of table 1 that holds a part.
template <typename Fn>
void ForEachRecord(Fn fn) {
  for (int c = 0; c < kPartCategoryCount; ++c) {
    const int count = c < kSingleRecordCategories ? 1 : kPartNumberCount;
    for (int n = 0; n < count; ++n) fn(c, n, GetPartRecord(0, c, n));
  }
}

}  // namespace

HRESULT BuildPartsDatabase() {
  ClearDataTable(1);
  ResetDataTable(1);
  const uint32_t start = os::TimeGetTime();

  const std::string pdbs = std::string(GetPartsDatabaseRoot()) + pdb::kPdbsFile;
  std::vector<uint8_t> blocks(pdb::kPdbsFileBytes);
  if (ReadEngineDataFileExactSize(pdbs.c_str(), blocks.data(), pdb::kPdbsFileBytes) == S_OK) {
    SetPartsDatabaseBlocks(blocks.data(), blocks.size());
  }

  const int archives = GetMountedPackageCount();
  EngineTrace("PAKs[%d]\n", archives);
  ResetUserPartNumbers();
  SetUserPartsOverflow(false);
  Builder builder;
  for (int a = 0; a < archives; ++a) {
    const CPacArchive* archive = GetMountedPackage(a);
    if (!archive) continue;
    const int entries = archive->GetEntryCount();
    for (int i = 0; i < entries; ++i) builder.Entry(archive->GetEntryName(i));
  }
  SetUserPartsOverflow(builder.Overflow());
  ForEachRecord([](int, int, PartRecord* r) {
    if (r->Int32At(part::kLoadState) == part::kStateBuilding) r->SetInt32At(part::kLoadState, part::kStateRegistered);
  });
  const uint32_t headersDone = os::TimeGetTime();
  EngineTrace("XOJ読み込み時間[%d]msec\n", static_cast<int>(headersDone - start));

  ForEachRecord([](int c, int n, PartRecord* r) {
    if ((c < kSingleRecordCategories || (c >= 12 && c <= 19)) && !IsPartRecordEmpty(r)) {
      LoadPartVertexFile(GetPartFolderOf(0, c, n), r);
    }
  });
  EngineTrace("vtx読み込み時間[%d]msec\n", static_cast<int>(os::TimeGetTime() - headersDone));
  return S_OK;
}

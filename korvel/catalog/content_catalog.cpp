// [SECTION] LoadContentCatalog: discovery of the catalogue files, loading by
//           number, user dance items, pivots, sorting, side lists
// [SECTION] LoadCatalogList, counts and look-ups
#include "korvel/catalog/content_catalog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/package/data_file.h"
#include "engine/package/pac_archive.h"
#include "engine/package/package_list.h"
#include "korvel/catalog/catalog_file.h"
#include "korvel/catalog/catalog_kinds.h"
#include "korvel/catalog/catalog_messages.h"
#include "korvel/catalog/catalog_sorting.h"
#include "korvel/catalog/catalog_storage.h"
#include "korvel/catalog/entry_names.h"
#include "korvel/catalog/motion_offsets.h"

namespace {

// [SECTION] LoadContentCatalog

uint8_t& Presence(ContentCatalog& c, int kind, int number) {
  // One flat array holds a row of 10000 flags per kind: kind 3, number 25 is element 30025.
  // Nothing is range-checked here, so callers must pass a valid kind and number.
  return c.presence[size_t(kind) * kCatalogNumberCount + size_t(number)];
}

// A user's dance item: one number per (owner, file number), however many
// archives carry it.
void RegisterUserItem(ContentCatalog& c, const uint8_t owner[16], int fileNumber) {
  for (int i = kFirstUserItemNumber; i < c.nextUserItemNumber; ++i) {
    const UserItemEntry& e = c.userItems[size_t(i)];
    // Both parts must match: the same file number from two users gets two entries, while a second
    // archive with the same user's file adds none.
    if (e.used && e.fileNumber == fileNumber && std::memcmp(e.owner, owner, sizeof e.owner) == 0) return;
  }
  // A full table ends the registration: further items are left out without a message, and the
  // index below stays within the table.
  if (c.nextUserItemNumber >= kUserItemTableEntries) return;
  UserItemEntry& e = c.userItems[size_t(c.nextUserItemNumber)];
  e.used = 1;
  e.assignedNumber = c.nextUserItemNumber;
  e.fileNumber = fileNumber;
  std::memcpy(e.owner, owner, sizeof e.owner);
  ++c.nextUserItemNumber;
}

// Only notes which files exist; nothing is read yet. User items get their numbers in the order of
// mounted packages and their entries, so another mount order can assign other numbers.
void DiscoverEntries(ContentCatalog& c) {
  for (int a = 0; a < GetMountedPackageCount(); ++a) {
    const CPacArchive* archive = GetMountedPackage(a);
    for (int i = 0; i < archive->GetEntryCount(); ++i) {
      const char* name = archive->GetEntry(i)->name;
      uint8_t owner[16];
      const char* rest = ParseUserEntryName(name, owner);
      const bool user = rest != nullptr;
      int number = -1;
      const int kind = ParseDatabaseEntryName(user ? rest : name, &number);
      if (kind < 0 || number < 0) continue;
      // Numbers from 1000 up are assigned to user items, so a package dance item there could share
      // its number with one of them.
      if (!user && (kind != kKindDanceItem || number < kPackageDanceNumberEnd)) {
        Presence(c, kind, number) = 1;
      } else if (user && kind == kKindDanceItem && number >= kFirstUserItemNumber) {
        RegisterUserItem(c, owner, number);
      }
      // Everything else (a user's file of another kind, a user dance item
      // below 1000, a package dance item of 1000 or more) is ignored.
    }
  }
}

// Reads one catalogue file into a record buffer; false when it is missing,
// refused by its header or damaged (then named in damaged).
bool ReadCatalogFile(const std::string& name, int kind, uint8_t* record, std::vector<uint8_t>* payload,
                     DamagedFileList* damaged) {
  // The record buffer must have room for the kind's recordBytes. A file that is absent or refused
  // by its header gives a plain false; only the damaged status puts the name on the list.
  const LoadedFile file = LoadPackageFile(name);
  if (!file.ok) return false;
  const CatalogFileStatus status = ReadCatalogRecord(kind, file.bytes.data(), file.bytes.size(), record, payload);
  if (status == CatalogFileStatus::kDamaged && damaged != nullptr) damaged->Add(name);
  return status == CatalogFileStatus::kOk;
}

void LoadKindByNumber(ContentCatalog& c, int kind, DamagedFileList& damaged) {
  const int end = GetCatalogKindInfo(kind).numberEnd;
  for (int number = 0; number < end; ++number) {
    // The flag spares an attempt to open every possible name, up to 10000 per kind. Records are
    // appended in ascending number.
    if (!Presence(c, kind, number)) continue;
    uint8_t record[kLargestCatalogRecord];
    std::vector<uint8_t> payload;
    // Only loaded records take a place: a gap would be a zero record whose
    // number 0 the installation would copy over content 0.
    if (ReadCatalogFile(FormatCatalogEntryName(kind, number), kind, record, &payload, &damaged))
      AppendCatalogRecord(c, kind, record, std::move(payload));
  }
}

// Prefixes a path of a user's record with the user's folder; false when the
// result would not fit the 128-byte field.
bool PrefixUserPath(char* field, const std::string& prefix) {
  // An empty path means no file and stays empty; with the prefix it would become a bare folder
  // name.
  if (field[0] == '\0') return true;
  const size_t length = std::strlen(field);
  // The equality case is refused to leave room for the terminating zero: with a 37-character
  // prefix a path of 90 fills 127 bytes and fits, one of 91 does not.
  if (prefix.size() + length >= kCatalogTextBytes) return false;
  // The old text moves first, terminator included, because the prefix then overwrites its place;
  // source and target can overlap, hence memmove.
  std::memmove(field + prefix.size(), field, length + 1);
  std::memcpy(field, prefix.data(), prefix.size());
  return true;
}

// An entry whose file fails to load keeps its place and number in the table, so the numbers of
// later items do not shift; it just has no record in danceItems.
void LoadUserDanceItems(ContentCatalog& c, DamagedFileList& damaged) {
  for (int i = kFirstUserItemNumber; i < c.nextUserItemNumber; ++i) {
    UserItemEntry& e = c.userItems[size_t(i)];
    const std::string name = FormatUserDanceEntryName(e.owner, e.fileNumber);
    DanceItemRecord record;
    if (!ReadCatalogFile(name, kKindDanceItem, reinterpret_cast<uint8_t*>(&record), nullptr, &damaged)) continue;
    const std::string prefix = UserFolderPrefix(e.owner);
    // The paths are changed in the local copy, so a record whose second path does not fit is
    // dropped whole, with nothing half prefixed in the catalogue.
    if (!PrefixUserPath(record.motionPath, prefix) || !PrefixUserPath(record.thumbnail, prefix)) {
      damaged.Add(name);
      continue;
    }
    // The record's own number is saved before it is replaced. For entry 1005 made from dtl_1234,
    // fileNumber is 1234 and head.number becomes 1005, whatever number the record carried.
    e.recordNumber = record.head.number;
    record.head.number = e.assignedNumber;
    c.danceItems.push_back(record);
  }
}

// Keeps the first names in the order the search returns them; nothing is sorted here.
std::vector<std::string> SampleList(const char* pattern, int limit) {
  std::vector<std::string> names;
  FindPackageEntries(pattern, names);
  if (names.size() > size_t(limit)) names.resize(size_t(limit));
  return names;
}

// [SECTION] LoadCatalogList

bool IsDigits(const std::string& s, size_t at, size_t n) {
  // Checked first so that the loop cannot index past the end of a short name.
  if (s.size() < at + n) return false;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// "pp_AAABBB.dat" (letter case ignored) → ending and starting item.
bool ParsePivotName(const std::string& entryName, int* endItem, int* startItem) {
  // The folder is cut off first, so the fixed positions below count from the start of the file
  // name.
  const size_t slash = entryName.find_last_of('/');
  const std::string name = slash == std::string::npos ? entryName : entryName.substr(slash + 1);
  if (name.size() != 13 || (name[0] | 0x20) != 'p' || (name[1] | 0x20) != 'p' || name[2] != '_' ||
      !IsDigits(name, 3, 6))
    return false;
  *endItem = std::atoi(name.substr(3, 3).c_str());
  *startItem = std::atoi(name.substr(6, 3).c_str());
  // "pp_012345.dat" has the required 13 characters and gives ending item 12 and starting item 345.
  // The outputs are written only when the name passes.
  return true;
}

}  // namespace

void LoadContentCatalog(ContentCatalog& catalog) {
  // The custom cameras are read before the catalogue (when the application
  // object is made), the vertex check runs once per run and a damaged file
  // is told once a run: they survive.
  CustomCameraTable customCameras = std::move(catalog.customCameras);
  const bool faceCheckDone = catalog.faceVertexCheckDone;
  std::set<std::string> told = std::move(catalog.toldDamagedFiles);
  // Everything not moved or copied out above is discarded, so indices and pointers taken from the
  // catalogue before a reload must be fetched again.
  catalog = ContentCatalog{};
  catalog.customCameras = std::move(customCameras);
  catalog.faceVertexCheckDone = faceCheckDone;
  catalog.toldDamagedFiles = std::move(told);
  // The flags must be sized before DiscoverEntries writes to them, and that pass must finish
  // before any kind is loaded by number.
  catalog.presence.assign(size_t(kCatalogKindCount) * kCatalogNumberCount, 0);
  DamagedFileList damaged;

  DiscoverEntries(catalog);
  // Stops at kind 12: pivots are found by name, not number, and follow separately.
  for (int kind = kKindDanceItem; kind <= kKindMouthPart; ++kind) {
    LoadKindByNumber(catalog, kind, damaged);
    if (kind == kKindDanceItem) LoadUserDanceItems(catalog, damaged);
  }
  LoadCatalogList(kKindDancePivot, "data/database/pp_*", catalog, &damaged);
  BuildMotionOffsets(catalog);
  // Package and user items are both in the array by now, so one sort mixes them by category and
  // number. Array positions change here; content numbers do not.
  SortDanceItems(catalog.danceItems);
  LoadUserFaceData(catalog, &damaged);
  catalog.sampleProjects = SampleList("data/database/*.edf", kMaxSampleProjects);
  catalog.sampleCharacters = SampleList("data/database/*.chf", kMaxSampleCharacters);
  catalog.sampleCostumes = SampleList("data/database/*.drf", kMaxSampleCostumes);
  // Comes last because the loading steps above share this one list.
  damaged.ShowAndClear(catalog.toldDamagedFiles);
}

void LoadCatalogList(int kind, const char* pattern, ContentCatalog& catalog, DamagedFileList* damaged) {
  if (GetCatalogKindInfo(kind).prefix == nullptr || pattern == nullptr) return;
  // The kind is emptied before the search, so the call replaces its records, and a pattern without
  // matches leaves it empty.
  ClearCatalogKind(catalog, kind);
  std::vector<std::string> names;
  ListPackEntries(pattern, names);
  SortNamesNoCase(names);
  for (size_t i = 0; i < names.size(); ++i) {
    uint8_t record[kLargestCatalogRecord];
    std::vector<uint8_t> payload;
    if (kind == kKindDancePivot) {
      // The index counts every listed name, including those skipped below: if the second of three
      // files is damaged, the stored indices are 0 and 2 at array positions 0 and 1.
      DancePivotRecord pivot{int32_t(i), 0, 0, 0};
      // A name of another form is passed over without being reported as damaged.
      if (!ParsePivotName(names[i], &pivot.endItem, &pivot.startItem)) continue;
      if (!ReadCatalogFile(names[i], kind, record, nullptr, damaged)) continue;
      std::memcpy(&pivot.pivotFrame, record, sizeof pivot.pivotFrame);
      catalog.dancePivots.push_back(pivot);
      continue;
    }
    // A file that cannot be used takes no place (see LoadKindByNumber).
    if (ReadCatalogFile(names[i], kind, record, &payload, damaged))
      AppendCatalogRecord(catalog, kind, record, std::move(payload));
  }
}

// Counts the records held, not the highest number: files that failed to load are not included, and
// numbers may have gaps. Valid positions run from 0 to the count minus 1.
int GetCatalogRecordCount(const ContentCatalog& c, int kind) {
  switch (kind) {
    case kKindDanceItem: return int(c.danceItems.size());
    case kKindDanceTransition: return int(c.danceTransitions.size());
    case kKindDanceTypePivot: return int(c.danceTypePivots.size());
    case kKindFace: return int(c.faces.size());
    case kKindLipItem: return int(c.lipItems.size());
    case kKindEffect: return int(c.effects.size());
    case kKindCameraItem: return int(c.cameraItems.size());
    case kKindCamera: return int(c.cameras.size());
    case kKindInitialPosition: return int(c.initialPositions.size());
    case kKindStage: return int(c.stages.size());
    case kKindEyePart: return int(c.eyeParts.size());
    case kKindEyebrowPart: return int(c.eyebrowParts.size());
    case kKindMouthPart: return int(c.mouthParts.size());
    case kKindDancePivot: return int(c.dancePivots.size());
    default: return 0;
  }
}

// The pointer leads into the catalogue's own table, indexed directly by assigned number, and must
// not outlive the catalogue.
const UserItemEntry* GetUserItemTable(const ContentCatalog& catalog) { return catalog.userItems.data(); }

namespace {

// The key function supplies the number because each record type stores it in a different field.
// The search is linear, and of several records with one number the first is found.
template <class T, class Key>
int IndexOf(const std::vector<T>& array, int number, Key key) {
  for (size_t i = 0; i < array.size(); ++i) {
    if (key(array[i]) == number) return int(i);
  }
  return -1;
}

}  // namespace

int FindEffectIndexById(const std::vector<EffectRecord>& effects, int id) {
  // -1 stands for no effect and is answered at once, so a record that itself carries -1 is not
  // matched.
  return id == -1 ? -1 : IndexOf(effects, id, [](const EffectRecord& r) { return r.number; });
}

int FindFaceIndexById(const std::vector<FaceRecord>& faces, int id) {
  return id == -1 ? -1 : IndexOf(faces, id, [](const FaceRecord& r) { return r.number; });
}

// Returns a position in the kind's array, not a content number. Kinds without a case here, such as
// transitions and initial positions, give -1, the same as a number that is not found.
int FindCatalogRecordIndex(const ContentCatalog& c, int kind, int number) {
  switch (kind) {
    case kKindDanceItem: return IndexOf(c.danceItems, number, [](const auto& r) { return r.head.number; });
    case kKindFace: return FindFaceIndexById(c.faces, number);
    case kKindLipItem: return IndexOf(c.lipItems, number, [](const auto& r) { return r.number; });
    case kKindEffect: return FindEffectIndexById(c.effects, number);
    case kKindCameraItem: return IndexOf(c.cameraItems, number, [](const auto& r) { return r.key; });
    case kKindCamera: return IndexOf(c.cameras, number, [](const auto& r) { return r.block.number; });
    case kKindStage: return IndexOf(c.stages, number, [](const auto& r) { return r.number; });
    case kKindEyePart: return IndexOf(c.eyeParts, number, [](const auto& r) { return r.key; });
    case kKindEyebrowPart: return IndexOf(c.eyebrowParts, number, [](const auto& r) { return r.key; });
    case kKindMouthPart: return IndexOf(c.mouthParts, number, [](const auto& r) { return r.key; });
    default: return -1;
  }
}

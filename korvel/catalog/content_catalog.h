// The content catalogue of the dance editor: one record array per kind, read
// from the "DEV_DAT" files inside the mounted package archives, with the user
// dance items of users' own packages, the user faces of the face folder, the
// custom cameras of the camera folder and a few side lists. Filled once at
// start-up (LoadContentCatalog); faces and custom cameras are reloaded after
// editing.
//
// Records are addressed by array index (the tabs list them in array order) and
// by content number (+8: timeline items, project files, the engine tables).
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "korvel/catalog/catalog_limits.h"
#include "korvel/catalog/catalog_records.h"
#include "korvel/catalog/custom_cameras.h"

class DamagedFileList;

struct ContentCatalog {
  // [SECTION] one record array per kind
  std::vector<DanceItemRecord> danceItems;               // 0, sorted by category, then number
  std::vector<DanceTransitionRecord> danceTransitions;   // 1
  std::vector<DanceTypePivotRecord> danceTypePivots;     // 2
  std::vector<FaceRecord> faces;                         // 3, catalogue faces, then user faces
  std::vector<std::vector<uint8_t>> facePayloads;        //   one per face, beside it
  std::vector<LipItemRecord> lipItems;                   // 4
  std::vector<EffectRecord> effects;                     // 5
  std::vector<CameraItemRecord> cameraItems;             // 6
  std::vector<struct CameraRecord> cameras;              // 7
  std::vector<InitialPositionRecord> initialPositions;   // 8
  std::vector<StageRecord> stages;                       // 9
  std::vector<FacePartRecord> eyeParts;                  // 10
  std::vector<FacePartRecord> eyebrowParts;              // 11
  std::vector<FacePartRecord> mouthParts;                // 12
  std::vector<DancePivotRecord> dancePivots;             // 13

  // [SECTION] side tables
  // presence[kind * kCatalogNumberCount + number]: a package holds that file.
  std::vector<uint8_t> presence;
  // Entries 1000..9999 in order of discovery; stored whole in project files.
  std::vector<UserItemEntry> userItems = std::vector<UserItemEntry>(kUserItemTableEntries);
  int nextUserItemNumber = kFirstUserItemNumber;
  // User faces: how many face files were taken, and per number 128 + i
  // whether a face of that number was loaded.
  int userFaceCount = 0;
  std::array<int32_t, kMaxUserFaces> userFaceNumbersInUse{};
  // Counts the readings of the user faces: a copy of them (the project's
  // user-face blocks) is taken again once it differs from the copy's count.
  uint32_t userFaceReadings = 0;
  std::vector<MotionOffsetEntry> motionOffsets;
  std::vector<CharacterListEntry> characterList;  // filled by InstallCatalog
  std::vector<std::string> sampleProjects;        // "data/database/*.edf", at most 10
  std::vector<std::string> sampleCharacters;      // "*.chf", at most 30
  std::vector<std::string> sampleCostumes;        // "*.drf", at most 30
  CustomCameraTable customCameras;
  // The expression vertex files are checked once per run.
  bool faceVertexCheckDone = false;
  // The damaged files told so far in this run (CP932 names), told no more.
  std::set<std::string> toldDamagedFiles;
};

// [SECTION] operations

// Fills every table from the mounted packages (and the user's face folder);
// the custom cameras, read before, are kept.
// Each catalogue file that cannot be used is skipped: a wrong header is
// reported file by file, damaged files together in one message at the end.
void LoadContentCatalog(ContentCatalog& catalog);

// Replaces the array of kind with one record per package entry matching the
// pattern, in case-insensitive name order (used for "data/database/pp_*" and,
// when faces are reloaded, "data/database/fc_*.dat"). Files that cannot be
// used are left out. Damaged files are added to damaged (may be null).
void LoadCatalogList(int kind, const char* pattern, ContentCatalog& catalog, DamagedFileList* damaged = nullptr);

// Reads the user face files and appends them behind the catalogue faces;
// checks once per run that every face's expression vertex files exist.
void LoadUserFaceData(ContentCatalog& catalog, DamagedFileList* damaged = nullptr);

// Reloads all faces (catalogue and user) after the face editor saved or
// deleted one, and rewrites the engine's face table from them.
void LoadFaceList(ContentCatalog& catalog);

// Number of records of a kind (0..13); 0 for other kinds.
int GetCatalogRecordCount(const ContentCatalog& catalog, int kind);

// The user-item table (10,000 entries, entries 1000..9999 used).
const UserItemEntry* GetUserItemTable(const ContentCatalog& catalog);

// Array index of the record of a kind with this content number (+8; the
// stage number for stages, the key for camera items and face parts), or -1.
int FindCatalogRecordIndex(const ContentCatalog& catalog, int kind, int number);

// The index of the first effect record with that id, -1 when none or for -1:
// the effect page's look-up, which playback and the scene build ask too.
int FindEffectIndexById(const std::vector<EffectRecord>& effects, int id);
// The index of the first face record with that face number, -1 when none or
// for -1: the face page's look-up, which the face row and face playback ask too.
int FindFaceIndexById(const std::vector<FaceRecord>& faces, int id);


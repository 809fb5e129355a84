// The records of the content catalogue, one type per kind, laid out byte for
// byte as the catalogue files store them (little-endian, after the 12-byte
// header). Fields named fieldNN are carried along unread; their bytes stay as
// loaded. Text fields are zero-terminated CP932; the reader refuses a record
// whose text runs to the end of its field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene/content_tables.h"
#include "korvel/catalog/catalog_limits.h"

// The kinds, in the numbering used throughout the catalogue.
enum CatalogKind : int {
  kKindDanceItem = 0,
  kKindDanceTransition = 1,
  kKindDanceTypePivot = 2,
  kKindFace = 3,
  kKindLipItem = 4,
  kKindEffect = 5,
  kKindCameraItem = 6,
  kKindCamera = 7,
  kKindInitialPosition = 8,
  kKindStage = 9,
  kKindEyePart = 10,
  kKindEyebrowPart = 11,
  kKindMouthPart = 12,
  kKindDancePivot = 13,
};

// The 12-byte header of every catalogue file and of the user face files.
struct DevDatHeader {
  char tag[8];      // "DEV_DAT" and a zero byte
  int32_t version;  // kDevDatVersion
};
static_assert(sizeof(DevDatHeader) == kDevDatHeaderBytes);

using CatalogText = char[kCatalogTextBytes];

struct DanceItemRecord {
  DanceTableEntry head;   // +0..43, copied into the engine's dance table
  CatalogText motionPath; // +44 animation file under data/mot/
  CatalogText thumbnail;  // +172
  CatalogText name;       // +300 label on the timeline
  int32_t category;       // +428 dance tab category 1..7
};
static_assert(sizeof(DanceItemRecord) == 432);

// Transitions and pivots per pair of dance types: kept, not interpreted.
struct DanceTransitionRecord {
  uint8_t bytes[144];
};
struct DanceTypePivotRecord {
  uint8_t bytes[16];
};

struct FaceRecord {
  int32_t field0;
  int32_t length;          // +4 native length in ticks (user faces: 240)
  int32_t number;          // +8 0..127 catalogue faces, 128..255 user faces
  int32_t field12;
  int32_t expression[8];   // +16 copied into a character's expression slot
  int32_t flags;           // +48 bit 0: switch without a blend
  CatalogText thumbnailKey;// +52 (user faces: the face file's name)
  CatalogText name;        // +180 display name
  uint32_t payloadField;   // +308 the file's bytes; the payload is kept beside the record
  uint32_t payloadLength;  // +312 bytes of payload after the record in the file
};
static_assert(sizeof(FaceRecord) == 316);
inline constexpr int kFaceEyePart = 0;      // expression[0] (+16)
inline constexpr int kFaceEyebrowPart = 2;  // expression[2] (+24)
inline constexpr int kFaceMouthPart = 4;    // expression[4] (+32)
inline constexpr int32_t kFaceInstantSwitch = 1;

struct LipItemRecord {
  int32_t field0;
  int32_t length;         // +4
  int32_t number;         // +8
  int32_t field12;
  CatalogText thumbnail;  // +16
};
static_assert(sizeof(LipItemRecord) == 144);

struct EffectRecord {
  int32_t field0;
  int32_t length;          // +4
  int32_t number;          // +8
  int32_t preloadedMesh;   // +12 stage effect mesh 1..3, 0 none
  int32_t field16[2];
  int32_t stageKind;       // +24 stage the effect is preloaded for; 999 any
  int32_t category;        // +28 effect tab category
  CatalogText meshPath;    // +32
  CatalogText thumbnail;   // +160
  CatalogText name;        // +288
  int32_t field416;
};
static_assert(sizeof(EffectRecord) == 420);
inline constexpr int32_t kAnyStageKind = 999;

struct CameraItemRecord {
  int32_t key;                // +0
  int32_t field4;
  int32_t cameraSet;          // +8 n: "_AC.x" set n; 1000 + n: ".x" set n
  int32_t animationSetIndex;  // +12
  CatalogText animationSet;   // +16 the camera motion file inside the packages
};
static_assert(sizeof(CameraItemRecord) == 144);
inline constexpr int32_t kPlainCameraSetBase = 1000;

struct CameraRecord {
  CameraBlock block;      // +0..323, copied into the engine's camera table
  int32_t cameraKind;     // +324 0 ordinary, 1 character camera
  int32_t category;       // +328 camera tab category
  CatalogText thumbnail;  // +332
  CatalogText name;       // +460
};
// "struct": the engine has a function of this name (its camera state).
static_assert(sizeof(struct CameraRecord) == 588);
inline constexpr int32_t kOrdinaryCamera = 0;
inline constexpr int32_t kCharacterCamera = 1;

struct InitialPositionRecord {
  int32_t field0;
  float positions[9];      // +4 x, y, z of characters 0, 1, 2
  CatalogText thumbnailA;  // +40
  CatalogText thumbnailB;  // +168
};
static_assert(sizeof(InitialPositionRecord) == 296);

struct StageRecord {
  int32_t number;           // +0
  int32_t cameraSet;        // +4
  float light0[3];          // +8 direction of directional light 0
  float light1[3];          // +20 direction of directional light 1
  int32_t field32[12];
  // Lighting sets A and B interleaved: (A, B) at +80, +104 and +128; each
  // set is two shading parameters and a light-colour factor.
  float lightingA0, lightingB0;  // +80, +84
  int32_t field88[4];
  float lightingA1, lightingB1;  // +104, +108
  int32_t field112[4];
  float lightingA2, lightingB2;  // +128, +132
  int32_t field136[4];
  float lightingOffset;     // +152 added to a character's light level
  CatalogText meshPath;     // +156
  CatalogText thumbnail;    // +284
  CatalogText name;         // +412
};
static_assert(sizeof(StageRecord) == 540);

// Eye, eyebrow and mouth parts of the face editor.
struct FacePartRecord {
  int32_t key;            // +0
  int32_t partNumber;     // +4
  int32_t flags;          // +8
  CatalogText thumbnail;  // +12
};
static_assert(sizeof(FacePartRecord) == 140);

// Built by the loader from a "pp_AAABBB.dat" name and its record.
struct DancePivotRecord {
  int32_t index;       // position in the sorted name list
  int32_t endItem;     // AAA: the dance item that ends
  int32_t startItem;   // BBB: the dance item that starts
  int32_t pivotFrame;  // the first int32 of the file's record
};
static_assert(sizeof(DancePivotRecord) == 16);
inline constexpr std::size_t kDancePivotFileRecordBytes = 4;

// One entry of the user-item table (stored whole in project files).
struct UserItemEntry {
  int32_t used;
  int32_t assignedNumber;  // = the entry's index
  int32_t fileNumber;      // the number in the file name
  int32_t recordNumber;    // the number the record itself carried (+8)
  uint8_t owner[16];       // the user folder's 32 hexadecimal digits as bytes
};
static_assert(sizeof(UserItemEntry) == 32);

// The motion offset trailer of one animation file (the file's last 360 bytes).
struct MotionOffsetGroup {
  int32_t key;  // -1 ends the groups
  float vectors[9];
};
struct MotionOffsetEntry {
  std::string motionName;  // the file name without folder
  std::array<MotionOffsetGroup, kMotionOffsetGroups> groups;  // from the last 320 bytes
  std::array<float, 9> base;                                  // from the 36 bytes at end - 360
};
static_assert(sizeof(MotionOffsetGroup) * kMotionOffsetGroups == 320);

// One ready-made character of the character database.
struct CharacterListEntry {
  int32_t number;  // 1..999
  char name[68];
};
static_assert(sizeof(CharacterListEntry) == 72);

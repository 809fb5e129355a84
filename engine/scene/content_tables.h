// The engine's content tables: per content number, the parts of the dance
// editor's catalogue records that playback and the timeline rows read (native
// lengths, the dance head with its motion path, the camera parameter blocks).
// The catalogue installation fills them once the device exists; face and
// custom-camera reloads rewrite their own entries. Every setter and getter
// checks the content number against its table, so a number read from a file
// can never index outside it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/limits.h"

// The first 44 bytes of a dance item record, as the dance table keeps them.
// The last field is the record's own four bytes; the engine keeps the motion
// path beside the entry (GetDanceMotionPath) rather than as a pointer there.
struct DanceTableEntry {
  int32_t field0;
  int32_t length;         // native length in ticks of 1/120 s
  int32_t number;         // content number
  float movementScale;    // applied to the motion's travel
  int32_t field16[4];
  int32_t endType;        // dance type the motion ends in (low four bits used)
  int32_t startType;      // dance type the motion starts in (low four bits used)
  int32_t motionPathField;
};
static_assert(sizeof(DanceTableEntry) == 44);

// The first 16 bytes of a face or lip item record.
struct ShortContentEntry {
  int32_t field0;
  int32_t length;  // native length in ticks
  int32_t number;
  int32_t field12;
};
static_assert(sizeof(ShortContentEntry) == 16);

// The first 12 bytes of an effect record.
struct EffectTableEntry {
  int32_t field0;
  int32_t length;  // native length in ticks
  int32_t number;
};
static_assert(sizeof(EffectTableEntry) == 12);

// Eye and target modes of a camera block.
inline constexpr int32_t kCameraFixed = 0;          // the fixed eye / target
inline constexpr int32_t kCameraMotionFrame = 1;    // a frame of the camera motion
inline constexpr int32_t kCameraCharacterFrame = 2; // target only: as 1, for a character camera

// The camera parameter block (324 bytes) shared by catalogue cameras, custom
// cameras and the camera table.
struct CameraBlock {
  int32_t field0;
  int32_t length;        // native length in ticks; 0 means 60 when an item is placed
  int32_t number;        // catalogue cameras their own number, custom cameras 10000 + index
  int32_t itemKey;       // key of the camera item the camera belongs to
  int32_t field16;
  int32_t eyeMode;       // kCameraFixed or kCameraMotionFrame
  int32_t targetMode;    // kCameraFixed, kCameraMotionFrame or kCameraCharacterFrame
  char eyeFrame[132];    // frame of the camera motion that carries the eye
  char targetFrame[128]; // frame that carries the target
  int32_t field288;
  float fixedEye[3];
  float fixedTarget[3];
  float scale;           // 1.0 for catalogue cameras
  float customFactor;    // 1.0 for custom cameras
};
static_assert(sizeof(CameraBlock) == 324);

// Stores an entry at its content number; false (nothing stored) when the
// number is outside the table. The dance entry keeps a copy of the path.
bool SetDanceTableEntry(int number, const DanceTableEntry& entry, const std::string& motionPath);
bool SetFaceTableEntry(int number, const ShortContentEntry& entry);
bool SetLipTableEntry(int number, const ShortContentEntry& entry);
bool SetEffectTableEntry(int number, const EffectTableEntry& entry);
bool SetCameraTableEntry(int number, const CameraBlock& block);

// The entry at a content number, or null outside the table. Entries never
// written are zero.
const DanceTableEntry* GetDanceTableEntry(int number);
const ShortContentEntry* GetFaceTableEntry(int number);
const ShortContentEntry* GetLipTableEntry(int number);
const EffectTableEntry* GetEffectTableEntry(int number);
const CameraBlock* GetCameraTableEntry(int number);

// The motion path kept with dance entry n; empty when none or out of range.
const std::string& GetDanceMotionPath(int number);

// Frees the motion path copies of the dance table (at exit).
void FreeDanceMotionPaths();

// Zeroes every content table and frees the motion path copies.
void ClearContentTables();

// A count that moves on whenever an entry is stored or the tables are
// cleared, so that what was worked out from them can be kept until then.
uint64_t ContentTablesChanges();

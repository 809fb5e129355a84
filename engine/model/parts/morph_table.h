// The morph tables: per character, the loaded morph targets of the worn face
// parts, each slot a part record holding one target's payload. Category
// ranges: eye 0..255 (and its gaze sub-targets: target i's sub-target j at
// 256 + 5 i + j), eyebrow 1536.., mouth 1792.., cheek 2048.., categories 29,
// 30, 31, 32 from 2304 in steps of 256.
#pragma once

#include <memory>

#include "engine/package/hresult.h"

class PartRecord;

inline constexpr int kMorphSlotCount = 3328;
inline constexpr int kMorphTargetsPerPart = 256;
inline constexpr int kEyeGazeSubTargets = 5;
inline constexpr int kEyeGazeSlotStart = 256;

class MorphTable {
 public:
  MorphTable();
  ~MorphTable();
  MorphTable(const MorphTable&) = delete;
  MorphTable& operator=(const MorphTable&) = delete;
  // Slot 0..3327, or null.
  PartRecord* Slot(int index);

 private:
  std::unique_ptr<PartRecord[]> m_slots;
};

// The first slot of the category's range, or -1 for a category without morphs.
int MorphRangeStart(int category);
// The character's table (made on first use), or null for another character.
MorphTable* GetCharacterMorphTable(int character);

// Reads a morph target file into the slot: kept only when the file is larger
// than its 2,068-byte header by exactly the payload size the header states;
// otherwise the slot is emptied and E_FAIL returned.
HRESULT LoadMorphTargetFile(const char* path, PartRecord* slot);
// Loads morph target i (and for eyes its gaze sub-targets) of the character's
// worn part into the character's table for every target bit the part's
// record sets, and empties the slots of the others; 1, or 0 for a category
// without morphs.
int LoadPartMorphs(int character, int category, int number);
// The same into a caller's table, from parts database 0.
int LoadPartMorphsInto(MorphTable* table, int category, int number);

// Gives the character data the release of the characters' morph target
// buffers: clearing the parts database (data table 1) frees them with the
// database's own part buffers. Engine start-up installs it.
void InstallCharacterPartBuffers();

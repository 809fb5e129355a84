#pragma once
// Why a character or costume file that the loaders refused did not load, for
// the message that tells the user: the loaders themselves answer E_FAIL alone.
#include <cstdint>

enum class CharacterFileTrouble {
  kMissing,        // no file at the path
  kUnreadable,     // there, but it cannot be read (a folder, no permission)
  kForeign,        // not a file of this suite at all
  kDamaged,        // the suite's container, but cut short or corrupted
  kCharacterFile,  // a whole character file where a costume was expected
  kCostumeFile,    // a costume file where a character was expected
  kProjectFile,    // a dance project or item box
};

// Looks at the file at the CP932 user path that a loader expecting the
// container kind (kTvKindCharacter or kTvKindCostume) refused.
CharacterFileTrouble DiagnoseCharacterFile(const char* path, uint8_t expectedKind);

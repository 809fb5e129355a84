#pragma once
// The save-name dialog's rules without its window: which folder and extension
// a kind of user file has, the names already there, and the check of a typed
// name before a face or custom-camera file is saved under it. A name is a file
// name only: one that would reach outside the kind's folder (a separator, a
// name of dots) or that holds control characters is refused like an empty one.
// Names are UTF-8 here; the paths handed on are CP932 with the file system's
// escapes, so any name typed reaches the disk as typed.
#include <string>
#include <vector>

namespace korvel::tabs {

enum class SaveNameKind { kFace = 0, kCustomCamera = 1 };

// The longest name the field takes, in characters.
inline constexpr int kSaveNameMaxLength = 50;

// The kind's folder in the user data folder ("facedat", "cameradat") and its
// extension with the dot (".fc", ".ccf").
const char* SaveNameFolder(SaveNameKind kind);
const char* SaveNameExtension(SaveNameKind kind);
// The names (with extension, UTF-8) of the kind's files, in name order; empty
// without the folder.
std::vector<std::string> ExistingSaveNames(SaveNameKind kind);
// The name with the kind's extension appended unless it ends in it already
// (compared without regard to case).
std::string CompleteSaveName(SaveNameKind kind, const std::string& nameUtf8);
// The user data folder + the kind's folder + the name, extension completed
// (CP932 path).
std::string SaveNameFullPath(SaveNameKind kind, const std::string& nameUtf8);

enum class SaveNameCheck {
  kAccepted,
  kTooLong,          // longer than the field takes: cut to it
  kEmpty,
  kUnsafe,           // not a plain file name
  kAskOverwrite,     // a file of that name (any case) exists
};

struct SaveNameResult {
  SaveNameCheck check = SaveNameCheck::kEmpty;
  // The completed name to save under (kAccepted, kAskOverwrite), or the text
  // cut to the field's length (kTooLong).
  std::string name;
  int existingIndex = -1;  // the entry of existing that equals the name
};

// Checks a typed name against the kind's rules and the existing names.
SaveNameResult CheckSaveName(SaveNameKind kind, const std::string& textUtf8, const std::vector<std::string>& existing);

// Makes the kind's folder when it does not exist yet (its failure shows in the
// caller's write).
void MakeSaveNameFolder(SaveNameKind kind);

}  // namespace korvel::tabs

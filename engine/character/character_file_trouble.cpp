/*
 * Works out why a refused character or costume file did not load, then picks the message for that
 * reason. The checks run from the cheapest to the fullest: the path, the file's type and access,
 * its size, its tag, and last a read of the container. The first check that fails decides the
 * answer, so their order matters.
 */
#include "engine/character/character_file_trouble.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "engine/package/tv_data.h"
#include "engine/package/whole_file.h"

CharacterFileTrouble DiagnoseCharacterFile(const char* path, uint8_t expectedKind) {
  if (!path) return CharacterFileTrouble::kMissing;
  const std::filesystem::path file = UserFilePath(path);
  // With an error code these calls do not throw; a lookup that fails counts as missing.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return CharacterFileTrouble::kMissing;
  if (std::filesystem::is_directory(file, ec)) return CharacterFileTrouble::kFolder;
  // Also catches devices, sockets and pipes, which exist but are no regular files.
  if (!std::filesystem::is_regular_file(file, ec) || ::access(file.c_str(), R_OK) != 0)
    return CharacterFileTrouble::kUnreadable;
  // A file of no bytes is of no kind at all: it is told as empty, not as foreign.
  if (std::filesystem::file_size(file, ec) == 0 && !ec) return CharacterFileTrouble::kEmpty;
  if (!CheckTvDataTag(path)) return CharacterFileTrouble::kForeign;
  uint8_t kind = kTvKindInvalid;
  uint32_t payloadSize = 0;
  if (ReadTvData(nullptr, &payloadSize, nullptr, &kind, path) != S_OK) return CharacterFileTrouble::kDamaged;
  // The kind is right, yet the loader refused the file, so the fault lies in its contents.
  if (kind == expectedKind) return CharacterFileTrouble::kDamaged;  // a whole container with a wrong record
  switch (kind) {
    case kTvKindCharacter: return CharacterFileTrouble::kCharacterFile;
    case kTvKindCostume: return CharacterFileTrouble::kCostumeFile;
    case kTvKindEditData: return CharacterFileTrouble::kProjectFile;
    default: return CharacterFileTrouble::kForeign;
  }
}

const char* CharacterFileTroubleText(CharacterFileTrouble trouble, uint8_t expectedKind) {
  switch (trouble) {
    case CharacterFileTrouble::kMissing: return kMsgFileMissing;
    case CharacterFileTrouble::kFolder: return kMsgFileIsFolder;
    case CharacterFileTrouble::kUnreadable: return kMsgFileUnreadable;
    case CharacterFileTrouble::kEmpty: return kMsgFileEmpty;
    case CharacterFileTrouble::kForeign: return kMsgFileForeign;
    case CharacterFileTrouble::kDamaged: return kMsgFileDamaged;
    case CharacterFileTrouble::kCharacterFile:
      // DiagnoseCharacterFile answers kDamaged before this pairing can arise; another caller's
      // pair still gets a sensible text.
      return expectedKind == kTvKindCharacter ? kMsgFileDamaged : kMsgFileIsCharacter;
    case CharacterFileTrouble::kCostumeFile:
      return expectedKind == kTvKindCostume ? kMsgFileDamaged : kMsgFileIsCostume;
    case CharacterFileTrouble::kProjectFile: return kMsgFileIsProject;
  }
  return kMsgFileDamaged;
}

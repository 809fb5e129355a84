/*
 * Narrows down the reason for a refusal from the cheapest test to the dearest: first what the file
 * system says, then the container tag, then a read of the container that yields its kind. Each
 * test relies on the earlier ones having passed, so their order decides which reason is given.
 * DataFileTroubleText then turns that reason into the message.
 */
#include "engine/package/data_file_trouble.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "engine/package/tv_data.h"
#include "engine/package/whole_file.h"

DataFileTrouble DiagnoseDataFile(const char* path, uint8_t expectedKind) {
  if (!path) return DataFileTrouble::kMissing;
  const std::filesystem::path file = UserFilePath(path);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return DataFileTrouble::kMissing;
  // Folders must be picked out before the next test, which would report them as unreadable because
  // they are not regular files.
  if (std::filesystem::is_directory(file, ec)) return DataFileTrouble::kFolder;
  if (!std::filesystem::is_regular_file(file, ec) || ::access(file.c_str(), R_OK) != 0)
    return DataFileTrouble::kUnreadable;
  // A file of no bytes is of no kind at all: it is told as empty, not as foreign.
  if (std::filesystem::file_size(file, ec) == 0 && !ec) return DataFileTrouble::kEmpty;
  if (!CheckTvDataTag(path)) return DataFileTrouble::kForeign;
  uint8_t kind = kTvKindInvalid;
  uint32_t payloadSize = 0;
  // No payload buffer is passed: only the result and the kind matter here.
  if (ReadTvData(nullptr, &payloadSize, nullptr, &kind, path) != S_OK) return DataFileTrouble::kDamaged;
  if (kind == expectedKind) return DataFileTrouble::kDamaged;  // a whole container with a wrong record
  switch (kind) {
    case kTvKindCharacter: return DataFileTrouble::kCharacterFile;
    case kTvKindCostume: return DataFileTrouble::kCostumeFile;
    case kTvKindEditData: return DataFileTrouble::kProjectFile;
    default: return DataFileTrouble::kForeign;
  }
}

const char* DataFileTroubleText(DataFileTrouble trouble, uint8_t expectedKind) {
  switch (trouble) {
    case DataFileTrouble::kMissing: return kMsgFileMissing;
    case DataFileTrouble::kFolder: return kMsgFileIsFolder;
    case DataFileTrouble::kUnreadable: return kMsgFileUnreadable;
    case DataFileTrouble::kEmpty: return kMsgFileEmpty;
    case DataFileTrouble::kForeign: return kMsgFileForeign;
    case DataFileTrouble::kDamaged: return kMsgFileDamaged;
    case DataFileTrouble::kCharacterFile:
      // DiagnoseDataFile already answers kDamaged when the kinds agree, so this choice matters for
      // a pair of arguments that came from elsewhere.
      return expectedKind == kTvKindCharacter ? kMsgFileDamaged : kMsgFileIsCharacter;
    case DataFileTrouble::kCostumeFile:
      return expectedKind == kTvKindCostume ? kMsgFileDamaged : kMsgFileIsCostume;
    case DataFileTrouble::kProjectFile: return kMsgFileIsProject;
  }
  return kMsgFileDamaged;
}

#pragma once
// Why a data file of the suite's save container (a character, a costume, a
// dance project or an item box) that a loader refused did not load, for the
// message that tells the user: the loaders themselves answer E_FAIL alone.
// Every reader of those files asks here, so one file gets one reason
// whichever program opens it.
#include <cstdint>

enum class DataFileTrouble {
  kMissing,        // no file at the path
  kFolder,         // a folder of that name
  kUnreadable,     // a file there that cannot be read (no permission, not a plain file)
  kEmpty,          // a file of no bytes at all
  kForeign,        // not a file of this suite at all
  kDamaged,        // the suite's container, but cut short or corrupted
  kCharacterFile,  // a whole character file where a costume was expected
  kCostumeFile,    // a costume file where a character was expected
  kProjectFile,    // a dance project or item box
};

// Looks at the file at the CP932 user path that a loader expecting the
// container kind (kTvKindCharacter, kTvKindCostume or kTvKindEditData) refused.
DataFileTrouble DiagnoseDataFile(const char* path, uint8_t expectedKind);

// What the message that tells of the refused file says is wrong with it.
inline constexpr char kMsgFileMissing[] = "ファイルが見つかりません。";
inline constexpr char kMsgFileIsFolder[] = "ファイルではなくフォルダです。";
inline constexpr char kMsgFileUnreadable[] = "ファイルを読み込めません。";
inline constexpr char kMsgFileEmpty[] = "ファイルが空です。";
inline constexpr char kMsgFileForeign[] = "別の種類のファイルです。";
inline constexpr char kMsgFileDamaged[] = "ファイルが壊れています。";
inline constexpr char kMsgFileIsCharacter[] = "キャラクターのファイルです。";
inline constexpr char kMsgFileIsCostume[] = "衣装のファイルです。";
inline constexpr char kMsgFileIsProject[] = "ダンスのプロジェクトのファイルです。";

// The words above for the trouble of a file that a loader expecting the
// container kind refused (UTF-8): a file of the expected kind is damaged.
const char* DataFileTroubleText(DataFileTrouble trouble, uint8_t expectedKind);
